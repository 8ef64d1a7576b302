#pragma once

#include <cstdint>

namespace velundra {

// The percentage (0 ... 100) that the script writes for a 4-bit contrast (0 transparent,
// 15 opaque). With flag 0 the contrast is first raised by the option HighContrast and
// capped at 15, and the caller's contrast takes that value; with any other flag it is taken
// as it is, and a contrast outside 0 ... 15 gives 0.
std::int16_t ConvertContrast(std::int16_t& contrast, std::int16_t flag);

}  // namespace velundra
