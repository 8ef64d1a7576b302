#pragma once

#include <filesystem>
#include <string_view>

namespace velundra::platform {

// How far WriteFileAtomically sees the bytes on their way before it renames them in place.
enum class Flush {
    // Through the disk's own cache (fsync): what must outlive a power cut, such as settings.
    ThroughDiskCache,
    // Written out to the disk, a write error seen, without flushing the disk's cache: that
    // flush waits for everything written before it, gigabytes after a title copy. For the
    // files of a disc being made, which a job makes again rather than trusting after a
    // power cut, as it does the title VOBs and the image beside them.
    ToDisk,
};

// Replaces the file's contents as one step: the bytes go to a temporary file beside it,
// which is written out as `flush` says and renamed over the old file, so a crash leaves
// either the old or the new contents, never half of them. Throws std::system_error on
// failure.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         Flush flush = Flush::ThroughDiskCache);

}  // namespace velundra::platform
