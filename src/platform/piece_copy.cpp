#include "platform/piece_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "platform/durable.h"
#include "platform/unique_fd.h"

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;

// The buffer of a copy that the kernel will not make itself.
constexpr std::size_t kBufferBytes = 1u << 20;

[[noreturn]] void Fail(const fs::path& file, const std::string& what, int error = 0) {
    std::string text = file.string() + ": " + what;
    if (error != 0) {
        text += ": " + std::system_category().message(error);
    }
    throw CopyFailed(text, error);
}

std::string Bytes(std::uint64_t copied, std::uint64_t total) {
    return std::to_string(copied) + " of " + std::to_string(total) + " bytes";
}

// The partial file, removed when the copy does not end in its rename. It is made afresh,
// writable by its owner alone until it is kept: one left by an interrupted copy (a kill, a
// power cut) may hold the read-only mode of a disc's file, which would refuse the bytes.
class PartialFile {
public:
    PartialFile(fs::path path, mode_t mode) : path_(std::move(path)), mode_(mode) {
        if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
            Fail(path_, "left by an earlier copy cannot be removed", errno);
        }
        fd_ = UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd_.Valid()) {
            Fail(path_, "cannot be written", errno);
        }
    }
    ~PartialFile() { Remove(); }
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;

    int Fd() const { return fd_.Get(); }

    // Gives the file the source's permissions (also those the umask would take away) and
    // target's name once its bytes are on the disk, then makes the name itself last: a copy
    // under its final name is whole, also after a power cut, since a resumed job takes a
    // target that is there for done.
    void Keep(const fs::path& target) {
        if (::fchmod(fd_.Get(), mode_) != 0) {
            Fail(path_, "cannot take the source's permissions", errno);
        }
        try {
            SyncData(fd_.Get(), path_);
        } catch (const std::system_error& e) {
            Fail(path_, "could not be written whole", e.code().value());
        }
        // A late write error shows here on some file systems.
        if (::close(fd_.Release()) != 0) {
            Fail(path_, "could not be written whole", errno);
        }
        if (::rename(path_.c_str(), target.c_str()) != 0) {
            Fail(target, "cannot take the copy's name", errno);
        }
        kept_ = true;
        try {
            SyncFolder(target.parent_path());
        } catch (const std::system_error& e) {
            Fail(target.parent_path(), "cannot be flushed to the disk", e.code().value());
        }
    }

private:
    void Remove() noexcept {
        fd_.Reset();
        if (!kept_) {
            ::unlink(path_.c_str());
            kept_ = true;
        }
    }

    fs::path path_;
    mode_t mode_;
    UniqueFd fd_;
    bool kept_{false};
};

// The source is still the file that was opened: not removed, not replaced by another.
void CheckStillThere(const fs::path& source, const struct stat& opened, std::uint64_t copied,
                     std::uint64_t total) {
    struct stat now {};
    if (::stat(source.c_str(), &now) != 0 || now.st_dev != opened.st_dev ||
        now.st_ino != opened.st_ino) {
        Fail(source, "vanished while it was copied (" + Bytes(copied, total) + " copied)");
    }
}

// Moves `want` bytes at `offset`, through the kernel while it copies for us, else through
// `buffer`. Returns the bytes moved: fewer than asked only at the source's end.
std::uint64_t CopyPiece(int in, int out, std::uint64_t offset, std::uint64_t want,
                        bool& kernelCopy, std::vector<char>& buffer, const fs::path& source,
                        const fs::path& partial) {
    std::uint64_t moved = 0;
    while (moved < want && kernelCopy) {
        auto inOffset = static_cast<off64_t>(offset + moved);
        auto outOffset = inOffset;
        const ssize_t n = ::copy_file_range(in, &inOffset, out, &outOffset,
                                            static_cast<std::size_t>(want - moved), 0);
        if (n > 0) {
            moved += static_cast<std::uint64_t>(n);
            continue;
        }
        if (n == 0) {
            // Nothing at the very start, before the source's end: some file systems answer
            // so for files they cannot copy in the kernel. The buffer takes over, once.
            if (offset + moved == 0) {
                kernelCopy = false;
                break;
            }
            return moved;
        }
        if (errno == EINTR) {
            continue;
        }
        // Another file system, or one that offers no in-kernel copy: the buffer does it.
        if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
            kernelCopy = false;
            break;
        }
        Fail(source, "cannot be copied to " + partial.string(), errno);
    }
    if (buffer.empty() && moved < want) {
        buffer.resize(kBufferBytes);
    }
    while (moved < want) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uint64_t>(want - moved, buffer.size()));
        const ssize_t got =
            ::pread(in, buffer.data(), chunk, static_cast<off_t>(offset + moved));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(source, "cannot be read", errno);
        }
        if (got == 0) {
            return moved;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(out, buffer.data() + done, static_cast<std::size_t>(got - done),
                                         static_cast<off_t>(offset + moved) + done);
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail(partial, "cannot be written", errno);
            }
            done += put;
        }
        moved += static_cast<std::uint64_t>(got);
    }
    return moved;
}

}  // namespace

CopyEnd CopyInPieces(const fs::path& source, const fs::path& target, const BetweenPieces& between,
                     std::uint64_t pieceBytes) {
    const UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!in.Valid()) {
        Fail(source, "cannot be read", errno);
    }
    struct stat opened {};
    if (::fstat(in.Get(), &opened) != 0) {
        Fail(source, "cannot be read", errno);
    }
    if (!S_ISREG(opened.st_mode)) {
        Fail(source, "is not a file");
    }
    const auto total = static_cast<std::uint64_t>(opened.st_size);
    if (between && between(0, total)) {
        return CopyEnd::Stopped;
    }
    const fs::path partialPath = target.string() + ".partial";
    PartialFile partial(partialPath, opened.st_mode & 07777);
    bool kernelCopy = true;
    std::vector<char> buffer;
    std::uint64_t copied = 0;
    while (copied < total) {
        if (copied > 0 && between && between(copied, total)) {
            return CopyEnd::Stopped;
        }
        const std::uint64_t want = std::min(pieceBytes, total - copied);
        const std::uint64_t moved =
            CopyPiece(in.Get(), partial.Fd(), copied, want, kernelCopy, buffer, source, partialPath);
        if (moved < want) {
            Fail(source, "shrank while it was copied (" + Bytes(copied + moved, total) + " copied)");
        }
        // The piece starts for the disk now, so that the sync before the rename finds
        // little left to wait for.
        try {
            StartWriteout(partial.Fd(), copied, moved, partialPath);
        } catch (const std::system_error& e) {
            Fail(partialPath, "cannot be written", e.code().value());
        }
        copied += moved;
        CheckStillThere(source, opened, copied, total);
    }
    struct stat after {};
    if (::fstat(in.Get(), &after) != 0 || static_cast<std::uint64_t>(after.st_size) != total) {
        Fail(source, "changed its length while it was copied (" + Bytes(copied, total) + " copied)");
    }
    CheckStillThere(source, opened, copied, total);
    partial.Keep(target);
    return CopyEnd::Copied;
}

}  // namespace velundra::platform
