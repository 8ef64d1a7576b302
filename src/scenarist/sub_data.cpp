#include "platform/tracer.h"
#include "scenarist/section_writers.h"

namespace velundra {

// Appends the sub-picture asset folder to the data folder's list, then closes the list
// (depth 1) and the section (depth 0) that GenerateVideoData opened. Until the sub-picture
// assets are written here, it writes only the two closing braces.
void GenerateSubData(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateSubData"}, [&] {
        script.Close(1);
        script.Close(0);
    });
}

}  // namespace velundra
