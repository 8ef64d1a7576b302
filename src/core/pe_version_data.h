#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace velundra {

// The version resource of a Windows executable (PE32 or PE32+), read straight from the
// file: the bytes the platform's version services hand over on Windows. Nothing when the
// file is missing or unreadable, is no PE file, has no version resource, or is damaged on
// the way to it.
std::optional<std::vector<std::uint8_t>> ReadVersionData(const std::filesystem::path& file);

}  // namespace velundra
