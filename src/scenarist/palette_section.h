#pragma once

#include <cstdint>

namespace velundra {

// A colour component kept inside 0 ... 255: 0 below, 255 above, else rounded down.
std::int16_t CheckMaxMin(double& value);

// The 8-bit red, green and blue of a disc palette entry (studio-range YCrCb).
struct Rgb {
    std::int16_t red{0};
    std::int16_t green{0};
    std::int16_t blue{0};
};
Rgb PaletteRgb(std::int16_t y, std::int16_t cr, std::int16_t cb);

}  // namespace velundra
