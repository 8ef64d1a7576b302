/*
 * Restores a script from its backup before a rewrite, formats events the way the rewrite writes
 * them, and writes the backup followed by the new script. Joined turns a line list into one text,
 * keeping every line for the backup and, for the script, dropping empty lines after the header
 * positions.
 */
#include "subpicture/sst_writer.h"

#include <filesystem>
#include <optional>

#include "job/working_folders.h"
#include "platform/file_search.h"
#include "platform/text.h"

namespace velundra {
namespace {

// Lines 0 to 16 of a rewritten script are always written.
constexpr std::size_t kKeptPositions = 17;

// With keepAllEmpty every line is written; without it, empty lines are dropped from position 17
// on. Every line written, the last one included, ends in kLineEnd.
std::string Joined(const std::vector<std::string>& lines, bool keepAllEmpty) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (keepAllEmpty || i < kKeptPositions || !lines[i].empty()) {
            text += lines[i];
            text += platform::kLineEnd;
        }
    }
    return text;
}

}  // namespace

void RestoreOriginalScript(const std::string& script) {
    const std::optional<std::filesystem::path> current = platform::FindIgnoringCase(script);
    const std::optional<std::filesystem::path> backup =
        platform::FindIgnoringCase(workdir::ScriptBackup(script));
    if (!current || !backup) {
        return;
    }
    // The current script is removed first so that the backup can be renamed to its exact name.
    std::filesystem::remove(*current);
    std::filesystem::rename(*backup, *current);
}

std::string ScriptEventText(const ScriptEvent& event, bool dropped) {
    std::string number = event.number;
    if (dropped) {
        number.insert(0, "#");
    }
    return number + "\t" + event.start + "\t" + event.end + "\t" + BitmapBaseName(event.bitmap) +
           ".bmp";
}

void WriteRewrittenScript(const std::string& script, const std::vector<std::string>& linesRead,
                          const std::vector<std::string>& newLines) {
    // The script keeps the name it was found under.
    const std::string target = platform::ActualPath(script);
    // The backup is written from the lines as read, before the script is replaced.
    platform::WriteAnsiFile(workdir::ScriptBackup(target), Joined(linesRead, true));
    platform::WriteAnsiFile(target, Joined(newLines, false));
}

}  // namespace velundra
