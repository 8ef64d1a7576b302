#include "platform/file_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <string_view>
#include <system_error>

#include "platform/process_table.h"

namespace velundra::platform {
namespace {

constexpr std::size_t kMostNoteBytes = 96;
constexpr std::size_t kTimeLength = 19;  // "2026-01-05 14:03:11"

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

// "<process id> <YYYY-MM-DD HH:MM:SS> <the process's start>": the start (the kernel's clock
// ticks since boot) tells this process from a later one that has its id.
std::string HolderNote() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    const std::optional<ProcInfo> self = ReadStat(::getpid());
    return std::to_string(::getpid()) + " " + time + " " +
           std::to_string(self ? self->startTime : 0) + "\n";
}

template <class Number>
bool WholeNumber(std::string_view text, Number& value) {
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && stop == text.data() + text.size() && !text.empty();
}

// The note as its holder wrote it. What another program or a cut-short write left there is
// not believed: only digits and the time's own characters come through.
struct Note {
    long processId{0};
    std::string since;
    unsigned long long start{0};
};
std::optional<Note> ReadNote(int fd) {
    char bytes[kMostNoteBytes];
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    if (n <= 0) {
        return std::nullopt;
    }
    std::string_view note(bytes, static_cast<std::size_t>(n));
    const std::size_t end = note.find('\n');
    if (end == std::string_view::npos) {
        return std::nullopt;
    }
    note = note.substr(0, end);
    const std::size_t space = note.find(' ');
    if (space == std::string_view::npos || note.size() < space + 1 + kTimeLength + 2 ||
        note[space + 1 + kTimeLength] != ' ') {
        return std::nullopt;
    }
    Note read;
    const std::string_view time = note.substr(space + 1, kTimeLength);
    if (!WholeNumber(note.substr(0, space), read.processId) || read.processId <= 0 ||
        time.find_first_not_of("0123456789-: ") != std::string_view::npos ||
        !WholeNumber(note.substr(space + 2 + kTimeLength), read.start)) {
        return std::nullopt;
    }
    read.since = std::string(time);
    return read;
}

// Whether one of the process's open files is this file, with a lock on it, as the kernel's
// /proc/<pid>/fdinfo shows; nothing where the process's files cannot be looked at.
std::optional<bool> HoldsALockOn(long pid, const struct stat& file) {
    const std::string process = "/proc/" + std::to_string(pid);
    const UniqueDir fds(::opendir((process + "/fdinfo").c_str()));
    if (!fds) {
        return std::nullopt;
    }
    while (const dirent* entry = ::readdir(fds.get())) {
        const std::string fd = entry->d_name;
        struct stat opened {};
        if (fd.starts_with('.') || ::stat((process + "/fd/" + fd).c_str(), &opened) != 0 ||
            opened.st_dev != file.st_dev || opened.st_ino != file.st_ino) {
            continue;
        }
        const std::optional<std::string> info = ReadProcFile(process + "/fdinfo/" + fd);
        if (info && info->find("OFDLCK") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Who holds the lock, as far as the note in the file can be believed. The holder writes its
// note only once it holds the lock: until then the file shows an earlier holder's note (a
// job killed long ago, or one that has let the lock go and runs on), or a note cut short.
// A note is believed only when the process it names lives, is the very process that wrote
// it (the start it names), and, where its open files can be looked at, holds a lock on this
// file; otherwise the holder cannot be told.
LockHolder ReadHolder(int fd) {
    const std::optional<Note> note = ReadNote(fd);
    if (!note) {
        return {};
    }
    const std::optional<ProcInfo> process = ReadStat(static_cast<pid_t>(note->processId));
    struct stat file {};
    if (!process || IsGone(*process) || process->startTime != note->start ||
        ::fstat(fd, &file) != 0 || !HoldsALockOn(note->processId, file).value_or(true)) {
        return {};
    }
    return {note->processId, note->since};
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
        // The note is written into the file: one that shares its bytes with a file elsewhere
        // (a hard link, which O_NOFOLLOW lets through) would change that file.
        struct stat opened {};
        if (::fstat(fd.Get(), &opened) != 0) {
            attempt.error = ErrorText(errno);
            return attempt;
        }
        if (!S_ISREG(opened.st_mode)) {
            attempt.error = "it is no regular file";
            return attempt;
        }
        if (opened.st_nlink > 1) {
            attempt.error = "it shares its bytes with another file (a hard link, " +
                            std::to_string(opened.st_nlink) + " names)";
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
        // Written over the old note, then cut to its length, rather than emptied first. Only a
        // message's detail: a note read half-written, like an earlier holder's, names nobody.
        const std::string note = HolderNote();
        if (::pwrite(fd.Get(), note.data(), note.size(), 0) ==
            static_cast<ssize_t>(note.size())) {
            [[maybe_unused]] const int cut =
                ::ftruncate(fd.Get(), static_cast<off_t>(note.size()));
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
