// An arbitrary frame-server script, as a user may leave it at the script pause: adjusted by
// the conversion's correction in both field orders, trimmed to one cell's frames, and read
// by our own frame server.
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings.h"
#include "formats/avs_stream_reader.h"
#include "fuzz_frame.h"
#include "pipeline/video/avs_scripts.h"
#include "pipeline/video/encode_assets.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const std::string script = WriteInput("FRAMESERVING/001.avs", input).string();
    (void)ReadOwnScript(script);
    TrimAvsScript(script, 10, 20);
    WriteInput("FRAMESERVING/001.avs", input);
    Options().Conversion = 1;
    Options().UseQuenc = 1;
    for (const char* order : {"TFF", "BFF"}) {
        CorrectAVS(script, 0, order);
    }
}

}  // namespace velundra::fuzz
