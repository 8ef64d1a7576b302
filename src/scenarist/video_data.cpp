#include "platform/tracer.h"
#include "scenarist/section_writers.h"

namespace velundra {

// Opens the data-folder section and its list of asset folders; GenerateAudioData continues
// the list and GenerateSubData closes the list and the section. Until the video assets are
// written here, the list holds no video folder.
void GenerateVideoData(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateVideoData"}, [&] {
        script.Lines({
            {0, "Object=Data Folder"},
            {0, "{"},
            {1, "Name=Data"},
            {1, "Data=List"},
            {1, "{"},
        });
    });
}

}  // namespace velundra
