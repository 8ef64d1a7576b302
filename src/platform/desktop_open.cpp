#include "platform/desktop_open.h"

#include <filesystem>
#include <optional>

#include "platform/file_search.h"
#include "platform/process_runner.h"

namespace velundra::platform {
namespace {

constexpr const char* kOpener = "xdg-open";

}  // namespace

bool OpenWithDesktop(const std::string& target) {
    const std::optional<std::filesystem::path> opener = FindOnPath(kOpener);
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
