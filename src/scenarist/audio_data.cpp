#include "platform/tracer.h"
#include "scenarist/section_writers.h"

namespace velundra {

// Appends the audio-asset folder to the data folder's list that GenerateVideoData opened
// (depth 2 items). Until the audio assets are written here, it appends nothing.
void GenerateAudioData(ScriptFile& /*script*/) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateAudioData"}, [] {});
}

}  // namespace velundra
