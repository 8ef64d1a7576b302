#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velundra::locator {

// The strings of an executable's version block, by these keys; an element holds the key,
// ": " and the value, or the bare key when the block lacks it. Element 2 is FileVersion.
inline constexpr std::array<std::string_view, 12> kVersionKeys = {
    "CompanyName",      "FileDescription", "FileVersion",    "InternalName",
    "LegalCopyright",   "OriginalFilename", "ProductName",   "ProductVersion",
    "Comments",         "LegalTrademarks", "PrivateBuild",   "SpecialBuild"};
inline constexpr std::size_t kFileVersionEntry = 2;
using VersionList = std::array<std::string, 12>;

// The version list of a file; nothing when it has no readable version block.
std::optional<VersionList> ReadVersionStrings(const std::filesystem::path& path);
// The same from a version block: each key's first occurrence in the block read as UTF-16.
VersionList VersionStringsOf(std::span<const std::uint8_t> block);

// The three versions the main program knows, newest last.
inline constexpr std::array<std::string_view, 3> kVersions = {"2.6", "2.7", "3.0"};

// Whether a FileVersion entry is of version ("2.6"): a value that begins with digits is
// read as numbers, and its first two must be the version's ("3.0.2.6" is 3.0, "2.60" is no
// 2.6); any other value is of every version it contains as text.
bool VersionMatches(const std::string& fileVersionEntry, std::string_view version);

// The recorded executables of the three versions, as Windows paths.
struct VersionPaths {
    std::string Path26;
    std::string Path27;
    std::string Path30;
    std::string& Of(std::string_view version);
};

// Sorts the hits by their file versions into paths (a later hit of a version replaces an
// earlier one; a hit of no known version, or without version data, is passed over). True
// when at least one hit was sorted.
bool SortHits(const std::vector<std::string>& hits, VersionPaths& paths);

// "3.0", "2.7" or "2.6": the newest version with a path; empty when none has one.
std::string ActiveVersion(const VersionPaths& paths);

// Writes "2.6", "2.7", "3.0" and "Active" under the local machine's key
// Software\Sonic\Scenarist\Automate (the launcher's registry, or our own store without a
// launcher). True when every value was stored.
bool WriteAutomateKey(const VersionPaths& paths);

// The path as a Windows program under the launcher sees it: on the drive of wine's prefix
// that leads to it ("C:\Program Files\..."), else on wine's drive of the root (Z:\...).
std::string WindowsPathOf(const std::filesystem::path& nativePath);

}  // namespace velundra::locator
