/*
 * Translates between the paths wine shows and host paths, using the drive links in the prefix's
 * dosdevices folder. WineNativePath resolves a drive-letter path through its link, or otherwise
 * through NativePath, and then has FoundBelow match each name regardless of case. WineDriveOf goes
 * the other way, searching the drive letters for the one whose link resolves to a given folder.
 */
#include "platform/wine_paths.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/file_search.h"
#include "platform/process_runner.h"
#include "platform/text.h"

namespace velundra::platform {
namespace {

bool IsWindowsPath(const std::string& path) {
    // Takes "C:", "C:\x" and "C:/x" with any letter first, but not "C:x".
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 &&
           path[1] == ':' && (path.size() == 2 || path[2] == '\\' || path[2] == '/');
}

std::filesystem::path DriveLink(char letter) {
    // The link is named with the lower-case letter, so "C:" and "c:" lead to the same link.
    return WinePrefix() / "dosdevices" / (LowerAscii(std::string(1, letter)) + ":");
}

// The names of rest (separated by "/" or "\") below root, each found whatever its case.
std::string FoundBelow(std::filesystem::path path, const std::string& rest) {
    bool finding = true;
    std::string name;
    // k runs one past the end, so the last name is handled as if a separator followed it; names
    // left empty by doubled or leading separators are skipped.
    for (std::size_t k = 0; k <= rest.size(); ++k) {
        if (k < rest.size() && rest[k] != '\\' && rest[k] != '/') {
            name += rest[k];
            continue;
        }
        if (name.empty()) {
            continue;
        }
        std::optional<std::filesystem::path> found;
        if (finding) {
            found = FindIgnoringCase(path, name);
        }
        // After the first name that is not found, every later one is appended as written, since
        // there is nothing on disk to search below it.
        finding = found.has_value();
        path = found ? *found : path / name;
        name.clear();
    }
    return path.string();
}

}  // namespace

std::filesystem::path WinePrefix() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        return prefix;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "") / ".wine";
}

std::string WineNativePath(const std::string& toolPath) {
    if (IsWindowsPath(toolPath)) {
        std::error_code ec;
        const std::filesystem::path link = DriveLink(toolPath[0]);
        if (std::filesystem::exists(link, ec)) {
            const std::filesystem::path root = std::filesystem::canonical(link, ec);
            if (!ec) {
                return FoundBelow(root, toolPath.substr(2));
            }
        }
    }
    const std::string native = NativePath(toolPath);
    if (native.empty() || native.front() != '/') {
        return native;
    }
    // Absolute paths from NativePath get the same case matching, starting at the root.
    return FoundBelow("/", native);
}

std::string WineDriveOf(const std::filesystem::path& folder) {
    std::error_code ec;
    const std::filesystem::path wanted = std::filesystem::canonical(folder, ec);
    if (ec) {
        return {};
    }
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        std::error_code linkError;
        const std::filesystem::path link = DriveLink(letter);
        if (!std::filesystem::exists(link, linkError)) {
            continue;
        }
        // Both sides are canonical, so a link that reaches the folder through further links still
        // matches; the first letter from a to z wins and is given in upper case, e.g. "D:".
        if (std::filesystem::canonical(link, linkError) == wanted && !linkError) {
            return UpperAscii(std::string(1, letter)) + ":";
        }
    }
    return {};
}

}  // namespace velundra::platform
