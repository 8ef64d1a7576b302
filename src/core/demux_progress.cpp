#include "core/demux_progress.h"

#include <cstdint>
#include <limits>

#include "core/file_lists.h"
#include "core/progress.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

std::int32_t ToLong(Currency value) {
    std::int64_t whole = value.Round();
    if (whole < std::numeric_limits<std::int32_t>::min() ||
        whole > std::numeric_limits<std::int32_t>::max()) {
        throw VError(6, "Overflow");
    }
    return static_cast<std::int32_t>(whole);
}

}  // namespace

void DemuxProgress(const std::string& folder, Currency expectedSize) {
    try {
        TraceScope scope(Proc{"ReplacementFile", "DemuxProgress"});
        if (expectedSize >= Currency::FromInteger(std::numeric_limits<std::int32_t>::max())) {
            return;
        }
        // No demux folder set: an empty path would be measured as "/", the whole machine,
        // on every wake of the wait.
        if (folder.empty()) {
            return;
        }
        std::string path = folder;
        const std::int32_t current = ToLong(GetDirectorySize(path));
        UpdateProgressBars(current, ToLong(expectedSize), "Demuxing", false, false);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        // Left without a report: a folder too large for the bar, say; the next wake tries again.
    }
}

}  // namespace velundra
