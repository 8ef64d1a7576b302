#pragma once

#include <cstdint>
#include <string_view>

#include "core/currency.h"

namespace velundra::muxman {

// The bytes a VOB takes once its streams are multiplexed into 2048-byte sectors: every 2012
// bytes of payload fill a sector, and each group of pictures (m x N frames, the encoder's
// GOP options) adds one for its navigation pack. frames 0 takes the count from the time
// code duration at the target standard's rate (25 or 30). The sector and group counts are
// rounded to the nearest whole number, halves to even.
//
// EstimateVOBSize keeps the preview's arithmetic: 32-bit, a step that fails (no GOP length,
// a count or sum beyond 32 bits) leaves its term 0. EstimateVOBSize64 counts in 64 bits, so
// that a large menu's estimate does not fall to the GOP term or to 0.
Currency EstimateVOBSize(Currency payload, std::string_view duration, std::int32_t frames);
Currency EstimateVOBSize64(Currency payload, std::string_view duration, std::int32_t frames);

}  // namespace velundra::muxman
