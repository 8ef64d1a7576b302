#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velundra::platform {

// The one place where the program waits for its bytes to reach the disk. A file that a
// resumed job trusts gets its final name only once its data is on the disk: its data synced,
// then the rename, then its folder synced, as git and SQLite write their refs and journals.
// Many files can share one flush: a sync of the file system that holds them, before the line
// that vouches for them is written. Every call but StartWriteout waits for the disk, seconds
// when much is on its way: while a job runs they belong on a worker thread. A failure throws
// std::system_error, its text naming the file.

// Starts the disk on the range's pages and returns without waiting for them, so that the
// sync before the file's rename finds little left to write. A file system without the call
// is no failure; a disk that fails or is full is.
void StartWriteout(int fd, std::uint64_t offset, std::uint64_t length,
                   const std::filesystem::path& file);

// Writes the file's pages out and waits for them, without a flush of the disk's own cache:
// the file system's journal flushes that cache before it records a rename made after this.
// Where the file system has no such call, the file's data is synced instead.
void WriteOut(int fd, const std::filesystem::path& file);

// The file's data, and the length that reads it back, on the disk (fdatasync).
void SyncData(int fd, const std::filesystem::path& file);
// The same for a file by its name.
void SyncFileData(const std::filesystem::path& file);

// The folder's entries (a name just given to a file in it) on the disk.
void SyncFolder(const std::filesystem::path& folder);

// Makes the folder and the folders above it that are missing, each one's parent synced once
// it is made: a file synced into a new folder is lost with the folder's own name otherwise.
// A parent that cannot be opened to be flushed (write and search but no read) is left to the
// file system's own commit.
void MakeFolders(const std::filesystem::path& folder);

// Everything written so far on the file systems that hold `paths`, on the disk: one sync of
// each file system however many of the paths it holds (syncfs).
void SyncFileSystems(const std::vector<std::filesystem::path>& paths);

}  // namespace velundra::platform
