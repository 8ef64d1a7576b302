#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The sub-picture units of a test disc's menus as libdvdread reads their packs, decoded as
// far as a rebuilt disc or an authoring script must keep them.
namespace velundra::testing {

struct DiscSubpictureUnit {
    // The VOB ID and cell ID of the navigation pack before the unit's first packet.
    int vobId{0};
    int cellId{0};
    int stream{0};  // 0 to 31
    // The first packet's presentation time stamp, and where that lies after the start of
    // the unit's VOB ID (its first navigation pack's VOBU start), both in 90 kHz units.
    std::uint32_t pts{0};
    std::int64_t intoVob{0};
    // The control sequence: shown from startDelay after pts (forced or not), hidden at
    // stopDelay when there is one, both in 90 kHz units; colours and contrasts E2, E1, P, Bg;
    // the display area's corners (inclusive).
    bool forced{false};
    std::uint32_t startDelay{0};
    std::optional<std::uint32_t> stopDelay;
    std::array<int, 4> colours{};
    std::array<int, 4> contrasts{};
    int x1{0}, y1{0}, x2{0}, y2{0};
    // The whole unit as its packets carry it.
    std::string bytes;
    bool operator==(const DiscSubpictureUnit&) const = default;
};

// Every sub-picture unit of the menus of DiscVTS position v (1 the video manager's menu VOB,
// v title set v - 1's), in file order. Throws when libdvdread cannot open the disc or a unit
// cannot be decoded; a domain without a menu VOB has none.
std::vector<DiscSubpictureUnit> ReadMenuSubpictureUnits(const std::filesystem::path& disc,
                                                        std::int16_t v);

}  // namespace velundra::testing
