#pragma once

#include <filesystem>
#include <string_view>

namespace velundra::platform {

// Replaces the file's contents as one step: the bytes go to a temporary file beside it,
// which is flushed to disk and renamed over the old file, so a crash leaves either the old
// or the new contents, never half of them. Throws std::system_error on failure.
void WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace velundra::platform
