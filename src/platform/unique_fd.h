#pragma once

#include <dirent.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace velundra::platform {

// A file descriptor that is closed when its owner goes, also when an exception passes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Gives the descriptor up, to be closed by the caller (who then sees close's result).
    int Release() noexcept { return std::exchange(fd_, -1); }
    void Reset() noexcept {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_{-1};
};

struct DirCloser {
    void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};
// An open folder listing, closed when its owner goes.
using UniqueDir = std::unique_ptr<DIR, DirCloser>;

}  // namespace velundra::platform
