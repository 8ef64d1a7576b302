#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/durable.h"

namespace velundra::platform {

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
    if (::fchmod(fd, 0644) != 0) {
        fail("cannot set the permissions of");
    }
    if (flush != Flush::None) {
        try {
            if (flush == Flush::ToDisk) {
                WriteOut(fd, temp);
            } else {
                SyncData(fd, temp);
            }
        } catch (const std::system_error& e) {
            errno = e.code().value();
            fail("cannot write out");
        }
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
    if (flush == Flush::Durable) {
        SyncFolder(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."));
    }
}

}  // namespace velundra::platform
