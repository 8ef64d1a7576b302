#pragma once

#include <cstdint>
#include <string>

namespace velundra::ui {

// The rules of the preview's frame-server script editor, apart from the window: which
// script an asset has, what the editor shows of it (completing a script the encoding stage
// has not finished) and what a saved editor text becomes on disk. Texts use CR LF.

// The script of a menu asset: FRAMESERVING/VVV.avs, the first cell's VVV_001.avs when the
// asset is named per cell, with ".Conversion" before ".avs" in a conversion job.
std::string ScriptFileName(const std::string& outputDir, const std::string& asset,
                           int splitByCells, std::int16_t conversion);

// The test copy beside a script: the script's whole name followed by ".t.avs".
std::string TestScriptName(const std::string& scriptPath);

struct EditorScript {
    std::string text;          // the kept lines, each ended by CR LF, and any footer added
    bool complete{false};      // a line held the completion marker
    bool writeBack{false};     // the footer was added: the file is to be written again
};

// What the editor shows of a script file: its lines without the empty ones and without
// the marker (any line containing "#Completed"); an incomplete script outside a conversion
// job gets the interlaced footer appended as it stands, with ConvertToYV12 in place of
// ConvertToYUY2 for the QuEnc encoder.
EditorScript ScriptForEditor(const std::string& contents, std::int16_t conversion,
                             std::int16_t useQuenc, const std::string& interlacedFooter);

// The file written from an editor text: every piece between CR LFs (an empty last piece
// when the text ends with one) followed by CR LF, then the completion marker line.
std::string ScriptFileText(const std::string& editorText);

}  // namespace velundra::ui
