// The lock that keeps a working folder to one job: the kernel's, on an open file, so that it
// goes with its holder however the holder ends, and never with a program the holder started.
#include "platform/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>

#include "platform/process_table.h"
#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;

// A second open of the file is refused while the first holds it, and told who holds it; the
// holder's release takes the file with it, and the next attempt holds it.
TEST(FileLock, OneHolderAtATimeToldByItsProcessAndTime) {
    testing::TempDir dir;
    const fs::path file = dir / "lock";

    LockAttempt nothing = TryLockFile(file, false);
    EXPECT_FALSE(nothing.lock.Held());
    EXPECT_FALSE(nothing.holder);
    EXPECT_EQ(nothing.error, "");
    EXPECT_FALSE(fs::exists(file)) << "an attempt that was not to make the file made it";

    LockAttempt first = TryLockFile(file, true);
    ASSERT_TRUE(first.lock.Held()) << first.error;
    for (const bool make : {false, true}) {
        const LockAttempt second = TryLockFile(file, make);
        EXPECT_FALSE(second.lock.Held());
        ASSERT_TRUE(second.holder);
        EXPECT_EQ(second.holder->processId, ::getpid());
        EXPECT_TRUE(std::regex_match(second.holder->since,
                                     std::regex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:"
                                                "[0-9]{2}")))
            << second.holder->since;
    }

    ReleaseFileLock(first.lock);
    EXPECT_FALSE(first.lock.Held());
    EXPECT_FALSE(fs::exists(file));
    LockAttempt again = TryLockFile(file, true);
    EXPECT_TRUE(again.lock.Held()) << again.error;
}

// A holder that ends without a word (a kill, a power cut) only closes the file: the file
// stays, the lock does not. A program it started meanwhile does not keep it.
TEST(FileLock, TheLockGoesWithItsHoldersFileNotWithItsChildren) {
    testing::TempDir dir;
    const fs::path file = dir / "lock";
    LockAttempt holder = TryLockFile(file, true);
    ASSERT_TRUE(holder.lock.Held()) << holder.error;
    testing::OutsideProcess child({"/bin/sleep", "60"});
    ASSERT_GT(child.pid(), 0);

    holder.lock.fd.Reset();
    ASSERT_TRUE(fs::exists(file));
    const LockAttempt next = TryLockFile(file, false);
    EXPECT_TRUE(next.lock.Held()) << "the lock outlived its holder's file";
    EXPECT_FALSE(next.holder);
}

// What the file holds is the holder's word, read as data: anything but the holder's own note
// names nobody.
TEST(FileLock, ANoteOfAnotherKindNamesNoHolder) {
    testing::TempDir dir;
    const fs::path file = dir / "lock";
    LockAttempt holder = TryLockFile(file, true);
    ASSERT_TRUE(holder.lock.Held()) << holder.error;
    const std::string notes[] = {
        "",
        "12345",
        "12345 2026-01-05 14:03:11",             // no line end: cut short
        "-4 2026-01-05 14:03:11\n",
        "12x45 2026-01-05 14:03:11\n",
        "12345 2026-01-05 14:03:1\n",
        "12345 2026-01-05\x1b[2J14:03\n",        // a terminal's control sequence
        "99999999999999999999 2026-01-05 14:03:11\n",
    };
    for (const std::string& note : notes) {
        SCOPED_TRACE(note);
        ASSERT_EQ(::ftruncate(holder.lock.fd.Get(), 0), 0);
        ASSERT_EQ(::pwrite(holder.lock.fd.Get(), note.data(), note.size(), 0),
                  static_cast<ssize_t>(note.size()));
        const LockAttempt other = TryLockFile(file, false);
        ASSERT_TRUE(other.holder);
        EXPECT_EQ(other.holder->processId, 0);
        EXPECT_EQ(other.holder->since, "");
    }
}

// The note is written into the lock file: a file in its place that is not the folder's own
// (a link, which is not followed, or a hard link, which shares its bytes with a file
// elsewhere) is neither locked nor written, and what it leads to keeps its bytes. A hard link
// once was written through: the file elsewhere held the note afterwards.
TEST(FileLock, AFileInTheLocksPlaceThatIsNotItsOwnIsNeitherLockedNorWritten) {
    const std::string theirs(5000, 'u');
    struct Case {
        const char* name;
        std::function<void(const fs::path& elsewhere, const fs::path& lock)> place;
    };
    const Case cases[] = {
        {"a symbolic link",
         [](const fs::path& elsewhere, const fs::path& lock) {
             fs::create_symlink(elsewhere, lock);
         }},
        {"a hard link",
         [](const fs::path& elsewhere, const fs::path& lock) {
             fs::create_hard_link(elsewhere, lock);
         }},
        {"a FIFO",
         [](const fs::path&, const fs::path& lock) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        for (const bool make : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (make ? ", made when missing" : ""));
            testing::TempDir dir;
            std::ofstream(dir / "elsewhere", std::ios::binary) << theirs;
            c.place(dir / "elsewhere", dir / "lock");
            const LockAttempt attempt = TryLockFile(dir / "lock", make);
            EXPECT_FALSE(attempt.lock.Held());
            EXPECT_NE(attempt.error, "");
            const std::string after = testing::ReadFile(dir / "elsewhere");
            EXPECT_TRUE(after == theirs) << "the file elsewhere holds " << after.size()
                                         << " bytes: " << after.substr(0, 64);
        }
    }
}

