/*
 * Does file system work relative to an open folder descriptor rather than a path, so a later
 * change to the path does not redirect it. Walk goes down a relative path one part at a time. It
 * opens each part with openat and O_NOFOLLOW from the previous part's descriptor, and can make the
 * part first; Find and Make are its two uses. KindOf, Entries, Remove and RemoveEmptyFolder act on
 * names inside the held descriptor without following links. FilePlace pairs such a descriptor, or
 * AT_FDCWD for a plain path, with a name, and gives the no-follow flags its callers add.
 */
#include "platform/held_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/durable.h"

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;

// Every failure becomes a std::system_error whose text is the path followed by what went wrong,
// e.g. "/x/out cannot be opened".
[[noreturn]] void Fail(int error, const fs::path& path, const std::string& what) {
    throw std::system_error(error, std::generic_category(), path.string() + " " + what);
}

// Only a mode from a stat that did not follow links can report Link.
HeldFolder::Kind KindOfMode(mode_t mode) {
    if (S_ISLNK(mode)) {
        return HeldFolder::Kind::Link;
    }
    if (S_ISDIR(mode)) {
        return HeldFolder::Kind::Folder;
    }
    return S_ISREG(mode) ? HeldFolder::Kind::File : HeldFolder::Kind::Other;
}

void SyncHeld(int fd, const fs::path& folder) {
    // EINVAL: a file system that keeps no folder to flush.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        Fail(errno, folder, "cannot be flushed");
    }
}

}  // namespace

HeldFolder HeldFolder::Open(const fs::path& path) {
    // O_DIRECTORY makes anything but a folder fail. Links on the way are followed here, unlike in
    // Walk.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.Valid()) {
        Fail(errno, path, "cannot be opened");
    }
    return HeldFolder(std::move(fd), path);
}

std::optional<HeldFolder> HeldFolder::Walk(const fs::path& relative, bool make) const {
    // at stays invalid until the first part is opened, so the first part is looked up from fd_ and
    // each later one from the part before it.
    UniqueFd at;
    fs::path path = path_;
    for (const fs::path& part : relative) {
        const std::string name = part.string();
        // Only plain names pass. An absolute path yields "/" as its first part, ".." could climb
        // out of the held folder, and a trailing separator yields an empty last part. So "a/../b"
        // and "BACKUP/" both throw EINVAL.
        if (name.empty() || name == "." || name == ".." || name == "/") {
            Fail(EINVAL, path_ / relative, "is no folder below " + path_.string());
        }
        const int parent = at.Valid() ? at.Get() : fd_.Get();
        path /= name;
        // EEXIST from mkdirat is not an error: the existing entry is then opened below, and that
        // open fails if the entry is a link or a file.
        if (make && ::mkdirat(parent, name.c_str(), 0777) == 0) {
            // A folder made is lost with its own name at a power cut unless its parent's
            // entry is on the disk.
            SyncHeld(parent, path.parent_path());
        } else if (make && errno != EEXIST) {
            Fail(errno, path, "cannot be made");
        }
        UniqueFd next(
            ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.Valid()) {
            const int error = errno;
            // A missing part gives none rather than an error. With make, this happens only when
            // the entry vanished between mkdirat and openat.
            if (error == ENOENT) {
                return std::nullopt;
            }
            struct stat st {};
            // The failed open's error need not say that the entry is a link, so the entry is
            // looked at again without following it, and a link is named as such.
            if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISLNK(st.st_mode)) {
                Fail(ELOOP, path, "is a link, not a folder: nothing is done through it");
            }
            Fail(error, path, error == ENOTDIR ? "is no folder" : "cannot be opened");
        }
        at = std::move(next);
    }
    // An empty relative path walks no parts. Duplicating fd_ gives the result a descriptor of its
    // own for the same folder, since the result closes it independently.
    if (!at.Valid()) {
        at = UniqueFd(::fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0));
        if (!at.Valid()) {
            Fail(errno, path_, "cannot be opened");
        }
    }
    return HeldFolder(std::move(at), std::move(path));
}

