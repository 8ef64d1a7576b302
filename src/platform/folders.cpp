/*
 * Works out the program's data, configuration and executable folders on a Unix-like system.
 * ProgramFolder and ConfigFolder try an override variable first, then an XDG variable, then a
 * folder under home, each ending in "velundra". Only ProgramFolder creates its folder. Both
 * results pass through NormalFolder.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace velundra::platform {
namespace {

// Always yields some path: $HOME when set and not empty, else the password entry of the real user,
// else the temporary folder.
std::filesystem::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return std::filesystem::temp_directory_path();
}

// An XDG variable counts only when it holds an absolute path.
std::filesystem::path XdgFolder(const char* variable, const char* fallbackUnderHome) {
    if (const char* v = std::getenv(variable); v != nullptr && v[0] == '/') {
        return std::filesystem::path(v) / "velundra";
    }
    return HomeFolder() / fallbackUnderHome / "velundra";
}

std::filesystem::path Ensure(std::filesystem::path folder) {
    std::error_code ec;
    folder = NormalFolder(std::move(folder));
    // Any error is kept in ec and dropped, so the path is returned even when it could not be
    // created.
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::filesystem::path FromOverride(const char* variable) {
    const char* v = std::getenv(variable);
    return v != nullptr && *v != '\0' ? std::filesystem::absolute(v) : std::filesystem::path();
}

}  // namespace

std::filesystem::path NormalFolder(std::filesystem::path folder) {
    folder = folder.lexically_normal();
    // A trailing separator leaves an empty filename: "/a/x/../b/" normalises to "/a/b/", and
    // parent_path gives "/a/b". For "/" the parent path is "/" again, so the root is kept.
    if (!folder.has_filename()) {
        folder = folder.parent_path();  // no trailing separator: callers append "/name"
    }
    return folder;
}

std::filesystem::path ProgramFolder() {
    auto p = FromOverride("VELUNDRA_HOME");
    return Ensure(p.empty() ? XdgFolder("XDG_DATA_HOME", ".local/share") : p);
}

std::filesystem::path ConfigFolder() {
    auto p = FromOverride("VELUNDRA_CONFIG_DIR");
    return NormalFolder(p.empty() ? XdgFolder("XDG_CONFIG_HOME", ".config") : p);
}

std::filesystem::path ExecutableFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // /proc/self/exe is a link to the running binary; when it cannot be read, the working folder
    // is used instead.
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace velundra::platform
