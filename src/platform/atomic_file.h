#pragma once

#include <filesystem>
#include <string_view>

#include "platform/held_folder.h"

namespace velundra::platform {

// How far WriteFileAtomically sees the bytes on their way before it renames them in place.
enum class Flush {
    // Not at all: the rename follows the write. What outlives a power cut is flushed where
    // its promise is made: a job's scripts and lists with their stage, before the recovery
    // log's line for it.
    None,
    // Written out to the disk, a write error seen, and only then renamed: the file system's
    // journal takes the disk's cache through its own flush before the rename is recorded.
    // For the rebuilt disc's IFOs, which a resumed job keeps and brings up to date.
    ToDisk,
    // Synced (fdatasync) before the rename and the folder synced after it, so that a power
    // cut finds the old contents or the new ones whatever the file system does with a rename,
    // and the new ones once the call has returned. For the settings, which are written so on
    // a worker thread: the sync can wait seconds for the rest of the file system's data.
    Durable,
};

// Replaces the file's contents as one step: the bytes go to a temporary file beside it,
// which is written out as `flush` says and renamed over the old file, so a crash leaves
// either the old or the new contents, never half of them. Throws std::system_error on
// failure. The file may be a name in a held folder (FilePlace): the temporary file and the
// rename then stay in that folder.
void WriteFileAtomically(const FilePlace& file, std::string_view bytes, Flush flush = Flush::None);

}  // namespace velundra::platform
