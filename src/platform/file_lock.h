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
    // 0: cannot be told. The file names no living process that holds the lock: nothing
    // written yet, an earlier holder's note (the new holder has not written its own yet), or
    // something else.
    long processId{0};
    std::string since;  // local time, "2026-01-05 14:03:11"; empty when it cannot be told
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
// through a link), takes the lock and writes this process's id and the time into it. A file
// that is no regular file, or that shares its bytes with another (a hard link), is neither
// locked nor written: an attempt with its error. A missing file that is not to be made gives
// an attempt that holds nothing and names nothing.
LockAttempt TryLockFile(const std::filesystem::path& file, bool make);

// Removes the file, then lets the lock go; nothing when it is not held.
void ReleaseFileLock(FileLock& lock);

}  // namespace velundra::platform
