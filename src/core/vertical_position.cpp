/*
 * Converts a vertical pixel position between the two frame heights when the run converts the
 * standard. The result is rounded half to even, and any result outside 16 bits raises an overflow
 * error.
 */
#include "core/vertical_position.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/error_numbers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// 576 / 480: one frame height onto the other.
constexpr double kFactor = 1.2;

// Halves to the even neighbour, whatever rounding mode the floating-point unit is left in.
double RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5) {
        return below + 1;
    }
    if (fraction < 0.5) {
        return below;
    }
    // At exactly one half, an even floor stays and an odd floor goes up: 2.5 gives 2, 3.5 gives 4
    // and -2.5 gives -2.
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

}  // namespace

std::int16_t ScaleVerticalPosition(std::int16_t position) {
    if (!ConvertsStandard()) {
        return position;
    }
    // From PAL, 100 becomes 83.33 and rounds to 83. Otherwise 100 becomes 120.
    const double scaled = DiscFrameRate == 25 ? position / kFactor : position * kFactor;
    const double rounded = RoundHalfEven(scaled);
    // The range is checked on the double before the cast, since a double outside int16 cannot be
    // converted; 30000 × 1.2 = 36000 raises the error.
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max()) {
        throw VError(kErrOverflow, "Overflow: vertical position " + std::to_string(position));
    }
    return static_cast<std::int16_t>(rounded);
}

}  // namespace velundra
