#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/held_folder.h"

namespace velundra {

// What a record of a user's file names it by: its length and the SHA-256 of its bytes, so
// that a later start can tell the file it wrote from another one of the same name.
struct FileDigest {
    std::uint64_t size{0};
    std::string sha256;  // 64 lower-case hex digits

    bool operator==(const FileDigest&) const = default;
};

FileDigest DigestOfBytes(std::string_view bytes);

// The digest of a file's bytes; none when there is no file of that name (or a folder is
// there). A file that is there but cannot be read throws std::system_error naming it.
// Reads the whole file: on the window's thread, through DoLettingEventsRun. A name in a held
// folder is not read through a link.
std::optional<FileDigest> DigestOfFile(const platform::FilePlace& file);

// Whether `part` holds the first bytes of `whole` (no more of them than `whole` has), as a
// copy cut short does; false when either cannot be read.
bool HoldsStartOf(const std::filesystem::path& part, const std::filesystem::path& whole);

}  // namespace velundra
