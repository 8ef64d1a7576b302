#include "job/install_files.h"

#include <filesystem>
#include <optional>

#include "platform/file_search.h"
#include "platform/folders.h"

namespace velundra {

bool InstallFileExists(const std::string& name) {
    std::optional<std::filesystem::path> found =
        platform::FindIgnoringCase(platform::ProgramFolder(), name);
    std::error_code ec;
    return found && std::filesystem::is_regular_file(*found, ec);
}

}  // namespace velundra
