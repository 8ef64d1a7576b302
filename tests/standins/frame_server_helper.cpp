// Stands in for the frame-server helper (velundra_avsinfo.exe) beside the job runner, so that
// the runner's jobs start it as a job under a launcher does, at every script the asset
// preparation asks about: a program start a test can hold, kill or stop the job at. It
// answers as the Windows frame server would for the scripts the program writes, through the
// program's own reader of them.
//
// Usage (as the program starts it): velundra_avsinfo.exe OPEN_MODE SCRIPT, the script as the
// Windows tools see it (Z:\...). Prints "width rate scale length" and ends with 0; a script
// that cannot be opened prints nothing and ends with 1; wrong arguments end with 2.
#include <cstdio>
#include <optional>
#include <string>

#include "formats/avs_stream_reader.h"
#include "platform/process_runner.h"

int main(int argc, char** argv) {
    if (argc != 3 || std::string(argv[1]).find_first_not_of("0123456789") != std::string::npos) {
        return 2;
    }
    const std::optional<velundra::FrameServerClip> clip =
        velundra::ReadOwnScript(velundra::platform::NativePath(argv[2]));
    if (!clip) {
        return 1;
    }
    std::printf("%d %u %u %d\r\n", clip->width, clip->rate, clip->scale, clip->length);
    return 0;
}
