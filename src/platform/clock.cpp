/*
 * Now and TickCount call a replaceable function kept in a function-local static, and fall back to
 * the system and steady clocks while it is empty. The text forms go through localtime_r and
 * strftime.
 */
#include "platform/clock.h"

#include <ctime>

namespace velundra::platform {
namespace {

WallClock& Wall() {
    static WallClock clock;
    return clock;
}

TickSource& Ticks() {
    static TickSource source;
    return source;
}

std::string Format(std::chrono::system_clock::time_point t, const char* format) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[128];
    // strftime gives 0 when the text does not fit in 128 bytes, and the result is then empty.
    std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

}  // namespace

std::chrono::system_clock::time_point Now() {
    return Wall() ? Wall()() : std::chrono::system_clock::now();
}

void SetWallClock(WallClock clock) { Wall() = std::move(clock); }

std::uint32_t TickCount() {
    if (Ticks()) {
        return Ticks()();
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // Cutting to 32 bits wraps the count every 2^32 ms, about 49.7 days.
    return static_cast<std::uint32_t>(ms.count());
}

void SetTickSource(TickSource source) { Ticks() = std::move(source); }

std::string GeneralDateTimeText(std::chrono::system_clock::time_point t) {
    return Format(t, "%x %X");
}

std::string TimeText(std::chrono::system_clock::time_point t) { return Format(t, "%X"); }

}  // namespace velundra::platform
