#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <string_view>
#include <system_error>

namespace velundra::platform {
namespace {

constexpr std::size_t kMostNoteBytes = 64;
constexpr std::size_t kTimeLength = 19;  // "2026-01-05 14:03:11"

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

std::string HolderNote() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    return std::to_string(::getpid()) + " " + time + "\n";
}

// The note "<process id> <YYYY-MM-DD HH:MM:SS>" as its holder wrote it. What another program
// or a cut-short write left there is not believed: only digits and the time's own characters
// come through.
LockHolder ReadHolder(int fd) {
    char bytes[kMostNoteBytes];
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    LockHolder holder;
    if (n <= 0) {
        return holder;
    }
    const std::string_view note(bytes, static_cast<std::size_t>(n));
    const std::size_t space = note.find(' ');
    const std::size_t end = note.find('\n');
    if (space == std::string_view::npos || end == std::string_view::npos || end < space ||
        end - space - 1 != kTimeLength) {
        return holder;
    }
    long pid = 0;
    const auto [stop, error] = std::from_chars(note.data(), note.data() + space, pid);
    const std::string_view time = note.substr(space + 1, kTimeLength);
    if (error != std::errc{} || stop != note.data() + space || pid <= 0 ||
        time.find_first_not_of("0123456789-: ") != std::string_view::npos) {
        return holder;
    }
    holder.processId = pid;
    holder.since = std::string(time);
    return holder;
}

bool SameFile(int fd, const std::filesystem::path& file) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(file.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

LockAttempt TryLockFile(const std::filesystem::path& file, bool make) {
    LockAttempt attempt;
    // A holder removes the file before it lets the lock go: an open that came just before the
    // removal locks a file that is no longer in the folder, and opens the folder's again.
    for (int tries = 0; tries < 8; ++tries) {
        const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (make ? O_CREAT : 0);
        UniqueFd fd(::open(file.c_str(), flags, 0644));
        if (!fd.Valid()) {
            if (errno != ENOENT || make) {
                attempt.error = ErrorText(errno);
            }
            return attempt;
        }
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (::fcntl(fd.Get(), F_OFD_SETLK, &whole) != 0) {
            if (errno == EAGAIN || errno == EACCES) {
                attempt.holder = ReadHolder(fd.Get());
            } else {
                attempt.error = ErrorText(errno);
            }
            return attempt;
        }
        if (!SameFile(fd.Get(), file)) {
            std::error_code ec;
            if (!make && !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
                return attempt;
            }
            continue;
        }
        const std::string note = HolderNote();
        if (::ftruncate(fd.Get(), 0) == 0) {
            // Only a message's detail: a note cut short is read as none.
            [[maybe_unused]] const ssize_t written =
                ::pwrite(fd.Get(), note.data(), note.size(), 0);
        }
        attempt.lock = {file, std::move(fd)};
        return attempt;
    }
    attempt.error = "it was replaced each time it was locked";
    return attempt;
}

void ReleaseFileLock(FileLock& lock) {
    if (!lock.Held()) {
        return;
    }
    // Removed while still held: a start that opens it from now on finds no file, or a new one.
    // A file another put in its place is theirs.
    if (SameFile(lock.fd.Get(), lock.file)) {
        ::unlink(lock.file.c_str());
    }
    lock.fd.Reset();
}

}  // namespace velundra::platform
