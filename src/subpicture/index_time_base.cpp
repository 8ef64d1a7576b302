#include "subpicture/index_time_base.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "subpicture/vobsub_index.h"

namespace velundra {
namespace {

constexpr std::string_view kTimestamp = "timestamp:";

// "HH:MM:SS:mmm" in milliseconds; none for any other text.
std::optional<std::int64_t> Milliseconds(std::string_view text) {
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
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%03lld",
                  static_cast<long long>(ms / 3600000), static_cast<long long>(ms / 60000 % 60),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

// The line with its time moved back by `start` (90 kHz units); as read when its time is not
// one.
std::string Moved(const std::string& line, std::int64_t start) {
    const std::size_t from = kTimestamp.size();
    const std::size_t comma = line.find(',', from);
    const std::string_view field =
        std::string_view(line).substr(from, comma == std::string::npos ? std::string::npos
                                                                        : comma - from);
    const std::optional<std::int64_t> ms = Milliseconds(field);
    if (!ms) {
        return line;
    }
    const std::int64_t moved = std::max<std::int64_t>(0, *ms - (start + 45) / 90);
    return std::string(kTimestamp) + " " + TimeText(moved) +
           (comma == std::string::npos ? std::string() : line.substr(comma));
}

}  // namespace

std::map<std::int16_t, std::int64_t> VobStartsOnChain(const std::vector<SubpictureCellRow>& rows,
                                                      const std::vector<int>& chains, int chain,
                                                      bool pal) {
    std::map<std::int16_t, std::int64_t> starts;
    std::size_t first = 0;
    for (int k = 1; k < chain && k <= static_cast<int>(chains.size()); ++k) {
        first += static_cast<std::size_t>(chains[static_cast<std::size_t>(k - 1)]);
    }
    if (chain < 1 || chain > static_cast<int>(chains.size())) {
        return starts;
    }
    const std::size_t end =
        std::min(rows.size(), first + static_cast<std::size_t>(chains[static_cast<std::size_t>(chain - 1)]));
    const std::int64_t tick = pal ? 3600 : 3003;
    std::int64_t at = 0;
    for (std::size_t r = first; r < end; ++r) {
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
            start = found == starts.end() ? std::nullopt : std::optional(found->second);
        } else if (read.kind == IndexLineKind::Timestamp && start) {
            out.push_back(Moved(line, *start));
            continue;
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace velundra
