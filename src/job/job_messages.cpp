/*
 * Tells the user why a job was refused or ended and names a full disk as its cause. TellJobProblem
 * logs each non-empty line and shows a box unless the run is automated; NoSpaceNote asks
 * FreeBytesAt, which climbs from a folder that may not exist yet to the nearest one whose free
 * space can be read.
 */
#include "job/job_messages.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/log_writers.h"
#include "core/settings.h"
#include "platform/drives.h"
#include "platform/text.h"

namespace velundra {
namespace {

// Below this a failure is put down to a full disk: 512000 bytes free reads as 500 KB.
constexpr std::uint64_t kNearlyFull = 1024 * 1024;

}  // namespace

std::optional<std::uint64_t> FreeBytesAt(const std::string& folder) {
    std::filesystem::path path(folder);
    while (!path.empty()) {
        if (std::optional<std::uint64_t> free = platform::FreeBytes(path.string())) {
            return free;
        }
        // The root's parent is the root itself, so without this stop the walk would never end.
        if (path == path.root_path()) {
            break;
        }
        path = path.parent_path();
    }
    return std::nullopt;
}

void TellJobProblem(const std::string& text, const std::string& title, platform::MessageIcon icon) {
    // Without a box the log is the only place that tells it, whatever the logging switch.
    const bool noBox = RunState.Count() > 0 && Run().Control;
    for (const std::string& line : platform::SplitLines(text)) {
        if (!line.empty()) {
            if (noBox) {
                WLOGAlways(line);
            } else {
                WLOG(line);
            }
            LogWindow(line, false);
        }
    }
    if (noBox) {
        return;
    }
    platform::View().ShowMessage({text, title, platform::MessageButtons::Ok, icon});
}

std::string NoSpaceNote(const std::string& folder) {
    const std::optional<std::uint64_t> free = FreeBytesAt(folder);
    if (folder.empty() || !free || *free >= kNearlyFull) {
        return {};
    }
    return "There is no space left on the disk of " + folder + " (" +
           std::to_string(*free / 1024) + " KB free).";
}

bool IsNoSpaceError(int error) {
    return error == ENOSPC || error == EDQUOT;
}

}  // namespace velundra
