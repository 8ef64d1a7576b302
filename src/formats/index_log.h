#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velundra {

// "TFF" or "BFF" as the last ParseLog(..., "FIELD") derived it; empty before the first.
extern std::string LogFieldOrder;

// What an indexer log says, as far as the program reads it: lines "KEY...=value", the key
// known by its first three characters whatever their case ("D2V" frames, "TFF" frames
// flagged top field first, "PER" film percentage), the value up to a further "=" read as
// a number and rounded to a whole one; the last line of a key wins. A count the log does
// not hold stays 0.
struct IndexLog {
    std::int32_t frames{0};
    bool framesRead{false};  // a "D2V" line was there
    std::int32_t topFieldFirst{0};
    std::int32_t filmPercent{0};
};

// The log's values; none with the reason in `why` (the line's number and text) when a
// recognised line's value is not a number (a garbled log, taken as a failed indexer run).
std::optional<IndexLog> ReadIndexLog(std::string_view text, std::string* why);

// One value derived from the indexer log at logFile:
//   "D2VFRAMES"  the frame count (a count of 0 reads as 1); 1 without a log
//   "FIELD"      0; sets LogFieldOrder: "TFF" when more than half of the frames are flagged
//                top field first, else "BFF"; "TFF" without a log
//   "FILM"       1 when the film percentage is 95 or more, else 0; 0 without a log
// A log that cannot be read, or holds a garbled value, gives the same defaults as a missing
// one, with a line in the main log saying why.
std::int32_t ParseLog(const std::string& logFile, std::string_view key);

}  // namespace velundra
