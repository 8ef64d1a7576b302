#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velundra {

// The lines of a VobSub index (PGC_<k>.idx, one per program chain of the sub-picture IFO)
// that the sub-picture stages use; every other line is passed over. Prefixes compare
// exactly, case and all. When a kind comes more than once, the last one read is in force.
//
//   size: 720x576                         the bitmaps' frame: width and height
//   org: 0, 0                             their origin: x and y
//   id: --, index: 0                      the stream whose lines follow: item index + 1
//                                         (only the language code "--" is known)
//   # Vob/Cell ID: 1, 1 (PTS: 0)          the VOB id and cell whose events follow
//   timestamp: 00:00:00:000, PTS:00000000, filepos: ...
//                                         one more event of that cell, its presentation
//                                         time stamp in 90 kHz units, in hexadecimal
enum class IndexLineKind { Size, Origin, Stream, VobCell, Timestamp, Other };

// One line and what it holds; a value that does not convert is none, the kind still known.
struct IndexLine {
    IndexLineKind kind{IndexLineKind::Other};
    std::optional<std::int16_t> width, height;  // Size
    std::optional<std::int16_t> x, y;           // Origin
    std::optional<std::int16_t> streamItem;     // Stream: the stream's index + 1
    std::optional<std::int16_t> vobId, cellId;  // VobCell
    std::optional<std::int32_t> pts;            // Timestamp: 32 bits, read as signed
};

IndexLine ReadIndexLine(std::string_view line);

}  // namespace velundra
