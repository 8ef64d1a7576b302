/*
 * Turns one line of a VobSub index into an IndexLine. The line's prefix picks the kind, then
 * After, Pair, SmallInteger and Hexadecimal cut out its fields. No state is kept between calls, so
 * the caller carries the current stream and cell from line to line. An unmatched line comes back
 * as Other with every field none.
 */
#include "subpicture/vobsub_index.h"

#include <tuple>
#include <utility>

#include "subpicture/subpicture_text.h"

namespace velundra {
namespace {

// Only a stream line with the language "--" matches this prefix.
constexpr std::string_view kStreamPrefix = "id: --, index: ";

// The text after the first occurrence of marker; none without one.
std::optional<std::string_view> After(std::string_view line, std::string_view marker) {
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return line.substr(at + marker.size());
}

// The two numbers of "a<separator>b".
std::pair<std::optional<std::int16_t>, std::optional<std::int16_t>> Pair(
    std::optional<std::string_view> text, std::string_view separator) {
    // Without text both numbers are none. Without the separator the whole text is the first
    // number, so "720" gives 720 and none.
    if (!text) {
        return {};
    }
    const std::size_t at = text->find(separator);
    if (at == std::string_view::npos) {
        return {SmallInteger(*text), std::nullopt};
    }
    std::string_view second = text->substr(at + separator.size());
    // Only the first two fields count ("1, 1, 3" gives 1 and 1).
    second = second.substr(0, second.find(separator));
    return {SmallInteger(text->substr(0, at)), SmallInteger(second)};
}

// Blanks are trimmed and one to eight hex digits of either case are accepted. Eight digits fit the
// unsigned accumulator exactly, so it cannot overflow.
std::optional<std::int32_t> Hexadecimal(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    // Eight digits fill the 32 bits: from 80000000 on the value is negative.
    return static_cast<std::int32_t>(value);
}

}  // namespace

IndexLine ReadIndexLine(std::string_view line) {
    IndexLine out;
    if (line.starts_with("size:")) {
        out.kind = IndexLineKind::Size;
        // "size: 720x576" leaves "720x576" after the marker, and the pair gives 720 and 576.
        std::tie(out.width, out.height) = Pair(After(line, ": "), "x");
    } else if (line.starts_with("org:")) {
        out.kind = IndexLineKind::Origin;
        std::tie(out.x, out.y) = Pair(After(line, ": "), ", ");
    } else if (line.starts_with(kStreamPrefix)) {
        out.kind = IndexLineKind::Stream;
        // The upper bound keeps index + 1 inside 16 bits. A failed or too large index leaves
        // streamItem none while the kind stays Stream.
        if (const auto index = SmallInteger(line.substr(kStreamPrefix.size()));
            index && *index < 32767) {
            out.streamItem = static_cast<std::int16_t>(*index + 1);
        }
    } else if (line.starts_with("# Vob/Cell")) {
        out.kind = IndexLineKind::VobCell;
        std::optional<std::string_view> ids = After(line, "ID: ");
        if (ids) {
            // Cutting at "(" drops the "(PTS: 0)" part, so "1, 1 " splits into "1" and " 1 ",
            // whose blanks SmallInteger trims.
            ids = ids->substr(0, ids->find('('));
        }
        std::tie(out.vobId, out.cellId) = Pair(ids, ",");
    } else if (line.starts_with("timestamp:")) {
        out.kind = IndexLineKind::Timestamp;
        // From "PTS:00000000, filepos: ..." the digits before the first comma are read. With no
        // comma, pts stays none.
        if (std::optional<std::string_view> pts = After(line, "PTS:")) {
            const std::size_t comma = pts->find(',');
            if (comma != std::string_view::npos) {
                out.pts = Hexadecimal(pts->substr(0, comma));
            }
        }
    }
    return out;
}

}  // namespace velundra
