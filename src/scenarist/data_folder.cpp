/*
 * Helpers the data-folder writers share: counts checked to 16 bits, the batch test against the run
 * values, fixed times and the brace pairs that open and close asset folders and items.
 * WalkBatchVobs ties them together, visiting only non-dummy VOB IDs of title sets in the current
 * batch.
 */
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
    // Both ends are inclusive: for batch (3, 5), title sets 3, 4 and 5 pass.
    return BatchFirstTitleSet <= v && v <= BatchLastTitleSet;
}

CellID_Properties& IfoCell(VTS_Properties& titleSet, std::int16_t o, std::int16_t c) {
    return titleSet.Video().Item(1).VobId().Item(o).CellId().Item(c);
}

std::string FixedTime(std::string_view frames) {
    // With the PAL separator, FixedTime("01") gives "00:00:00;01".
    return "00:00:00" + FrameSeparator + std::string(frames);
}

void PlaceHolderLine(ScriptFile& script, std::int16_t depth) {
    script.Line(depth, Run().SpecialTestMode ? "Place Holder=Yes" : "Place Holder=No");
}

void OpenAssetFolder(ScriptFile& script, std::string_view name) {
    script.Lines({{2, "Item=Data Folder"}, {2, "{"}});
    script.Key(3, "Name", name);
    script.Lines({{3, "Data=List"}, {3, "{"}});
}

void CloseAssetFolder(ScriptFile& script) {
    // Closes in the reverse order of OpenAssetFolder: the list at depth 3, then the folder at
    // depth 2.
    script.Close(3);
    script.Close(2);
}

void OpenAsset(ScriptFile& script, std::string_view kind) {
    script.Key(4, "Item", kind);
    script.Open(4);
}

void WalkBatchVobs(const std::function<void(std::int16_t, VTS_Properties&, std::int16_t)>& visit) {
    const std::int16_t titleSets = Count16(DiscVTS().Count());
    for (std::int16_t v = 1; v <= titleSets; ++v) {
        // Title sets outside the batch are skipped before their VOB IDs are counted.
        if (!InBatch(v)) {
            continue;
        }
        VTS_Properties& titleSet = DiscVTS().Item(v);
        const std::int16_t vobs = Count16(titleSet.Vob_Id().Count());
        for (std::int16_t o = 1; o <= vobs; ++o) {
            if (!titleSet.Vob_Id().Item(o).Dummy) {
                visit(v, titleSet, o);
            }
        }
    }
}

}  // namespace velundra
