#pragma once

// File systems of a kind the machine's own folders may not be (one that clones, one whose
// disk can be cut off), made in an image file and mounted through a loop device. Mounting
// needs root; where the machine cannot (no root, no mkfs for the kind, no loop device, no
// such file system in the kernel) the test is skipped with the reason these helpers give.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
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

}  // namespace velundra::testing
