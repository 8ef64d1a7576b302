#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace velundra::platform {

// A folder held open by its descriptor, so that what is done in it stays in it whatever
// becomes of its path meanwhile, and the program's own folders below it reached without
// following a link. A link that someone (a person, another program) put in place of one of
// them is never followed out of them: it is refused, named, or removed as the link it is.
class HeldFolder {
public:
    // The folder at `path`, the links on the way followed: a folder the user named (the
    // working folder). Throws std::system_error naming it.
    static HeldFolder Open(const std::filesystem::path& path);

    // The folder `relative` below this one ("BACKUP/MY_DISC 2026-12-14 23-30-48"), no part of
    // it reached through a link; none when a part is missing. A part that is a link or no
    // folder throws std::system_error naming it ("is a link, not a folder").
    std::optional<HeldFolder> Find(const std::filesystem::path& relative) const;
    // The same, the parts that are missing made, each one's folder synced.
    HeldFolder Make(const std::filesystem::path& relative) const;

    enum class Kind { Missing, File, Folder, Link, Other };
    // What the entry `name` is, a link not followed.
    Kind KindOf(const std::string& name) const;

    struct Entry {
        std::string name;
        Kind kind;
    };
    // Its entries, never "." or "..". Throws std::system_error when it cannot be listed.
    std::vector<Entry> Entries() const;

    // Removes the entry `name` itself, a file or a link (never what a link leads to); false
    // when there was none. A folder is not removed (false). Throws std::system_error naming
    // it when it cannot be removed. The folder is not synced: Sync() makes the removals last.
    bool Remove(const std::string& name) const;
    // Removes the folder `name` when it is an empty folder, not a link; false otherwise. Not
    // synced either.
    bool RemoveEmptyFolder(const std::string& name) const;

    void Sync() const;

    int Fd() const { return fd_.Get(); }
    // The path it was reached by, for messages.
    const std::filesystem::path& Path() const { return path_; }

private:
    HeldFolder(UniqueFd fd, std::filesystem::path path)
        : fd_(std::move(fd)), path_(std::move(path)) {}
    std::optional<HeldFolder> Walk(const std::filesystem::path& relative, bool make) const;

    UniqueFd fd_;
    std::filesystem::path path_;
};

// Where a file is, for the calls that read, write or replace it: a path, its links followed
// (a file of a folder the user named), or a name in a held folder, never reached through a
// link. The held folder must outlive the place.
struct FilePlace {
    FilePlace(const std::filesystem::path& path);  // NOLINT(google-explicit-constructor)
    FilePlace(const std::string& path) : FilePlace(std::filesystem::path(path)) {}  // NOLINT
    FilePlace(const char* path) : FilePlace(std::filesystem::path(path)) {}         // NOLINT
    FilePlace(const HeldFolder& folder, std::string name);

    // The place of the name with `end` added, beside this one ("X.partial").
    FilePlace With(std::string_view end) const;
    // O_NOFOLLOW for a name in a held folder, else 0: the flags its opens add.
    int NoFollow() const;
    // AT_SYMLINK_NOFOLLOW for a name in a held folder, else 0: the flags its fstatat takes.
    int StatFlags() const;
    // Syncs the folder that holds it.
    void SyncFolder() const;

    int dir;                      // AT_FDCWD for a path
    std::string name;             // the path, or the name in the held folder
    std::filesystem::path shown;  // the path, for messages
    bool held;
};

}  // namespace velundra::platform
