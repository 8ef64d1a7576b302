#include "job/working_folder_lock.h"

#include <filesystem>
#include <system_error>

#include "job/working_folders.h"

namespace velundra {

std::string WorkingFolderHold::Take(const std::string& folder, bool make) {
    if (Holds()) {
        return {};
    }
    if (!std::filesystem::path(folder).is_absolute()) {
        return {};
    }
    std::error_code ec;
    if (make) {
        // The folder and the folders above it that are missing, as the job's first step: a
        // job that went on without them would end there, with no log to say why.
        if (std::filesystem::create_directories(folder, ec); ec) {
            return "The working folder " + folder + " cannot be made: " + ec.message() + ".";
        }
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        return {};
    }
    platform::LockAttempt attempt =
        platform::TryLockFile(workdir::InWorkingDirectory(folder, workdir::kJobLock), make);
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
               workdir::InWorkingDirectory(folder, workdir::kJobLock) +
               " cannot be made or locked (" + attempt.error +
               "). It keeps the folder to one job at a time.";
    }
    return {};
}

}  // namespace velundra
