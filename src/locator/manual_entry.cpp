/*
 * Places a picked executable in the box of its file version and writes the three boxes to the
 * registry. PlacePicked reads the file's version strings, tries the row the user browsed from, and
 * otherwise chooses the row by version. Save passes the boxes, unchanged, to WriteAutomateKey.
 */
#include "locator/manual_entry.h"

#include "locator/version_sort.h"

namespace velundra::locator {
namespace {

// Strips spaces only, not tabs: "  C:\a b  " gives "C:\a b", and all blanks give "".
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::optional<ManualEntry::Placed> ManualEntry::PlacePicked(int index,
                                                            const std::filesystem::path& picked) {
    std::optional<VersionList> list = ReadVersionStrings(picked);
    // A row outside 0 to 2 is refused in the same way as a file without version data, before any
    // box changes.
    if (!list || index < 0 || index > 2) {
        return std::nullopt;
    }
    const std::string& entry = (*list)[kFileVersionEntry];
    const std::string path = Trimmed(WindowsPathOf(picked));
    if (VersionMatches(entry, kVersions[static_cast<std::size_t>(index)])) {
        boxes[static_cast<std::size_t>(index)] = path;
        return Placed{index, false};
    }
    // Checked newest first; a file of none of the versions lands in row 0, still flagged as
    // another version.
    const int row = VersionMatches(entry, "3.0") ? 2 : VersionMatches(entry, "2.7") ? 1 : 0;
    boxes[static_cast<std::size_t>(row)] = path;
    return Placed{row, true};
}

bool ManualEntry::Save() const {
    VersionPaths paths{boxes[0], boxes[1], boxes[2]};
    return WriteAutomateKey(paths);
}

}  // namespace velundra::locator
