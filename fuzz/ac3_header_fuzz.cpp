// Arbitrary bytes as a demuxed AC3 stream, checked as the audio stages check one, in both
// video standards and with and without the last frame.
#include <string>

#include "core/timecode.h"
#include "formats/ac3_header.h"
#include "fuzz_frame.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const std::string path = WriteInput("001_002-80-DELAY[0].AC3", input).string();
    for (const char* standard : {"PAL", "NTSC"}) {
        VideoStandard = standard;
        (void)CheckAudioSource(path, true);
        (void)CheckAudioSource(path, false);
    }
    std::string().swap(VideoStandard);
}

}  // namespace velundra::fuzz