// A process forked from the test that acts, tells the test whether that worked, and waits
// until it is ended (with the object at the latest).
class Child {
public:
    explicit Child(const std::function<bool()>& act) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            [[maybe_unused]] const ssize_t told = ::write(ready[1], act() ? "1" : "0", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char answer = 0;
        done_ = pid_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == '1';
        ::close(ready[0]);
    }
    ~Child() { End(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool Done() const { return done_; }
    void End() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_{-1};
    bool done_{false};
};

// The holder writes its note only once it holds the lock: until then the file shows what an
// earlier holder wrote. A note is believed only when its process lives and holds the lock;
// else the holder cannot be told. Such a note once named a job long gone, or one that had let
// the lock go and ran on, while another held the lock.
TEST(FileLock, ANoteOfAProcessThatHoldsNoLockNamesNoHolder) {
    testing::TempDir dir;
    const fs::path file = dir / "lock";
    // An earlier holder: it took the lock, wrote its note and let the lock go, the file left
    // behind; it runs on until it is killed.
    Child earlier([&] {
        LockAttempt taken = TryLockFile(file, true);
        const bool held = taken.lock.Held();
        taken.lock.fd.Reset();
        return held;
    });
    ASSERT_TRUE(earlier.Done());
    const std::string itsNote = testing::ReadFile(file);

    LockAttempt holder = TryLockFile(file, false);
    ASSERT_TRUE(holder.lock.Held()) << holder.error;
    const std::string ownNote = testing::ReadFile(file);
    const auto shows = [&](const std::string& note) {
        ASSERT_EQ(::pwrite(holder.lock.fd.Get(), note.data(), note.size(), 0),
                  static_cast<ssize_t>(note.size()));
        ASSERT_EQ(::ftruncate(holder.lock.fd.Get(), static_cast<off_t>(note.size())), 0);
    };
    const auto named = [&] {
        const LockAttempt other = TryLockFile(file, false);
        EXPECT_FALSE(other.lock.Held());
        return other.holder ? other.holder->processId : -1;
    };

    shows(itsNote);
    EXPECT_EQ(named(), 0) << "named the earlier holder, which runs on without the lock";
    earlier.End();
    EXPECT_EQ(named(), 0) << "named the earlier holder, which has ended";
    shows(ownNote);
    EXPECT_EQ(named(), ::getpid());
}

// A note names its holder only when the process it names is the one that wrote it and holds
// a lock on the file; a note that passes every other test but one names nobody. Each test
// was once left out with every other row still passing.
TEST(FileLock, ANoteThatFailsOneTestOfItsHolderNamesNoHolder) {
    testing::TempDir dir;
    const fs::path file = dir / "lock";
    LockAttempt holder = TryLockFile(file, true);
    ASSERT_TRUE(holder.lock.Held()) << holder.error;

    // Another process with the file open, without a lock on it, until it is killed.
    Child opener([&] {
        // The holder's descriptor came with the fork, and its lock with it.
        ::close(holder.lock.fd.Get());
        return ::open(file.c_str(), O_RDWR | O_CLOEXEC) >= 0;
    });
    ASSERT_TRUE(opener.Done());

    const auto noteOf = [](pid_t pid, unsigned long long start) {
        return std::to_string(pid) + " 2026-01-05 14:03:11 " + std::to_string(start) + "\n";
    };
    const std::optional<ProcInfo> self = ReadStat(::getpid());
    const std::optional<ProcInfo> other = ReadStat(opener.pid());
    ASSERT_TRUE(self && other);
    struct Case {
        const char* name;
        std::string note;
        long named;
    };
    const Case cases[] = {
        {"the holder itself", noteOf(::getpid(), self->startTime), ::getpid()},
        // Its process id, reused by a later process: the note's start is not this one's.
        {"a live process, the lock's holder, with another start",
         noteOf(::getpid(), self->startTime + 1), 0},
        {"a process that has the file open and holds no lock on it",
         noteOf(opener.pid(), other->startTime), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::ftruncate(holder.lock.fd.Get(), 0), 0);
        ASSERT_EQ(::pwrite(holder.lock.fd.Get(), c.note.data(), c.note.size(), 0),
                  static_cast<ssize_t>(c.note.size()));
        const LockAttempt attempt = TryLockFile(file, false);
        EXPECT_FALSE(attempt.lock.Held());
        ASSERT_TRUE(attempt.holder);
        EXPECT_EQ(attempt.holder->processId, c.named);
        EXPECT_EQ(attempt.holder->since, c.named != 0 ? "2026-01-05 14:03:11" : "");
    }
}

}  // namespace
}  // namespace velundra::platform
