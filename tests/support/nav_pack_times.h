#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "formats/nav_pack.h"

namespace velundra::testing {

// The navigation pack with its VOBU's start and end, in seconds from its VOB id's start; the
// VOB id's time stamps start at `origin` seconds, by default 0.54 s, as dvdauthor's do.
inline std::vector<std::uint8_t> WithVobuTimes(std::vector<std::uint8_t> pack, double from,
                                               double to, double origin = 0.54) {
    const auto put = [&](std::size_t at, double seconds) {
        const auto ptm = static_cast<std::uint32_t>(std::lround((origin + seconds) * 90000));
        for (std::size_t k = 0; k < 4; ++k) {
            pack[at + k] = static_cast<std::uint8_t>(ptm >> (24 - 8 * k));
        }
    };
    put(navpack::kVobuStartPtm, from);
    put(navpack::kVobuEndPtm, to);
    return pack;
}

}  // namespace velundra::testing
