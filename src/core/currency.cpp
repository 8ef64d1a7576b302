/*
 * Converts the four-decimal fixed-point value from doubles and to whole numbers.
 */
#include "core/currency.h"

#include <cmath>

namespace velundra {

Currency Currency::FromDouble(double v) {
    return Currency{static_cast<std::int64_t>(std::nearbyint(v * kScale))};
}

std::int64_t Currency::Round() const {
    std::int64_t whole = raw / kScale;
    std::int64_t rest = raw % kScale;
    // The whole part is floored first: raw -25000 (-2.5) gives whole -3 and rest 5000, then
    // ties-to-even makes it -2.
    if (rest < 0) {
        rest += kScale;
        --whole;
    }
    if (rest > kScale / 2 || (rest == kScale / 2 && (whole & 1) != 0)) {
        ++whole;
    }
    return whole;
}

}  // namespace velundra
