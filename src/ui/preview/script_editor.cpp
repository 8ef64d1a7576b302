/*
 * Turns a frame-server script into the editor's text and back. ScriptFileName and TestScriptName
 * build the paths. ScriptForEditor drops empty lines and the completion marker and, for an
 * unfinished script outside a conversion job, appends the interlaced footer and sets writeBack.
 * ScriptFileText turns edited text into lines ended by platform::kLineEnd, with the completion
 * marker line last.
 */
#include "ui/preview/script_editor.h"

#include "core/target_standard.h"
#include "pipeline/video/avs_scripts.h"
#include "platform/text.h"

namespace velundra::ui {
namespace {

// The search resumes after the inserted text, so a replacement that contains `from` is not scanned
// again; for example, replacing "a" by "aa" in "aa" gives "aaaa".
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

std::string ScriptFileName(const std::string& outputDir, const std::string& asset,
                           int splitByCells, std::int16_t conversion) {
    // With asset "X", splitByCells 2 and a conversion job, this gives
    // outputDir/FRAMESERVING/X_001.Conversion.avs; with splitByCells 0 and no conversion,
    // outputDir/FRAMESERVING/X.avs.
    return outputDir + "/FRAMESERVING/" + asset + (splitByCells > 0 ? "_001" : "") +
           (ConvertsStandard(conversion) ? ".Conversion" : "") + ".avs";
}

std::string TestScriptName(const std::string& scriptPath) {
    return scriptPath + ".t.avs";
}

EditorScript ScriptForEditor(const std::string& contents, std::int16_t conversion,
                             std::int16_t useQuenc, const std::string& interlacedFooter) {
    EditorScript script;
    for (const std::string& line : platform::SplitLines(contents)) {
        if (line.empty()) {
            continue;
        }
        // The marker line is only noted and never shown, because ScriptFileText appends a marker
        // of its own on save.
        if (line.find("#Completed") != std::string::npos) {
            script.complete = true;
            continue;
        }
        script.text += line;
        script.text += platform::kLineEnd;
    }
    // A complete script, or any script in a conversion job, is shown as it stands, and writeBack
    // stays false.
    if (!script.complete && !ConvertsStandard(conversion)) {
        script.text += useQuenc == 1 ? ReplaceAll(interlacedFooter, "ConvertToYUY2", "ConvertToYV12")
                                     : interlacedFooter;
        script.writeBack = true;
    }
    return script;
}

std::string ScriptFileText(const std::string& editorText) {
    std::string file;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = editorText.find("\r\n", start);
        // Each piece between CR LFs gets platform::kLineEnd, so "a\r\nb" becomes "a", a line end,
        // "b" and a line end; a text ending in CR LF yields one more empty line.
        file += editorText.substr(start, end == std::string::npos ? std::string::npos : end - start);
        file += platform::kLineEnd;
        if (end == std::string::npos) {
            break;
        }
        start = end + 2;
    }
    return file + kAvsCompletedMarker + std::string(platform::kLineEnd);
}

}  // namespace velundra::ui
