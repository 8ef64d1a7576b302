#pragma once

// DVD Decrypter as the job start and the wizard find it: a PE fixture of a given version
// installed in a folder that its registry key names as the tool sees it.

#include <filesystem>
#include <string>

#include "core/registry.h"
#include "platform/process_runner.h"

namespace velundra::testing {

// False when the fixture was not made (the MinGW-w64 tools were missing).
inline bool InstallDemuxerFixture(const std::string& fixture,
                                  const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(VELUNDRA_PE_FIXTURES) / fixture;
    if (!fs::exists(source)) {
        return false;
    }
    fs::create_directories(folder);
    fs::copy_file(source, folder / "DVDDecrypter.exe", fs::copy_options::overwrite_existing);
    savestring(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "InstallDirectory",
               platform::ToolPath(folder.string()));
    return true;
}

}  // namespace velundra::testing
