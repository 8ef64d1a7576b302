#include "platform/write_access.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/unique_fd.h"

namespace velundra::platform {
namespace {

std::string ErrorText(int error) {
    return std::generic_category().message(error);
}

// Why the file's marks keep it as it is: immutable, or append-only (which for a folder keeps
// every name in it); empty without such a mark, or on a file system that has none (FAT, most
// network ones).
std::string Marks(int fd) {
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        return {};
    }
    if ((flags & FS_IMMUTABLE_FL) != 0) {
        return "it is marked immutable (" + ErrorText(EPERM) + ")";
    }
    if ((flags & FS_APPEND_FL) != 0) {
        return "it is marked append-only (" + ErrorText(EPERM) + ")";
    }
    return {};
}

}  // namespace

std::string WhyFolderTakesNoFile(const std::filesystem::path& folder) {
    // An append-only folder would take the new file but never give it up again.
    if (const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        fd.Valid()) {
        if (std::string marked = Marks(fd.Get()); !marked.empty()) {
            return marked;
        }
    }
    // An unnamed file tests the folder without a name ever appearing in the user's source:
    // a kill during the check leaves nothing behind.
    if (const UniqueFd unnamed(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
        unnamed.Valid()) {
        return {};
    }
    // EOPNOTSUPP: a file system without unnamed files; EISDIR: a kernel that predates them.
    if (errno != EOPNOTSUPP && errno != EISDIR) {
        return ErrorText(errno);
    }
    return WhyFolderTakesNoNamedFile(folder);
}

std::string WhyFolderTakesNoNamedFile(const std::filesystem::path& folder) {
    const std::string pattern = (folder / ".velundra-write-probe-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        return ErrorText(errno);
    }
    ::close(fd);
    if (::unlink(name.data()) != 0) {
        return "a file made in it cannot be removed again (" + ErrorText(errno) + "): " +
               std::string(name.data());
    }
    return {};
}

std::string WhyFileCannotBeReplaced(const std::filesystem::path& file) {
    struct stat own {};
    if (::lstat(file.c_str(), &own) != 0) {
        return errno == ENOENT ? std::string() : ErrorText(errno);
    }
    if (S_ISDIR(own.st_mode)) {
        return "it is a folder (" + ErrorText(EISDIR) + ")";
    }
    if (S_ISLNK(own.st_mode)) {
        return {};  // the rename replaces the link, whatever it points to
    }
    // Its original is copied before it is replaced.
    const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.Valid()) {
        return "it cannot be read (" + ErrorText(errno) + ")";
    }
    if (std::string marked = Marks(fd.Get()); !marked.empty()) {
        return marked;
    }
    // In a sticky folder only the file's owner, the folder's owner or a privileged user may
    // replace it.
    struct stat parent {};
    const uid_t user = ::geteuid();
    if (::stat(file.parent_path().c_str(), &parent) == 0 && (parent.st_mode & S_ISVTX) != 0 &&
        user != 0 && own.st_uid != user && parent.st_uid != user) {
        return "another user owns it, in a folder whose sticky bit keeps others from replacing "
               "it (" + ErrorText(EPERM) + ")";
    }
    return {};
}

}  // namespace velundra::platform
