#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "platform/held_folder.h"

namespace velundra::platform {

// The size of one piece: small enough that a piece read from a slow or busy disk (100 MB/s)
// takes well under a quarter of a second, so that whoever runs between pieces is never kept
// waiting long.
inline constexpr std::uint64_t kCopyPieceBytes = 4u << 20;

// A copy that could not be made; what() names the file and the cause, Error() the system's
// error number of the cause (0 when there is none), so that a full disk can be told as one.
class CopyFailed : public std::runtime_error {
public:
    explicit CopyFailed(const std::string& what, int error = 0)
        : std::runtime_error(what), error_(error) {}
    int Error() const { return error_; }

private:
    int error_;
};

// Runs before each piece with the bytes copied so far and the source's length; true asks the
// copy to stop.
using BetweenPieces = std::function<bool(std::uint64_t copied, std::uint64_t total)>;

enum class CopyEnd { Copied, Stopped };

// Copies source to target in pieces through copy_file_range, so that the kernel clones the
// data where the file system can (btrfs, XFS with reflink, NFS 4.2) and copies it in the
// kernel elsewhere; across file systems that refuse it, through a small buffer. The bytes go
// to target's name with ".partial" added (one left by an interrupted copy is removed first,
// whatever its mode), each piece's pages started for the disk as it is copied. Once whole,
// the partial file takes source's permissions, its data is synced to the disk, and it is
// renamed over target and the folder synced: a file under target's name is whole, also after
// a power cut. The syncs wait for the disk: callers that keep a window answering run this on
// a worker. A stop removes the partial file: nothing half-written is left under either name.
// A source that shrinks, changes its length or is removed or replaced while it is copied,
// and every read, write or sync that fails, throw CopyFailed (the partial file removed too).
// Either file may be a name in a held folder (FilePlace), which is then neither read nor
// written through a link.
CopyEnd CopyInPieces(const FilePlace& source, const FilePlace& target, const BetweenPieces& between,
                     std::uint64_t pieceBytes = kCopyPieceBytes);

// CopyInPieces into the ".partial" that stands in target's place: a file of target's name
// moved aside under that name to make room (its blocks freed as the copy starts over it from
// its first byte), or, when there is none, a new one. It is never removed, also when the copy
// fails or stops: until it takes target's name it is what says target was being replaced.
CopyEnd CopyOverPartial(const FilePlace& source, const FilePlace& target,
                        const BetweenPieces& between, std::uint64_t pieceBytes = kCopyPieceBytes);

}  // namespace velundra::platform
