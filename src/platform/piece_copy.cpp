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

// How a copy treats the partial file under target's name and ".partial".
enum class PartialUse {
    // Made afresh, writable by its owner alone until it is kept: one left by an interrupted
    // copy (a kill, a power cut) may hold the read-only mode of a disc's file, which would
    // refuse the bytes. Removed when the copy does not end in its rename.
    Fresh,
    // The one there written over from its start (made when missing) and never removed.
    InPlace,
};

class PartialFile {
public:
    PartialFile(FilePlace place, mode_t mode, PartialUse use)
        : place_(std::move(place)), mode_(mode), use_(use) {
        const char* name = place_.name.c_str();
        if (use_ == PartialUse::InPlace) {
            fd_ = UniqueFd(::openat(place_.dir, name, O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
            if (!fd_.Valid() && errno != ENOENT) {
                Fail(place_.shown, "cannot be written", errno);
            }
            if (fd_.Valid()) {
                struct stat st {};
                if (::fstat(fd_.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
                    Fail(place_.shown, "is not a file");
                }
                if (::ftruncate(fd_.Get(), 0) != 0) {
                    Fail(place_.shown, "cannot be written", errno);
                }
                return;
            }
        } else if (::unlinkat(place_.dir, name, 0) != 0 && errno != ENOENT) {
            Fail(place_.shown, "left by an earlier copy cannot be removed", errno);
        }
        fd_ = UniqueFd(::openat(place_.dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (!fd_.Valid()) {
            Fail(place_.shown, "cannot be written", errno);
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
    void Keep(const FilePlace& target) {
        if (::fchmod(fd_.Get(), mode_) != 0) {
            Fail(place_.shown, "cannot take the source's permissions", errno);
        }
        try {
            SyncData(fd_.Get(), place_.shown);
        } catch (const std::system_error& e) {
            Fail(place_.shown, "could not be written whole", e.code().value());
        }
        // A late write error shows here on some file systems.
        if (::close(fd_.Release()) != 0) {
            Fail(place_.shown, "could not be written whole", errno);
        }
        if (::renameat(place_.dir, place_.name.c_str(), target.dir, target.name.c_str()) != 0) {
            Fail(target.shown, "cannot take the copy's name", errno);
        }
        kept_ = true;
        try {
            target.SyncFolder();
        } catch (const std::system_error& e) {
            Fail(target.shown.parent_path(), "cannot be flushed to the disk", e.code().value());
        }
    }

private:
    void Remove() noexcept {
        fd_.Reset();
        if (!kept_ && use_ == PartialUse::Fresh) {
            ::unlinkat(place_.dir, place_.name.c_str(), 0);
            kept_ = true;
        }
    }

    FilePlace place_;
    mode_t mode_;
    PartialUse use_;
    UniqueFd fd_;
    bool kept_{false};
};

// The source is still the file that was opened: not removed, not replaced by another.
void CheckStillThere(const FilePlace& source, const struct stat& opened, std::uint64_t copied,
                     std::uint64_t total) {
    struct stat now {};
    if (::fstatat(source.dir, source.name.c_str(), &now, source.StatFlags()) != 0 ||
        now.st_dev != opened.st_dev || now.st_ino != opened.st_ino) {
        Fail(source.shown, "vanished while it was copied (" + Bytes(copied, total) + " copied)");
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

CopyEnd Copy(const FilePlace& source, const FilePlace& target, const BetweenPieces& between,
             std::uint64_t pieceBytes, PartialUse use) {
    const UniqueFd in(
        ::openat(source.dir, source.name.c_str(), O_RDONLY | O_CLOEXEC | source.NoFollow()));
    if (!in.Valid()) {
        Fail(source.shown, "cannot be read", errno);
    }
    struct stat opened {};
    if (::fstat(in.Get(), &opened) != 0) {
        Fail(source.shown, "cannot be read", errno);
    }
    if (!S_ISREG(opened.st_mode)) {
        Fail(source.shown, "is not a file");
    }
    const auto total = static_cast<std::uint64_t>(opened.st_size);
    if (between && between(0, total)) {
        return CopyEnd::Stopped;
    }
    const FilePlace partialPlace = target.With(".partial");
    const fs::path& partialPath = partialPlace.shown;
    PartialFile partial(partialPlace, opened.st_mode & 07777, use);
    bool kernelCopy = true;
    std::vector<char> buffer;
    std::uint64_t copied = 0;
    while (copied < total) {
        if (copied > 0 && between && between(copied, total)) {
            return CopyEnd::Stopped;
        }
        const std::uint64_t want = std::min(pieceBytes, total - copied);
        const std::uint64_t moved = CopyPiece(in.Get(), partial.Fd(), copied, want, kernelCopy,
                                              buffer, source.shown, partialPath);
        if (moved < want) {
            Fail(source.shown,
                 "shrank while it was copied (" + Bytes(copied + moved, total) + " copied)");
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
        Fail(source.shown,
             "changed its length while it was copied (" + Bytes(copied, total) + " copied)");
    }
    CheckStillThere(source, opened, copied, total);
    partial.Keep(target);
    return CopyEnd::Copied;
}

}  // namespace

CopyEnd CopyInPieces(const FilePlace& source, const FilePlace& target, const BetweenPieces& between,
                     std::uint64_t pieceBytes) {
    return Copy(source, target, between, pieceBytes, PartialUse::Fresh);
}

CopyEnd CopyOverPartial(const FilePlace& source, const FilePlace& target,
                        const BetweenPieces& between, std::uint64_t pieceBytes) {
    return Copy(source, target, between, pieceBytes, PartialUse::InPlace);
}

}  // namespace velundra::platform
