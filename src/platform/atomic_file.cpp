#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace velundra::platform {

namespace {

// The temporary file's bytes written out as `flush` says; false with errno set when not.
bool WriteOut(int fd, Flush flush) {
    if (flush == Flush::ToDisk) {
        if (::sync_file_range(fd, 0, 0,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                  SYNC_FILE_RANGE_WAIT_AFTER) == 0) {
            return true;
        }
        if (errno == EIO || errno == ENOSPC || errno == EDQUOT) {
            return false;
        }
        // A file system without the call: the whole flush does it.
    }
    return ::fsync(fd) == 0;
}

}  // namespace

void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, Flush flush) {
    std::string temp = file.string() + ".tmp-XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot create a temporary file beside " + file.string());
    }
    auto fail = [&](const char* what) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        throw std::system_error(err, std::generic_category(), what + (" " + file.string()));
    };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("cannot write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fchmod(fd, 0644) != 0 || !WriteOut(fd, flush)) {
        fail("cannot flush");
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::system_error(err, std::generic_category(), "cannot close " + file.string());
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        throw std::system_error(err, std::generic_category(), "cannot replace " + file.string());
    }
}

}  // namespace velundra::platform
