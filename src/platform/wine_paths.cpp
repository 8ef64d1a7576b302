#include "platform/wine_paths.h"

#include <cctype>
#include <cstdlib>
#include <system_error>

#include "platform/file_search.h"

namespace velundra::platform {
namespace {

bool IsWindowsPath(const std::string& path) {
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) != 0 &&
           path[1] == ':' && (path.size() == 2 || path[2] == '\\' || path[2] == '/');
}

std::filesystem::path DriveLink(char letter) {
    const char name[] = {static_cast<char>(std::tolower(static_cast<unsigned char>(letter))), ':',
                         '\0'};
    return WinePrefix() / "dosdevices" / name;
}

}  // namespace

std::filesystem::path WinePrefix() {
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix != nullptr && *prefix != '\0') {
        return prefix;
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : "") / ".wine";
}

std::string NativePath(const std::string& toolPath) {
    if (!IsWindowsPath(toolPath)) {
        return toolPath;
    }
    std::error_code ec;
    std::filesystem::path root;
    const std::filesystem::path link = DriveLink(toolPath[0]);
    if (std::filesystem::exists(link, ec)) {
        root = std::filesystem::canonical(link, ec);
    }
    if (root.empty()) {
        if (std::tolower(static_cast<unsigned char>(toolPath[0])) != 'z') {
            return toolPath;
        }
        root = "/";
    }
    // Each name is looked up in the folder found so far, as wine does; from the first one
    // missing on, the names stay as written (a file about to be made, say).
    std::filesystem::path path = root;
    bool finding = true;
    std::string name;
    for (std::size_t k = 2; k <= toolPath.size(); ++k) {
        if (k < toolPath.size() && toolPath[k] != '\\' && toolPath[k] != '/') {
            name += toolPath[k];
            continue;
        }
        if (name.empty()) {
            continue;
        }
        std::optional<std::filesystem::path> found;
        if (finding) {
            found = FindIgnoringCase(path, name);
        }
        finding = found.has_value();
        path = found ? *found : path / name;
        name.clear();
    }
    return path.string();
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
        if (std::filesystem::canonical(link, linkError) == wanted && !linkError) {
            return std::string(1, static_cast<char>(std::toupper(letter))) + ":";
        }
    }
    return {};
}

}  // namespace velundra::platform
