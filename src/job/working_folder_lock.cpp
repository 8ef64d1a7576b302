#include "job/working_folder_lock.h"

#include <filesystem>
#include <system_error>

#include "job/working_folders.h"
#include "platform/folders.h"

namespace velundra {

std::string WorkingFolderHold::Take(const std::string& folder, bool make) {
    if (Holds()) {
        return {};
    }
    if (!std::filesystem::path(folder).is_absolute()) {
        return {};
    }
    // The folder the checks before the job looked at: "a/x/../b" is "a/b", and makes no "x".
    const std::filesystem::path normal = platform::NormalFolder(folder);
    std::error_code ec;
    if (make) {
        // The folder and the folders above it that are missing, as the job's first step: a
        // job that went on without them would end there, with no log to say why.
        if (std::filesystem::create_directories(normal, ec); ec) {
            return "The working folder " + folder + " cannot be made: " + ec.message() + ".";
        }
    }
    if (!std::filesystem::is_directory(normal, ec)) {
        return {};
    }
    const std::string lockFile = workdir::InWorkingDirectory(normal.string(), workdir::kJobLock);
    platform::LockAttempt attempt = platform::TryLockFile(lockFile, make);
    if (attempt.lock.Held()) {
        lock_ = std::move(attempt.lock);
        return {};
    }
    if (attempt.holder) {
        const platform::LockHolder& holder = *attempt.holder;
        const std::string which =
            holder.processId > 0 ? " (process " + std::to_string(holder.processId) +
                                       ", started " + holder.since + ")"
                                 : " (which one cannot be told)";
        return "The working folder " + folder + " is in use by another job" + which +
               ": one job at a time works in a working folder. Wait until that job has ended, "
               "or choose another working folder.";
    }
    if (!attempt.error.empty()) {
        return "The working folder " + folder + " cannot be held for the job: its lock file " +
               lockFile + " cannot be made or locked (" + attempt.error +
               "). It keeps the folder to one job at a time.";
    }
    return {};
}

}  // namespace velundra
