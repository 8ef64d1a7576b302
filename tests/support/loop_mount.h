#pragma once

// File systems of a kind the machine's own folders may not be (one that clones, one whose
// disk can be cut off), made in an image file and mounted through a loop device, and a
// folder mounted read-only onto itself. Mounting needs root; where the machine cannot (no
// root, no mkfs for the kind, no loop device, no such file system in the kernel) the test is
// skipped with the reason these helpers give.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::testing {

// Makes a file system in a new sparse image file of `bytes` with `mkfs` (its program and
// options; the image's path is added). Why it could not, empty when it is made.
inline std::string MakeFileSystemImage(const std::filesystem::path& image, std::uint64_t bytes,
                                       std::vector<std::string> mkfs) {
    if (::geteuid() != 0) {
        return "mounting a test file system needs root";
    }
    std::ofstream(image).close();
    std::filesystem::resize_file(image, bytes);
    const std::filesystem::path log = image.string() + ".mkfs.log";
    const std::string program = mkfs.front();
    mkfs.push_back(image.string());
    if (RunTool(mkfs, log, true) != 0) {
        return "no file system could be made (" + program + "): " + ReadFile(log);
    }
    return {};
}

// An image mounted at a folder (made when missing) through a loop device for the life of the
// object, with the file system's own mount options when given ("noauto_da_alloc"); unmounted
// at its end, which the test expects to succeed.
class LoopMount {
public:
    LoopMount(std::filesystem::path image, std::filesystem::path folder,
              const std::string& options = {})
        : folder_(std::move(folder)), log_(image.string() + ".mount.log") {
        std::filesystem::create_directories(folder_);
        const std::string all = options.empty() ? "loop" : "loop," + options;
        if (RunTool({"mount", "-o", all, image.string(), folder_.string()}, log_, true) == 0) {
            mounted_ = true;
        } else {
            problem_ = image.filename().string() + " could not be mounted through a loop device: " +
                       ReadFile(log_);
        }
    }
    ~LoopMount() {
        if (mounted_) {
            EXPECT_EQ(RunTool({"umount", folder_.string()}, log_, true), 0) << ReadFile(log_);
        }
    }
    LoopMount(const LoopMount&) = delete;
    LoopMount& operator=(const LoopMount&) = delete;

    bool Mounted() const { return mounted_; }
    // Why it is not mounted; empty when it is.
    const std::string& Problem() const { return problem_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path log_;
    bool mounted_{false};
    std::string problem_;
};

// A folder made read-only where it is, as a disc or a mounted image is: mounted onto itself
// (a bind mount) and that mount made read-only, for the life of the object; the mount tools'
// words go to `log`. Mounting needs root: where the machine cannot, Problem() says why and
// the test is skipped with it.
class ReadOnlyBind {
public:
    ReadOnlyBind(std::filesystem::path folder, std::filesystem::path log)
        : folder_(std::move(folder)), log_(std::move(log)) {
        if (::geteuid() != 0) {
            problem_ = "a read-only mount needs root";
            return;
        }
        if (RunTool({"mount", "--bind", folder_.string(), folder_.string()}, log_, true) != 0) {
            problem_ = folder_.string() + " could not be mounted onto itself: " + ReadFile(log_);
            return;
        }
        mounted_ = true;
        if (RunTool({"mount", "-o", "remount,bind,ro", folder_.string()}, log_, true) != 0) {
            problem_ = folder_.string() + " could not be made read-only: " + ReadFile(log_);
        }
    }
    ~ReadOnlyBind() {
        if (mounted_) {
            EXPECT_EQ(RunTool({"umount", folder_.string()}, log_, true), 0) << ReadFile(log_);
        }
    }
    ReadOnlyBind(const ReadOnlyBind&) = delete;
    ReadOnlyBind& operator=(const ReadOnlyBind&) = delete;

    // Why the folder is not read-only; empty when it is.
    const std::string& Problem() const { return problem_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path log_;
    bool mounted_{false};
    std::string problem_;
};

// What an unrelated program's flush does to an ext4 journal: a new file of its own with its
// data synced, which ext4 commits together with every change of names and sizes still in the
// journal's running transaction, without writing out any other file's data (as its own
// commit does every few seconds).
inline void CommitJournal(const std::filesystem::path& newFile) {
    const int fd = ::open(newFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << newFile;
    EXPECT_EQ(::write(fd, "x", 1), 1);
    EXPECT_EQ(::fdatasync(fd), 0);
    ::close(fd);
}

// A power cut of a disk in an image file that is still mounted: the image copied as it is
// now (what the disk holds at this moment) into `cut`, and that copy mounted at `folder`, as
// the next boot finds it (the journal replayed).
inline void CutAndMount(const std::filesystem::path& image, const std::filesystem::path& cut,
                        const std::filesystem::path& folder, std::optional<LoopMount>& after) {
    EXPECT_EQ(RunTool({"cp", "--sparse=always", image.string(), cut.string()}), 0);
    after.emplace(cut, folder);
}

// A new ext4 file system (the default one) of `bytes` in `image`, mounted at `folder` with
// the file system's own `options` into `disk`. Why it could not be, empty when it is: the
// test skips with it.
inline std::string MountNewExt4(std::optional<LoopMount>& disk, const std::filesystem::path& image,
                                std::uint64_t bytes, const std::filesystem::path& folder,
                                const std::string& options = {}) {
    if (std::string problem = MakeFileSystemImage(image, bytes, {"mkfs.ext4", "-q", "-F"});
        !problem.empty()) {
        return problem;
    }
    disk.emplace(image, folder, options);
    return disk->Problem();
}

}  // namespace velundra::testing
