#pragma once

#include <string>

#include "platform/file_lock.h"

namespace velundra {

// One job at a time works in a working folder: a job holds its folder from before the first
// thing it does there to its end, by a lock the kernel keeps on the folder's lock file
// (workdir::kJobLock) and drops with the job's process however that ends. The lock file may
// stay behind a killed job: only the kernel's lock counts.
class WorkingFolderHold {
public:
    WorkingFolderHold() = default;
    ~WorkingFolderHold() { Release(); }
    WorkingFolderHold(const WorkingFolderHold&) = delete;
    WorkingFolderHold& operator=(const WorkingFolderHold&) = delete;

    // Takes the folder; with `make`, its lock file, the folder and the folders above it are
    // made when missing. Empty when this hold has it now, or when there is
    // nothing to take: no full path, no folder there and `make` false, or no lock file there
    // and `make` false (no job holds a folder without one). Otherwise the refusal, naming the
    // folder and the job that holds it (its process and since when, or that it cannot be told
    // which), or why the folder cannot be made or its lock file cannot be made or locked.
    std::string Take(const std::string& folder, bool make);

    bool Holds() const { return lock_.Held(); }
    // The lock file goes, then the lock.
    void Release() { platform::ReleaseFileLock(lock_); }

private:
    platform::FileLock lock_;
};

}  // namespace velundra
