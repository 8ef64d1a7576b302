#include "platform/durable.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "platform/unique_fd.h"

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(int error, const char* what, const fs::path& file) {
    throw std::system_error(error, std::generic_category(), what + (" " + file.string()));
}

// Errors that say the disk did not take the bytes, as against a call the file system lacks.
bool DiskFailed(int error) {
    return error == EIO || error == ENOSPC || error == EDQUOT;
}

UniqueFd OpenForSync(const fs::path& path, int flags) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags));
    if (!fd.Valid()) {
        Fail(errno, "cannot open to flush", path);
    }
    return fd;
}

void SyncOpenFolder(int fd, const fs::path& folder) {
    // EINVAL: a file system that keeps no folder to flush.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        Fail(errno, "cannot flush", folder);
    }
}

}  // namespace

void StartWriteout(int fd, std::uint64_t offset, std::uint64_t length, const fs::path& file) {
    if (::sync_file_range(fd, static_cast<off64_t>(offset), static_cast<off64_t>(length),
                          SYNC_FILE_RANGE_WRITE) != 0 &&
        DiskFailed(errno)) {
        Fail(errno, "cannot write", file);
    }
}

void WriteOut(int fd, const fs::path& file) {
    if (::sync_file_range(fd, 0, 0,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                              SYNC_FILE_RANGE_WAIT_AFTER) == 0) {
        return;
    }
    if (DiskFailed(errno)) {
        Fail(errno, "cannot write", file);
    }
    SyncData(fd, file);
}

void SyncData(int fd, const fs::path& file) {
    if (::fdatasync(fd) != 0) {
        Fail(errno, "cannot flush", file);
    }
}

void SyncFileData(const fs::path& file) {
    const UniqueFd fd = OpenForSync(file, 0);
    SyncData(fd.Get(), file);
}


void SyncFolder(const fs::path& folder) {
    const UniqueFd fd = OpenForSync(folder, O_DIRECTORY);
    SyncOpenFolder(fd.Get(), folder);
}

void MakeFolders(const fs::path& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path at = folder; at.has_relative_path() && !fs::exists(at, ec);
         at = at.parent_path()) {
        missing.push_back(at);
    }
    for (auto made = missing.rbegin(); made != missing.rend(); ++made) {
        if (::mkdir(made->c_str(), 0777) == 0) {
            const fs::path parent = made->has_parent_path() ? made->parent_path() : fs::path(".");
            // A parent the user may write and search but not read (mode 0333) cannot be opened
            // to be flushed: the new name then reaches the disk with the file system's next
            // commit, and the folder made is no reason to fail what goes into it.
            const UniqueFd fd(::open(parent.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY));
            if (fd.Valid()) {
                SyncOpenFolder(fd.Get(), parent);
            } else if (errno != EACCES && errno != EPERM) {
                Fail(errno, "cannot open to flush", parent);
            }
        } else if (errno != EEXIST) {
            Fail(errno, "cannot make the folder", *made);
        }
    }
}

void SyncFileSystems(const std::vector<fs::path>& paths) {
    std::vector<dev_t> synced;
    for (const fs::path& path : paths) {
        const UniqueFd fd = OpenForSync(path, 0);
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0) {
            Fail(errno, "cannot flush", path);
        }
        if (std::find(synced.begin(), synced.end(), st.st_dev) != synced.end()) {
            continue;
        }
        if (::syncfs(fd.Get()) != 0) {
            Fail(errno, "cannot flush the file system of", path);
        }
        synced.push_back(st.st_dev);
    }
}

}  // namespace velundra::platform
