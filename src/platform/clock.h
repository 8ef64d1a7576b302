#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace velundra::platform {

using WallClock = std::function<std::chrono::system_clock::time_point()>;
using TickSource = std::function<std::uint32_t()>;

// The current date and time; tests pin it with SetWallClock.
std::chrono::system_clock::time_point Now();
void SetWallClock(WallClock clock);  // an empty function restores the real clock

// Milliseconds since an arbitrary start, wrapping at 2^32 like the system tick count.
std::uint32_t TickCount();
void SetTickSource(TickSource source);  // an empty function restores the real source

// The platform's default text forms in the user's regional settings (LC_TIME).
std::string GeneralDateTimeText(std::chrono::system_clock::time_point t);
std::string TimeText(std::chrono::system_clock::time_point t);

}  // namespace velundra::platform
