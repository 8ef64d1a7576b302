/*
 * Turns a 4-bit contrast into the percentage the script writes. With flag 0 the contrast is first
 * multiplied by the Boost factor for the HighContrast level, floored, capped at 15 and written
 * back to the caller; the percentage then comes from kPercent.
 */
#include "scenarist/contrast.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include "core/error_numbers.h"
#include "core/settings.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// contrast x 100 / 15, to the nearest whole percent.
constexpr std::array<std::int16_t, 16> kPercent = {0,  7,  13, 20, 27, 33, 40, 47,
                                                   53, 60, 67, 73, 80, 87, 93, 100};

// Levels outside 1 ... 5 give factor 1, so the contrast stays as it is; ConvertContrast turns
// level 6 into 15 without calling this.
double Boost(std::int16_t level) {
    switch (level) {
        case 1:
            return 1.15;
        case 2:
            return 1.25;
        case 3:
            return 1.35;
        case 4:
            return 1.5;
        case 5:
            return 1.75;
        default:
            return 1;
    }
}

}  // namespace

// Errors go to the caller's handler: there is nothing here to trace.
std::int16_t ConvertContrast(std::int16_t& contrast, std::int16_t flag) {
    if (flag == 0) {
        const std::int16_t level = Options().HighContrast;
        const std::int32_t boosted =
            level == 6 ? 15 : static_cast<std::int32_t>(std::floor(contrast * Boost(level)));
        if (boosted < std::numeric_limits<std::int16_t>::min()) {
            throw VError(kErrOverflow, "Overflow: contrast " + std::to_string(boosted));
        }
        contrast = static_cast<std::int16_t>(std::min<std::int32_t>(boosted, 15));
    }
    return contrast >= 0 && contrast <= 15 ? kPercent[static_cast<std::size_t>(contrast)] : 0;
}

}  // namespace velundra
