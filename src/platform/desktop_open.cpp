#include "platform/desktop_open.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>

#include "platform/process_runner.h"

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOpener = "xdg-open";

std::optional<fs::path> FindOpener() {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const fs::path program = fs::path(folder.empty() ? "." : folder) / kOpener;
        std::error_code ec;
        if (fs::is_regular_file(program, ec) && access(program.c_str(), X_OK) == 0) {
            return program;
        }
    }
    return std::nullopt;
}

}  // namespace

bool OpenWithDesktop(const std::string& target) {
    const std::optional<fs::path> opener = FindOpener();
    if (!opener) {
        return false;
    }
    try {
        // The viewer outlives a stop request and our own end, as a browser window should.
        StartIndependentProgram({opener->string(), target});
    } catch (const ProgramStartError&) {
        return false;
    }
    return true;
}

}  // namespace velundra::platform
