// Arbitrary bytes as a demuxed or encoded MPEG-2 video stream, whose first sequence header
// the aspect check and the pulldown update read.
#include <string>

#include "fuzz_frame.h"
#include "pipeline/analysis/aspect_check.h"
#include "pipeline/video/pulldown_update.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const std::string path = WriteInput("DEMUXED/001.M2V", input).string();
    (void)IsM2VWide(path);
    (void)GetEncodedFrameRate(path);
}

}  // namespace velundra::fuzz
