#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>

namespace velundra::locator {

// The manual entry of the three versions' executables: one path box per version, rows
// 0, 1 and 2 for "2.6", "2.7" and "3.0".
struct ManualEntry {
    std::array<std::string, 3> boxes;

    // Where a picked file went.
    struct Placed {
        int row{0};
        bool otherVersion{false};  // not the row's version: the user is told which box got it
    };
    // Puts a file picked from row index into the box of its version, the row's own first;
    // a file of none of the three versions goes to the 2.6 box. Nothing, and no box
    // changed, for a file without version data.
    std::optional<Placed> PlacePicked(int index, const std::filesystem::path& picked);

    // Writes the boxes as they stand (typed or browsed, possibly empty) and "Active".
    bool Save() const;
};

// The message shown when a file lands in another row than the one browsed from.
inline constexpr const char* kOtherVersionMessage =
    "This isn't the correct version but we filled in the right box";
// The message shown when a picked file has no version data.
inline constexpr const char* kNoVersionMessage =
    "The chosen file has no version information, so no box was filled in";

}  // namespace velundra::locator
