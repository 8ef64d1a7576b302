/*
 * Estimates a multiplexed VOB's size in bytes from its payload and frame count, using integer
 * arithmetic whose width is the template parameter of Estimate. The group count and the sector
 * count are each rounded into that width. They are then summed and scaled by the sector size. A
 * rounding that does not fit leaves its term at 0. An overflowing sum or product gives a default
 * Currency.
 */
#include "muxman/vob_size_estimate.h"

#include <cmath>
#include <limits>

#include "core/settings.h"
#include "muxman/muxman_common.h"

namespace velundra::muxman {
namespace {

constexpr double kPayloadPerSector = 2012;
constexpr std::int64_t kSector = 2048;

// Nearest whole number, halves to even; nothing when it does not fit the type.
template <class Int>
bool RoundInto(double value, Int& out) {
    const double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
        return false;
    }
    out = static_cast<Int>(rounded);
    return true;
}

template <class Int>
Currency Estimate(Currency payload, std::string_view duration, std::int32_t frames) {
    // A duration that FramesOf cannot read gives 0 frames, and so no group term.
    const std::int32_t f = frames != 0 ? frames : FramesOf(duration, TargetRate()).value_or(0);
    const Settings_Properties& options = Options();
    Int groups = 0;
    Int sectors = 0;
    // m x N is a 16-bit product where the arithmetic is 32-bit.
    const std::int64_t gop = static_cast<std::int64_t>(options.m) * options.N;
    // In the 32-bit form, a GOP length outside the 16-bit range leaves groups at 0, just as a zero
    // GOP length does.
    const bool gopFits = sizeof(Int) > 4 || (gop >= INT16_MIN && gop <= INT16_MAX);
    if (gop != 0 && gopFits) {
        // RoundInto leaves out untouched when it fails, so a count that does not fit stays 0.
        RoundInto(static_cast<double>(f) / static_cast<double>(gop), groups);
    }
    RoundInto(payload.ToDouble() / kPayloadPerSector, sectors);
    Int sum = 0;
    Int product = 0;
    // Example: a payload of 20120 bytes gives 10 sectors. 250 frames with m 3 and N 12 (36 a
    // group) gives nearbyint(6.94) = 7 groups. The result is (10 + 7) x 2048 = 34816 bytes.
    if (__builtin_add_overflow(sectors, groups, &sum) ||
        __builtin_mul_overflow(sum, static_cast<Int>(kSector), &product)) {
        return Currency{};
    }
    return Currency::FromInteger(product);
}

}  // namespace

Currency EstimateVOBSize(Currency payload, std::string_view duration, std::int32_t frames) {
    return Estimate<std::int32_t>(payload, duration, frames);
}

Currency EstimateVOBSize64(Currency payload, std::string_view duration, std::int32_t frames) {
    return Estimate<std::int64_t>(payload, duration, frames);
}

}  // namespace velundra::muxman
