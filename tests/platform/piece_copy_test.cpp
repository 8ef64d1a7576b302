#include "platform/piece_copy.h"

#include <dlfcn.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "support/test_env.h"

namespace {

// While set, copy_file_range answers 0 before the source's end, as some file systems do for
// files they cannot copy in the kernel (procfs and sysfs did so until the kernel refused
// copies across file systems; a FUSE file system may still). No file system this test can
// count on answers so, so the C library's call is stood in for here.
std::atomic<bool> g_kernelCopiesNothing{false};

}  // namespace

extern "C" ssize_t copy_file_range(int in, off64_t* inOffset, int out, off64_t* outOffset,
                                   size_t length, unsigned int flags) {
    if (g_kernelCopiesNothing) {
        return 0;
    }
    using Call = ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int);
    static const auto real = reinterpret_cast<Call>(::dlsym(RTLD_NEXT, "copy_file_range"));
    return real(in, inOffset, out, outOffset, length, flags);
}

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

constexpr std::uint64_t kPiece = 4096;

// Bytes that differ from piece to piece, so that a piece copied twice or left out shows.
std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<char>((k * 7 + k / kPiece) % 251);
    }
    return bytes;
}

void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A source and an empty target folder, beside a sentinel folder that must survive.
class PieceCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(target.parent_path());
        fs::create_directories(sentinel);
        Write(sentinel / "keep", "keep");
    }
    void TearDown() override { EXPECT_EQ(ReadFile(sentinel / "keep"), "keep"); }

    TempDir dir;
    fs::path source{dir / "VTS_01_1.VOB"};
    fs::path target{dir / "out" / "VTS_01_1.VOB"};
    fs::path sentinel{dir / "sentinel"};
};

TEST_F(PieceCopyTest, TheCopyEqualsTheSourceAndTakesTheTargetsNameOnlyWhenWhole) {
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{kPiece - 1},
                                   std::size_t{kPiece}, std::size_t{3 * kPiece + 5}}) {
        SCOPED_TRACE(size);
        fs::remove(target);
        const std::string bytes = Pattern(size);
        Write(source, bytes);
        // Before each piece the target's name is still free and the partial file holds
        // exactly the pieces before it.
        std::vector<std::uint64_t> seen;
        const CopyEnd end = CopyInPieces(
            source, target,
            [&](std::uint64_t copied, std::uint64_t total) {
                EXPECT_EQ(total, size);
                EXPECT_FALSE(fs::exists(target));
                if (copied > 0) {
                    EXPECT_EQ(ReadFile(target.string() + ".partial"), bytes.substr(0, copied));
                }
                seen.push_back(copied);
                return false;
            },
            kPiece);
        EXPECT_EQ(end, CopyEnd::Copied);
        EXPECT_EQ(ReadFile(target), bytes);
        EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"VTS_01_1.VOB"});
        std::vector<std::uint64_t> expected;
        for (std::uint64_t at = 0; at < size || at == 0; at += kPiece) {
            expected.push_back(at);
        }
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(PieceCopyTest, TheCopyTakesTheSourcesPermissionsWhateverTheUmask) {
    Write(source, Pattern(10));
    fs::permissions(source, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read |
                                fs::perms::others_write,
                    fs::perm_options::replace);
    const mode_t old = ::umask(022);
    CopyInPieces(source, target, {}, kPiece);
    ::umask(old);
    EXPECT_EQ(fs::status(target).permissions(), fs::status(source).permissions());
}

TEST_F(PieceCopyTest, AStopLeavesNothingUnderEitherName) {
    Write(source, Pattern(5 * kPiece));
    for (const std::uint64_t stopAt : {std::uint64_t{0}, 2 * kPiece}) {
        SCOPED_TRACE(stopAt);
        const CopyEnd end = CopyInPieces(
            source, target, [&](std::uint64_t copied, std::uint64_t) { return copied >= stopAt; },
            kPiece);
        EXPECT_EQ(end, CopyEnd::Stopped);
        EXPECT_FALSE(fs::exists(target));
        EXPECT_TRUE(Names(target.parent_path()).empty());
        EXPECT_EQ(ReadFile(source), Pattern(5 * kPiece));
    }
}

