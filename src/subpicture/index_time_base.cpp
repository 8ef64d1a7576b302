/*
 * Moves a VobSub index's timestamp lines in two passes over a title set's cell rows:
 * VobStartsOnChain and IndexOnVobTimeLines take each time from its chain's time line onto its VOB
 * id's, then CellStartsOnVobs and IndexUnitsInTheirCells regroup units under the cells their times
 * fall in. ChainRows finds a chain's rows for both passes, and only the time field after
 * "timestamp:" up to the first comma is parsed and rebuilt.
 */
#include "subpicture/index_time_base.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "subpicture/vobsub_index.h"

namespace velundra {
namespace {

constexpr std::string_view kTimestamp = "timestamp:";

// "HH:MM:SS:mmm" in milliseconds; none for any other text.
std::optional<std::int64_t> Milliseconds(std::string_view text) {
    // Spaces go first because "%n" must equal the whole text's length, and any trailing text makes
    // the time none. "00:01:02:500" gives ((0*60+1)*60+2)*1000+500 = 62500.
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    int h = 0, m = 0, s = 0, ms = 0;
    int used = 0;
    const std::string copy(text);
    if (std::sscanf(copy.c_str(), "%d:%d:%d:%d%n", &h, &m, &s, &ms, &used) != 4 ||
        static_cast<std::size_t>(used) != copy.size() || h < 0 || m < 0 || s < 0 || ms < 0) {
        return std::nullopt;
    }
    return ((static_cast<std::int64_t>(h) * 60 + m) * 60 + s) * 1000 + ms;
}

std::string TimeText(std::int64_t ms) {
    char text[32];
    // Hours are not wrapped; 62500 prints "00:01:02:500".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%03lld",
                  static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

// The milliseconds of a timestamp line's time; none when it is not one.
std::optional<std::int64_t> LineMilliseconds(const std::string& line) {
    // Callers pass only lines ReadIndexLine classed as timestamps; the time runs to the first
    // comma after the prefix, or to the line's end.
    const std::size_t comma = line.find(',', kTimestamp.size());
    return Milliseconds(std::string_view(line).substr(
        kTimestamp.size(),
        comma == std::string::npos ? std::string::npos : comma - kTimestamp.size()));
}

// The line with its time moved back by `start` (90 kHz units); as read when its time is not
// one.
std::string Moved(const std::string& line, std::int64_t start) {
    const std::optional<std::int64_t> ms = LineMilliseconds(line);
    if (!ms) {
        return line;
    }
    const std::size_t comma = line.find(',', kTimestamp.size());
    // Rounds 90 kHz units to the nearest millisecond: start 180000 gives (180000+45)/90 = 2000, so
    // 5000 ms becomes 3000, and a negative result is held at 0. The rebuilt line has one space
    // after the prefix and keeps everything from the comma on.
    const std::int64_t moved = std::max<std::int64_t>(0, *ms - (start + 45) / 90);
    return std::string(kTimestamp) + " " + TimeText(moved) +
           (comma == std::string::npos ? std::string() : line.substr(comma));
}

// The rows of chain `chain` (from 1) in `rows`: [first, end), empty for a chain not there.
std::pair<std::size_t, std::size_t> ChainRows(const std::vector<SubpictureCellRow>& rows,
                                              const std::vector<int>& chains, int chain) {
    // `chains` holds each chain's row count in order: chain 2 of {3, 2} is rows [3, 5), cut to the
    // size of `rows`.
    if (chain < 1 || chain > static_cast<int>(chains.size())) {
        return {0, 0};
    }
    std::size_t first = 0;
    for (int k = 1; k < chain; ++k) {
        first += static_cast<std::size_t>(chains[static_cast<std::size_t>(k - 1)]);
    }
    const std::size_t end = std::min(
        rows.size(), first + static_cast<std::size_t>(chains[static_cast<std::size_t>(chain - 1)]));
    return {std::min(first, end), end};
}

std::string GroupLine(std::int16_t vob, std::int16_t cell, std::int64_t ms) {
    return "# Vob/Cell ID: " + std::to_string(vob) + ", " + std::to_string(cell) +
           " (PTS: " + std::to_string(ms) + ")";
}

}  // namespace

std::map<std::int16_t, std::int64_t> VobStartsOnChain(const std::vector<SubpictureCellRow>& rows,
                                                      const std::vector<int>& chains, int chain,
                                                      bool pal) {
    std::map<std::int16_t, std::int64_t> starts;
    const auto [first, end] = ChainRows(rows, chains, chain);
    // One frame is 3600 ticks of 90 kHz at 25 fps, and 3003 at 30000/1001.
    const std::int64_t tick = pal ? 3600 : 3003;
    std::int64_t at = 0;
    for (std::size_t r = first; r < end; ++r) {
        // emplace keeps a VOB id's first start if the id recurs; a first VOB of 100 PAL frames
        // puts the next at 360000.
        starts.emplace(rows[r].vob, at);
        at += static_cast<std::int64_t>(rows[r].playbackFrames) * tick;
    }
    return starts;
}

std::vector<std::string> IndexOnVobTimeLines(const std::vector<std::string>& lines,
                                             const std::map<std::int16_t, std::int64_t>& starts) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    std::optional<std::int64_t> start;
    for (const std::string& line : lines) {
        const IndexLine read = ReadIndexLine(line);
        if (read.kind == IndexLineKind::VobCell) {
            const auto found = read.vobId ? starts.find(*read.vobId) : starts.end();
            // A "# Vob/Cell" line with an unreadable or unknown VOB id clears the start, so its
            // timestamps pass unmoved.
            start = found == starts.end() ? std::nullopt : std::optional(found->second);
        } else if (read.kind == IndexLineKind::Timestamp && start) {
            out.push_back(Moved(line, *start));
            continue;
        }
        out.push_back(line);
    }
    return out;
}

std::map<std::int16_t, std::vector<CellStart>> CellStartsOnVobs(
    const std::vector<SubpictureCellRow>& rows, const std::vector<int>& chains, int chain) {
    std::map<std::int16_t, std::vector<CellStart>> cells;
    std::map<std::int16_t, std::int64_t> frames;  // each VOB id's so far
    const auto [first, end] = ChainRows(rows, chains, chain);
    for (std::size_t r = first; r < end; ++r) {
        // A dummy row is not listed but still adds its frames, so the cells after it keep their
        // true start frames.
        std::int64_t& at = frames[rows[r].vob];
        std::vector<CellStart>& starts = cells[rows[r].vob];
        if (!rows[r].dummy) {
            starts.push_back({rows[r].cell, at});
        }
        at += rows[r].playbackFrames;
    }
    return cells;
}

std::vector<std::string> IndexUnitsInTheirCells(
    const std::vector<std::string>& lines,
    const std::map<std::int16_t, std::vector<CellStart>>& cells, bool pal) {
    using Ids = std::pair<std::int16_t, std::int16_t>;
    const std::int64_t tick = pal ? 3600 : 3003;
    std::vector<std::string> out;
    out.reserve(lines.size());
    // The ids of the ripper's last group line, that line while it is not written yet, and
    // the ids of the last group line written in the stream's section.
    std::optional<Ids> group;
    std::optional<std::string> pending;
    std::optional<Ids> written;
    const auto writePending = [&] {
        if (pending) {
            out.push_back(*pending);
            written = group;
            pending.reset();
        }
    };
    for (const std::string& line : lines) {
        const IndexLine read = ReadIndexLine(line);
        if (read.kind == IndexLineKind::VobCell) {
            // The ripper's group line is held until a unit shows whether it fits its cell.
            writePending();
            pending = line;
            group = read.vobId && read.cellId ? std::optional(Ids{*read.vobId, *read.cellId})
                                              : std::nullopt;
            continue;
        }
        if (read.kind != IndexLineKind::Timestamp) {
            writePending();
            // An "id:" line opens another stream's section, whose group ids start afresh.
            if (line.starts_with("id:")) {
                group.reset();
                written.reset();
            }
            out.push_back(line);
            continue;
        }
        const std::optional<std::int64_t> ms = LineMilliseconds(line);
        const auto vob = group ? cells.find(group->first) : cells.end();
        if (!ms || vob == cells.end()) {
            writePending();
            out.push_back(line);
            continue;
        }
        Ids in = *group;
        // Nearest frame: PAL 1000 ms gives (90000+1800)/3600 = 25.
        const std::int64_t frame = (*ms * 90 + tick / 2) / tick;
        // The last listed cell starting at or before the frame wins; with none, the unit keeps its
        // group's cell.
        for (const CellStart& c : vob->second) {
            if (c.frame <= frame) {
                in.second = c.cell;
            }
        }
        // A moved unit drops the held ripper line unwritten.
        if (in != *group) {
            pending.reset();
        }
        if (pending) {
            writePending();
        } else if (written != in) {
            out.push_back(GroupLine(in.first, in.second, *ms));
            written = in;
        }
        out.push_back(line);
    }
    // A group line with no unit after it is still written.
    writePending();
    return out;
}

}  // namespace velundra
