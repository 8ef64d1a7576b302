/*
 * Derives the Windows and system folders from the prefix that Prefix picks, each call run through
 * OnErrorEnd under its GlobalFunctions procedure name.
 */
#include "core/system_folders.h"

#include <cstdlib>
#include <filesystem>

#include "platform/tracer.h"

namespace velundra {
namespace {

std::filesystem::path Prefix() {
    if (const char* p = std::getenv("WINEPREFIX"); p != nullptr && *p != '\0') {
        return p;
    }
    const char* home = std::getenv("HOME");
    // With neither WINEPREFIX nor HOME set, the result is the relative path .wine.
    return std::filesystem::path(home != nullptr ? home : "") / ".wine";
}

}  // namespace

std::string GetWinDir() {
    return OnErrorEnd(Proc{"GlobalFunctions", "GetWinDir"},
                      [] { return (Prefix() / "drive_c" / "windows").string(); });
}

std::string GetSystemDir() {
    return OnErrorEnd(Proc{"GlobalFunctions", "GetSystemDir"},
                      [] { return (Prefix() / "drive_c" / "windows" / "system32").string(); });
}

}  // namespace velundra