std::optional<HeldFolder> HeldFolder::Find(const fs::path& relative) const {
    return Walk(relative, false);
}

HeldFolder HeldFolder::Make(const fs::path& relative) const {
    std::optional<HeldFolder> made = Walk(relative, true);
    if (!made) {
        // Taken away as it was made.
        Fail(ENOENT, path_ / relative, "cannot be made");
    }
    return std::move(*made);
}

HeldFolder::Kind HeldFolder::KindOf(const std::string& name) const {
    struct stat st {};
    // A link reports as Link here even when it leads to a folder.
    if (::fstatat(fd_.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) {
            return Kind::Missing;
        }
        Fail(errno, path_ / name, "cannot be looked at");
    }
    return KindOfMode(st.st_mode);
}

std::vector<HeldFolder::Entry> HeldFolder::Entries() const {
    // A description of its own: the listing's position is not shared with the held one.
    const int fd = ::openat(fd_.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        Fail(errno, path_, "cannot be listed");
    }
    const UniqueDir listing(::fdopendir(fd));
    // fdopendir takes over fd only on success; on failure fd is closed by hand, with errno saved
    // first because close may change it.
    if (!listing) {
        const int error = errno;
        ::close(fd);
        Fail(error, path_, "cannot be listed");
    }
    std::vector<Entry> entries;
    while (const dirent* e = ::readdir(listing.get())) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") {
            // Each entry costs a further fstatat. An entry removed between readdir and KindOf is
            // listed as Missing.
            entries.push_back({name, KindOf(name)});
        }
    }
    return entries;
}

bool HeldFolder::Remove(const std::string& name) const {
    // A link to a folder reports as Link, not Folder, so it passes this check and the link alone
    // is removed.
    if (KindOf(name) == Kind::Folder) {
        return false;
    }
    // unlinkat removes the entry itself: a link goes, what it leads to stays.
    if (::unlinkat(fd_.Get(), name.c_str(), 0) != 0) {
        // A name that KindOf found Missing ends here too and gives false.
        if (errno == ENOENT) {
            return false;
        }
        Fail(errno, path_ / name, "cannot be removed");
    }
    return true;
}

bool HeldFolder::RemoveEmptyFolder(const std::string& name) const {
    // AT_REMOVEDIR refuses a link (ENOTDIR) and a folder that holds anything.
    return ::unlinkat(fd_.Get(), name.c_str(), AT_REMOVEDIR) == 0;
}

void HeldFolder::Sync() const {
    SyncHeld(fd_.Get(), path_);
}

FilePlace::FilePlace(const fs::path& path)
    : dir(AT_FDCWD), name(path.string()), shown(path), held(false) {}

FilePlace::FilePlace(const HeldFolder& folder, std::string leaf)
    : dir(folder.Fd()), name(std::move(leaf)), shown(folder.Path() / name), held(true) {}

FilePlace FilePlace::With(std::string_view end) const {
    FilePlace place = *this;
    // The call's name and the shown path grow by the same text, so "X" with ".partial" becomes
    // "X.partial" in the same folder.
    place.name += end;
    place.shown += end;
    return place;
}

int FilePlace::NoFollow() const {
    // A plain path follows links, because the user named it; a name in a held folder must not.
    return held ? O_NOFOLLOW : 0;
}

int FilePlace::StatFlags() const {
    return held ? AT_SYMLINK_NOFOLLOW : 0;
}

void FilePlace::SyncFolder() const {
    if (held) {
        // dir is the held folder's own descriptor, so the folder that holds the name is synced
        // directly.
        SyncHeld(dir, shown.parent_path());
    } else {
        // A bare name has no parent path: "out.iso" syncs ".", the working folder.
        platform::SyncFolder(shown.has_parent_path() ? shown.parent_path() : fs::path("."));
    }
}

}  // namespace velundra::platform
