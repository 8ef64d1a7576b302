#pragma once

#include <string>
#include <vector>

#include "subpicture/sst_script.h"

namespace velundra {

// Writing a sub-picture script back after its events were retimed. The script the converter
// wrote is kept beside it as its backup (workdir::ScriptBackup), and every rewrite starts
// again from that backup, so that rewriting twice gives what rewriting once gives.

// Before a rewrite reads the script: when both the script and its backup exist (found
// whatever the case of their names), the script is deleted and the backup takes its name.
void RestoreOriginalScript(const std::string& script);

// An event as the rewrite writes it: number, start, end and bitmap joined by TABs, the
// bitmap's last four characters replaced by ".bmp"; one dropped is commented out by a "#"
// before its number.
std::string ScriptEventText(const ScriptEvent& event, bool dropped);

// Writes the backup (every line read, in order), then the script from the new lines: the
// first 17 (positions 0 to 16) all, empty or not, and after them only those not empty, so
// that the header keeps its positions. Lines end in CR LF, in Windows-1252. Each file is
// written whole through a temporary file, so a failure leaves either the old script or
// the backup beside it. Throws std::system_error when a file cannot be written.
void WriteRewrittenScript(const std::string& script, const std::vector<std::string>& linesRead,
                          const std::vector<std::string>& newLines);

}  // namespace velundra
