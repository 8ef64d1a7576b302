#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// What the sub-picture index and script readers share: the files as the ripper and the
// converter leave them, their small numbers, and the eleven-character time text.

// The lines of a text file an outside tool left, found whatever the case of its name, each
// ended by CR LF or LF (the ends dropped), read as Windows-1252. None when the file is
// missing or cannot be read.
std::optional<std::vector<std::string>> ReadToolTextFile(const std::string& path);

// A 16-bit integer written in decimal, blanks around it allowed; none for anything else.
std::optional<std::int16_t> SmallInteger(std::string_view text);

// Time text: HH?MM?SS?FF, read by position (characters 1-2, 4-5, 7-8 and the last two), so
// any separators pass. The end "99:99:99:99" of an event is open: it lasts until the cell
// ends or the next event begins.
inline constexpr std::string_view kOpenEnd = "99:99:99:99";
struct TimeText {
    int hours{0};
    int minutes{0};
    int seconds{0};
    int frames{0};
    bool operator==(const TimeText&) const = default;
};
// None when the text is shorter than ten characters or a number is not two digits.
std::optional<TimeText> ReadTimeText(std::string_view text);

}  // namespace velundra
