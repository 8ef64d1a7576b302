#include "platform/tracer.h"
#include "scenarist/section_writers.h"

namespace velundra {

// The track-folder section, whole. Until the tracks are written here, the section is empty.
void GenerateTrackData(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateTrackData"}, [&] {
        script.Lines({
            {0, "Object=Track Folder"},
            {0, "{"},
            {0, "}"},
        });
    });
}

}  // namespace velundra
