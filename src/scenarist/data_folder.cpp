#include "scenarist/data_folder.h"

#include <limits>

#include "core/error_numbers.h"
#include "core/settings.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/script_run_values.h"

namespace velundra {

std::int16_t Count16(std::int64_t count) {
    if (count > std::numeric_limits<std::int16_t>::max()) {
        throw VError(kErrOverflow, "Overflow: " + std::to_string(count) + " items");
    }
    return static_cast<std::int16_t>(count);
}

bool InBatch(std::int16_t v) {
    return BatchFirstTitleSet <= v && v <= BatchLastTitleSet;
}

CellID_Properties& IfoCell(VTS_Properties& titleSet, std::int16_t o, std::int16_t c) {
    return titleSet.Video().Item(1).VobId().Item(o).CellId().Item(c);
}

std::string FixedTime(std::string_view frames) {
    return "00:00:00" + FrameSeparator + std::string(frames);
}

void PlaceHolderLine(ScriptFile& script, std::int16_t depth) {
    script.Line(depth, Run().SpecialTestMode ? "Place Holder=Yes" : "Place Holder=No");
}

void OpenAsset(ScriptFile& script, std::string_view kind) {
    script.Key(4, "Item", kind);
    script.Open(4);
}

}  // namespace velundra
