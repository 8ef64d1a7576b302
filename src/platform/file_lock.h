#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/unique_fd.h"

namespace velundra::platform {

// A lock the kernel keeps on an open file (an open file description lock, F_OFD_SETLK): it
// goes when its holder closes the file and with the holder's process however that ends (a
// kill, a crash, a power cut), so no lock outlives its holder. The file is opened
// close-on-exec, so the programs a holder starts do not keep it. Two opens of the file in one
// process exclude each other as two processes do.

// Who holds a lock, as the holder wrote it into the file when it took it.
struct LockHolder {
    long processId{0};  // 0: the file does not say (nothing written yet, or something else)
    std::string since;  // local time, "2026-01-05 14:03:11"; empty when the file does not say
};

struct FileLock {
    std::filesystem::path file;
    UniqueFd fd;  // valid while this process holds the lock

    bool Held() const { return fd.Valid(); }
};

struct LockAttempt {
    FileLock lock;                     // held, when it was taken
    std::optional<LockHolder> holder;  // another open of the file holds it
    std::string error;                 // why it could not be tried, in the system's words
};

// Tries once, without waiting: opens the file (makes it, when `make` and it is missing; never
// through a link), takes the lock and writes this process's id and the time into it. A
// missing file that is not to be made gives an attempt that holds nothing and names nothing.
LockAttempt TryLockFile(const std::filesystem::path& file, bool make);

// Removes the file, then lets the lock go; nothing when it is not held.
void ReleaseFileLock(FileLock& lock);

}  // namespace velundra::platform
