/*
 * Reads the version strings of executables, decides which of the three known versions each one is,
 * and records their Windows paths under the Automate key. ReadVersionStrings turns a version block
 * into a list of key/value strings. VersionMatches tests the FileVersion entry against a version,
 * and SortHits uses it to fill VersionPaths. WriteAutomateKey then stores the paths together with
 * the newest version that has one.
 */
#include "locator/version_sort.h"

#include <algorithm>
#include <cctype>

#include "core/pe_version_data.h"
#include "core/registry.h"
#include "core/saved_settings.h"
#include "platform/text.h"
#include "platform/wine_paths.h"

namespace velundra::locator {
namespace {

namespace fs = std::filesystem;

// Reads byte pairs as little-endian UTF-16; an odd final byte is dropped.
std::u16string AsUtf16(std::span<const std::uint8_t> block) {
    std::u16string text;
    text.reserve(block.size() / 2);
    for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
        text.push_back(static_cast<char16_t>(block[i] | (block[i + 1] << 8)));
    }
    return text;
}

// The leading number of text from at, and where it ends; nothing when no digit is there.
std::optional<unsigned long> NumberAt(const std::string& text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    // More than nine digits are refused, so std::stoul never meets a value too large for unsigned
    // long.
    if (at == start || at - start > 9) {
        return std::nullopt;
    }
    return std::stoul(text.substr(start, at - start));
}

}  // namespace

// The key is found by plain search of the whole text, so its first occurrence counts even inside
// another string. A missing key leaves the bare key in place.
VersionList VersionStringsOf(std::span<const std::uint8_t> block) {
    const std::u16string text = AsUtf16(block);
    VersionList list;
    for (std::size_t k = 0; k < kVersionKeys.size(); ++k) {
        const std::u16string key(kVersionKeys[k].begin(), kVersionKeys[k].end());
        list[k] = std::string(kVersionKeys[k]);
        const std::size_t found = text.find(key);
        if (found == std::u16string::npos) {
            continue;
        }
        // Past the key's NUL, and past the one padding NUL that may align the value.
        std::size_t start = found + key.size() + 1;
        if (start < text.size() && text[start] == u'\0') {
            ++start;
        }
        // A key that ends the block leaves start one past the end; clamping gives an empty value.
        if (start > text.size()) {
            start = text.size();
        }
        // When no NUL follows, find gives npos and the value runs to the end of the text.
        const std::size_t end = std::min(text.find(u'\0', start), text.size());
        list[k] += ": " + platform::FromUtf16(std::u16string_view(text).substr(start, end - start));
    }
    return list;
}

std::optional<VersionList> ReadVersionStrings(const fs::path& path) {
    std::optional<std::vector<std::uint8_t>> block = ReadVersionData(path);
    // An empty block is treated like a missing one, so a file without version data never gets a
    // list of bare keys.
    if (!block || block->empty()) {
        return std::nullopt;
    }
    return VersionStringsOf(*block);
}

// Trace "FileVersion: 3, 0, 2, 6" against "3.0": the value is "3, 0, 2, 6", so major is 3, the ","
// is passed, the space is skipped and minor is 0. The wanted version also gives 3 and 0, so the
// result is true. Against "2.60", minor is 60 and is not 6.
bool VersionMatches(const std::string& fileVersionEntry, std::string_view version) {
    const std::string prefix = std::string(kVersionKeys[kFileVersionEntry]) + ": ";
    if (!fileVersionEntry.starts_with(prefix)) {
        return false;  // the block holds no FileVersion
    }
    std::string value = fileVersionEntry.substr(prefix.size());
    value.erase(0, value.find_first_not_of(" \t"));
    if (value.empty() || !std::isdigit(static_cast<unsigned char>(value.front()))) {
        // Text match: "v2.7 beta" matches "2.7", and a value holding several versions matches each
        // of them.
        return value.find(version) != std::string::npos;
    }
    // "3.0.2.6", and "3, 0, 2, 6" as resource scripts often write it.
    std::size_t at = 0;
    std::optional<unsigned long> major = NumberAt(value, at);
    while (at < value.size() && value[at] == ' ') {
        ++at;
    }
    // A lone number such as "3" has no separator after it and matches nothing.
    if (at >= value.size() || (value[at] != '.' && value[at] != ',')) {
        return false;
    }
    ++at;
    while (at < value.size() && value[at] == ' ') {
        ++at;
    }
    std::optional<unsigned long> minor = NumberAt(value, at);
    std::size_t v = 0;
    const std::string wanted(version);
    std::optional<unsigned long> wantedMajor = NumberAt(wanted, v);
    // Steps over the "." of the wanted version; every entry in kVersions has the form digit, dot,
    // digit.
    ++v;
    std::optional<unsigned long> wantedMinor = NumberAt(wanted, v);
    return major && minor && major == wantedMajor && minor == wantedMinor;
}

std::string& VersionPaths::Of(std::string_view version) {
    // Any string other than "2.6" or "2.7" selects Path30.
    return version == "2.6" ? Path26 : version == "2.7" ? Path27 : Path30;
}

bool SortHits(const std::vector<std::string>& hits, VersionPaths& paths) {
    bool sorted = false;
    for (const std::string& hit : hits) {
        std::optional<VersionList> list = ReadVersionStrings(hit);
        if (!list) {
            continue;
        }
        // The first version in kVersions order that matches takes the hit, so a text value that
        // holds several versions counts as the oldest of them.
        for (std::string_view version : kVersions) {
            if (VersionMatches((*list)[kFileVersionEntry], version)) {
                paths.Of(version) = WindowsPathOf(hit);
                sorted = true;
                break;
            }
        }
    }
    return sorted;
}

std::string ActiveVersion(const VersionPaths& paths) {
    return !paths.Path30.empty()   ? "3.0"
           : !paths.Path27.empty() ? "2.7"
           : !paths.Path26.empty() ? "2.6"
                                   : "";
}

bool WriteAutomateKey(const VersionPaths& paths) {
    // The &= does not short-circuit, so all four values are written even after one write fails.
    // Empty paths are passed on as they stand.
    bool stored = true;
    stored &= savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "2.6", paths.Path26);
    stored &= savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "2.7", paths.Path27);
    stored &= savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "3.0", paths.Path30);
    stored &= savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "Active", ActiveVersion(paths));
    return stored;
}

// Climbs from the file's folder towards the root and prefixes each folder name to rest. The first
// ancestor that WineDriveOf maps to a drive ends the climb: if that maps ".../drive_c" to "C:",
// then ".../drive_c/Program Files/X/Scenarist.exe" becomes "C:\Program Files\X\Scenarist.exe".
std::string WindowsPathOf(const fs::path& nativePath) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(nativePath, ec);
    // If the path cannot be made absolute, it is used as given.
    const fs::path& path = ec ? nativePath : absolute;
    std::string rest = path.filename().string();
    for (fs::path folder = path.parent_path();; folder = folder.parent_path()) {
        if (std::string drive = platform::WineDriveOf(folder); !drive.empty()) {
            std::replace(rest.begin(), rest.end(), '/', '\\');
            return drive + "\\" + rest;
        }
        // The root or an empty parent ends the climb, since parent_path of either gives the same
        // path back.
        if (folder == folder.root_path() || folder.empty()) {
            break;
        }
        rest = folder.filename().string() + "/" + rest;
    }
    std::string whole = path.string();
    std::replace(whole.begin(), whole.end(), '/', '\\');
    return "Z:" + whole;
}

}  // namespace velundra::locator
