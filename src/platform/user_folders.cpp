/*
 * Finds the user's home and documents folders. HomeFolder tries $HOME, then the password database
 * entry. DocumentsFolder reads user-dirs.dirs from the config folder and passes its text with the
 * home folder to DocumentsFolderFrom, which takes the last usable XDG_DOCUMENTS_DIR line and
 * otherwise falls back to Documents in the home folder.
 */
#include "platform/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace velundra::platform {
namespace {

// The file is a shell fragment: a value is "$HOME/rest" or "/absolute", in double quotes,
// with backslash escapes.
std::string Unquote(std::string_view value) {
    // Without both enclosing quotes, or for a lone quote character, the value is empty and the
    // caller passes the line over.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return {};
    }
    value = value.substr(1, value.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash is dropped and the character after it is kept as it is; a backslash at the
        // very end is kept itself.
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
        out.push_back(value[i]);
    }
    return out;
}

}  // namespace

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return {};
}

std::string DocumentsFolderFrom(std::string_view userDirsText, const std::string& home) {
    if (home.empty()) {
        return {};
    }
    std::string found;
    std::istringstream lines{std::string(userDirsText)};
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(lines, line)) {
        std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) {
            continue;
        }
        std::string value = Unquote(std::string_view(line).substr(start + key.size()));
        if (value.starts_with("$HOME")) {
            std::string rest = value.substr(5);
            // $HOME must end the value or be followed by a slash: with home /u, "$HOME/Docs" gives
            // /u/Docs and "$HOMEX" is ignored.
            if (rest.empty() || rest.front() == '/') {
                found = home + rest;
            }
        } else if (value.starts_with("/")) {
            found = value;
        }
    }
    // "/u/Docs//" becomes "/u/Docs", while a lone "/" is kept.
    while (found.size() > 1 && found.back() == '/') {
        found.pop_back();
    }
    return found.empty() ? home + "/Documents" : found;
}

std::string DocumentsFolder() {
    std::string home = HomeFolder();
    std::string config;
    // A relative or unset XDG_CONFIG_HOME is passed over; a file that cannot be read gives empty
    // text, and so the Documents folder in home.
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c != nullptr && c[0] == '/') {
        config = c;
    } else {
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DocumentsFolderFrom(text, home);
}

}  // namespace velundra::platform
