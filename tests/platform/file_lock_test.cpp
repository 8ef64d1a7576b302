// The lock that keeps a working folder to one job: the kernel's, on an open file, so that it
// goes with its holder however the holder ends, and never with a program the holder started.
#include "platform/file_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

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

// A link in the lock file's place is not followed: the lock never makes or changes a file
// elsewhere.
TEST(FileLock, ALinkInTheFilesPlaceIsNotFollowed) {
    testing::TempDir dir;
    std::ofstream(dir / "elsewhere") << "the user's";
    fs::create_symlink(dir / "elsewhere", dir / "lock");
    const LockAttempt attempt = TryLockFile(dir / "lock", true);
    EXPECT_FALSE(attempt.lock.Held());
    EXPECT_NE(attempt.error, "");
    EXPECT_EQ(testing::ReadFile(dir / "elsewhere"), "the user's");
}

}  // namespace
}  // namespace velundra::platform