TEST_F(PieceCopyTest, ASourceThatChangesDuringTheCopyIsANamedFailure) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> change;
        const char* says;
    };
    const Case cases[] = {
        {"shrinks", [](const fs::path& s) { fs::resize_file(s, 2 * kPiece + 100); }, "shrank"},
        {"is cut to nothing", [](const fs::path& s) { fs::resize_file(s, 0); }, "shrank"},
        {"vanishes", [](const fs::path& s) { fs::remove(s); }, "vanished"},
        {"is replaced", [](const fs::path& s) {
             Write(s.string() + ".new", Pattern(5 * kPiece));
             fs::rename(s.string() + ".new", s);
         }, "vanished"},
        {"grows", [](const fs::path& s) {
             std::ofstream(s, std::ios::binary | std::ios::app) << "more";
         }, "changed its length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(source, Pattern(5 * kPiece));
        try {
            CopyInPieces(
                source, target,
                [&](std::uint64_t copied, std::uint64_t) {
                    if (copied == 2 * kPiece) {
                        c.change(source);
                    }
                    return false;
                },
                kPiece);
            ADD_FAILURE() << "the copy was taken for whole";
        } catch (const CopyFailed& failed) {
            const std::string what = failed.what();
            EXPECT_NE(what.find(source.string()), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
        EXPECT_TRUE(Names(target.parent_path()).empty());
        fs::remove(source);
    }
}

TEST_F(PieceCopyTest, WhatCannotBeReadOrWrittenIsANamedFailure) {
    Write(source, Pattern(10));
    struct Case {
        fs::path from;
        fs::path to;
        fs::path named;
    };
    const Case cases[] = {
        {dir / "missing.VOB", target, dir / "missing.VOB"},
        {dir.path(), target, dir.path()},  // a folder is no file to copy
        {source, dir / "no folder" / "VTS_01_1.VOB", dir / "no folder" / "VTS_01_1.VOB.partial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.string() + " -> " + c.to.string());
        try {
            CopyInPieces(c.from, c.to, {}, kPiece);
            ADD_FAILURE() << "no failure";
        } catch (const CopyFailed& failed) {
            EXPECT_NE(std::string(failed.what()).find(c.named.string()), std::string::npos)
                << failed.what();
        }
    }
    EXPECT_TRUE(Names(target.parent_path()).empty());
}

// A file stepped aside under the target's ".partial" to make room (longer than the copy) is
// written over from its start and takes the target's name; a copy over it that fails leaves
// it there, holding what was copied, for nothing else says the target was being replaced.
TEST_F(PieceCopyTest, ACopyOverThePartialWritesItInPlaceAndNeverRemovesIt) {
    const fs::path partial = target.string() + ".partial";
    Write(source, Pattern(3 * kPiece));
    Write(partial, std::string(5 * kPiece, 'r'));
    EXPECT_EQ(CopyOverPartial(source, target, {}, kPiece), CopyEnd::Copied);
    EXPECT_EQ(ReadFile(target), Pattern(3 * kPiece));
    EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"VTS_01_1.VOB"});

    fs::remove(target);
    Write(partial, std::string(5 * kPiece, 'r'));
    EXPECT_THROW(CopyOverPartial(
                     source, target,
                     [&](std::uint64_t copied, std::uint64_t) {
                         if (copied == kPiece) {
                             fs::remove(source);
                         }
                         return false;
                     },
                     kPiece),
                 CopyFailed);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(ReadFile(partial), Pattern(3 * kPiece).substr(0, 2 * kPiece));
}

// A folder held open keeps the copy in it when a link takes its path meanwhile; a link in
// place of a folder below it is refused, naming it, and is never gone through.
TEST_F(PieceCopyTest, ACopyIntoAHeldFolderNeverGoesThroughALink) {
    Write(source, Pattern(kPiece + 1));
    const fs::path elsewhere = dir / "elsewhere";
    fs::create_directories(elsewhere);
    const HeldFolder out = HeldFolder::Open(target.parent_path());
    fs::rename(target.parent_path(), dir / "moved");
    fs::create_directory_symlink(elsewhere, target.parent_path());
    EXPECT_EQ(CopyInPieces(source, FilePlace(out, "VTS_01_1.VOB"), {}, kPiece), CopyEnd::Copied);
    EXPECT_EQ(ReadFile(dir / "moved" / "VTS_01_1.VOB"), Pattern(kPiece + 1));
    EXPECT_TRUE(Names(elsewhere).empty());

    const HeldFolder top = HeldFolder::Open(dir.path());
    try {
        top.Find("out");
        ADD_FAILURE() << "a link was taken for a folder";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(target.parent_path().string() + " is a link"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(top.Remove("out"));
    EXPECT_TRUE(fs::is_directory(elsewhere)) << "the link's folder went with the link";
}

// A copy killed halfway (SIGKILL, a power cut, the program's quick exit) leaves its partial
// file behind, and one that had a disc file's read-only mode could not be written again by
// its owner: the next copy stopped at "cannot be written". The copy runs as a user who is not
// root (root writes read-only files all the same); run as root, the test drops to nobody.
TEST_F(PieceCopyTest, APartialFileLeftReadOnlyByAnInterruptedCopyDoesNotBlockTheNext) {
    const std::string bytes = Pattern(3 * kPiece + 1);
    Write(source, bytes);
    fs::permissions(source, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    const fs::path partial = target.string() + ".partial";
    Write(partial, Pattern(kPiece));
    fs::permissions(partial, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
    const bool root = ::geteuid() == 0;
    constexpr uid_t kNobody = 65534;
    if (root) {
        fs::permissions(dir.path(), fs::perms::others_exec | fs::perms::group_exec,
                        fs::perm_options::add);
        ASSERT_EQ(::chown(target.parent_path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chown(partial.c_str(), kNobody, kNobody), 0);
    }
    // The copy's failure, told by the child through a pipe; the folder is entered before the
    // user changes, whose rights on the folders above it do not matter then.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string failure;
        if (::chdir(dir.path().c_str()) != 0 ||
            (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 ||
                      ::setuid(kNobody) != 0))) {
            failure = "the test could not become nobody";
        } else {
            try {
                CopyInPieces(source.filename(), fs::path("out") / target.filename(), {}, kPiece);
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
        [[maybe_unused]] const ssize_t told = ::write(pipeEnds[1], failure.data(), failure.size());
        ::_exit(failure.empty() ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        failure.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << failure;
    EXPECT_TRUE(ReadFile(target) == bytes) << "the copy is not the source";
    EXPECT_EQ(fs::status(target).permissions(), fs::status(source).permissions());
    EXPECT_EQ(Names(target.parent_path()), std::vector<std::string>{"VTS_01_1.VOB"});
}

// Some file systems answer the kernel's copy with nothing at all: the copy goes on through
// its buffer, once, rather than taking the source for one that shrank.
TEST_F(PieceCopyTest, AKernelCopyThatAnswersNothingAtTheStartHandsOverToTheBuffer) {
    Write(source, Pattern(3 * kPiece + 17));
    g_kernelCopiesNothing = true;
    CopyEnd end = CopyEnd::Stopped;
    std::string failure;
    try {
        end = CopyInPieces(source, target, {}, kPiece);
    } catch (const CopyFailed& e) {
        failure = e.what();
    }
    g_kernelCopiesNothing = false;
    EXPECT_EQ(failure, "");
    EXPECT_EQ(end, CopyEnd::Copied);
    EXPECT_TRUE(ReadFile(target) == Pattern(3 * kPiece + 17)) << "the copy is not the source";
}

// A file system that offers no copy between itself and another (tmpfs to the test folder's):
// the bytes still arrive whole.
TEST_F(PieceCopyTest, AcrossFileSystemsTheCopyIsWholeToo) {
    const fs::path shm = "/dev/shm";
    struct stat here {};
    struct stat there {};
    if (::stat(shm.c_str(), &there) != 0 || ::stat(dir.path().c_str(), &here) != 0 ||
        here.st_dev == there.st_dev) {
        GTEST_SKIP() << "no second file system at " << shm;
    }
    const fs::path remote = shm / ("velundra-copy-" + std::to_string(::getpid()));
    Write(remote, Pattern(3 * kPiece + 17));
    const CopyEnd end = CopyInPieces(remote, target, {}, kPiece);
    const std::string copied = ReadFile(target);
    fs::remove(remote);
    EXPECT_EQ(end, CopyEnd::Copied);
    EXPECT_EQ(copied, Pattern(3 * kPiece + 17));
}

}  // namespace
}  // namespace velundra::platform
