/*
 * Replaces a file in a held folder through a temporary file beside it. The bytes are written in
 * full and the file is given mode 0644. It is then flushed as asked, closed, and renamed over the
 * name with renameat through the same folder descriptor. Every failure after the temporary exists
 * removes it and throws std::system_error with the errno of the step that failed.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <system_error>

#include "platform/durable.h"

namespace velundra::platform {
namespace {

// A new file beside `file` under its name and ".tmp-" with six letters or digits, as mkstemp
// makes one, in the folder that holds the place. Its descriptor, or -1 with errno set.
int MakeTemporary(const FilePlace& file, std::string& temp) {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    // sizeof counts the terminating NUL, so sizeof - 2 is the last letter's index: 62 letters,
    // indices 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = file.name + ".tmp-";
        for (int k = 0; k < 6; ++k) {
            temp += kLetters[pick(random)];
        }
        const int fd =
            ::openat(file.dir, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL makes a taken name fail with EEXIST, the only error that draws another name;
        // after 100 taken names the call gives up.
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

void WriteFileAtomically(const FilePlace& place, std::string_view bytes, Flush flush) {
    const std::filesystem::path& file = place.shown;
    std::string temp;
    int fd = MakeTemporary(place, temp);
    if (fd < 0) {
        throw std::system_error(errno, std::generic_category(),
                                "cannot create a temporary file beside " + file.string());
    }
    // The temporary's path as handed to WriteOut and SyncData: for /x/a.ifo and temporary
    // a.ifo.tmp-Ab3xY9 it is /x/a.ifo.tmp-Ab3xY9.
    const std::filesystem::path shownTemp = file.string() + temp.substr(place.name.size());
    auto fail = [&](const char* what) {
        // errno is saved first because close and unlinkat can change it.
        int err = errno;
        ::close(fd);
        ::unlinkat(place.dir, temp.c_str(), 0);
        throw std::system_error(err, std::generic_category(), what + (" " + file.string()));
    };
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // write may take fewer bytes than asked, and the loop goes on from where it stopped; empty
        // bytes give an empty file.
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
                WriteOut(fd, shownTemp);
            } else {
                SyncData(fd, shownTemp);
            }
        } catch (const std::system_error& e) {
            errno = e.code().value();
            fail("cannot write out");
        }
    }
    // This does not go through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlinkat(place.dir, temp.c_str(), 0);
        throw std::system_error(err, std::generic_category(), "cannot close " + file.string());
    }
    if (::renameat(place.dir, temp.c_str(), place.dir, place.name.c_str()) != 0) {
        int err = errno;
        ::unlinkat(place.dir, temp.c_str(), 0);
        throw std::system_error(err, std::generic_category(), "cannot replace " + file.string());
    }
    if (flush == Flush::Durable) {
        place.SyncFolder();
    }
}

}  // namespace velundra::platform
