#pragma once

#include <compare>
#include <cstdint>

namespace velundra {

// Fixed-point number with four decimals, the type the records use for byte totals and
// sizes that outgrow 32 bits. Stored as the value times 10,000.
struct Currency {
    std::int64_t raw{0};

    static constexpr std::int64_t kScale = 10000;

    static constexpr Currency FromRaw(std::int64_t r) { return Currency{r}; }
    static constexpr Currency FromInteger(std::int64_t v) { return Currency{v * kScale}; }
    // Rounds to the nearest ten-thousandth, halves to even.
    static Currency FromDouble(double v);

    double ToDouble() const { return static_cast<double>(raw) / kScale; }
    // Whole part, halves to even, as the conversions to integers do.
    std::int64_t Round() const;

    constexpr Currency operator+(Currency o) const { return Currency{raw + o.raw}; }
    constexpr Currency operator-(Currency o) const { return Currency{raw - o.raw}; }
    constexpr Currency& operator+=(Currency o) {
        raw += o.raw;
        return *this;
    }
    constexpr Currency& operator-=(Currency o) {
        raw -= o.raw;
        return *this;
    }
    constexpr auto operator<=>(const Currency&) const = default;
};

}  // namespace velundra
