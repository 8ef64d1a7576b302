// An arbitrary frame-server script, as a user may leave it at the script pause: adjusted by
// the conversion's correction in both field orders, trimmed to one cell's frames, and read
// by our own frame server, and shown in the preview's script editor (with the footer an
// incomplete script gets) and saved from it.
#include <filesystem>
#include <fstream>
#include <string>

#include "core/settings.h"
#include "formats/avs_stream_reader.h"
#include "fuzz_frame.h"
#include "pipeline/video/avs_scripts.h"
#include "pipeline/video/encode_assets.h"
#include "platform/text.h"
#include "ui/preview/script_editor.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    for (const std::int16_t conversion : {0, 1}) {
        const ui::EditorScript shown = ui::ScriptForEditor(
            platform::FromAnsi(std::string(AsText(input))), conversion, 1, "ConvertToYUY2()");
        (void)ui::ScriptFileText(shown.text);
    }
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
