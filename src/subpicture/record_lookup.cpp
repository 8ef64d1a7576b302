/*
 * Every lookup here goes through At. At asks the collection's Find for the position and turns a
 * miss into a VError that carries the collection's label, the position and the collection's count,
 * so a caller can catch it rather than reach Item. Each chain of lookups starts from
 * CurrentTitleSet().
 */
#include "subpicture/record_lookup.h"

#include <string>

#include "core/error_numbers.h"
#include "job/demux_files.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

template <class Collection>
auto& At(Collection& items, std::int64_t position, const char* what) {
    auto found = items.Find(position);
    if (!found) {
        // For example, asking a VOB that holds 5 cells for cell 7 throws "Subscript out of range:
        // cell 7 of 5".
        throw VError(kErrSubscript, std::string("Subscript out of range: ") + what + " " +
                                        std::to_string(position) + " of " +
                                        std::to_string(items.Count()));
    }
    return *found;
}

}  // namespace

VOB_ID_Properties& VobRecord(std::int64_t vob) {
    return At(CurrentTitleSet().Vob_Id(), vob, "VOB id");
}

CELL_ID_Properties& CellRecord(VOB_ID_Properties& vob, std::int64_t cell) {
    return At(vob.CELL_ID(), cell, "cell");
}

SUB_STREAM_Properties& StreamRecord(VOB_ID_Properties& vob, std::int64_t streamItem) {
    return At(vob.SUB_STREAM(), streamItem, "sub-picture stream");
}

CELL_DETAILS_Properties& CellDetailsRecord(SUB_STREAM_Properties& stream, std::int64_t cell) {
    return At(stream.CELL_DETAILS(), cell, "stream cell");
}

BMP_Properties& BitmapRecord(CELL_DETAILS_Properties& details, std::int64_t position) {
    return At(details.bmp(), position, "bitmap");
}

CellID_Properties& VideoCellRecord(std::int64_t vob, std::int64_t cell) {
    // Only Video item 1 is used, and each of the three steps throws on its own miss under its own
    // label.
    Video_Properties& video = At(CurrentTitleSet().Video(), 1, "video item");
    return At(At(video.VobId(), vob, "video VOB id").CellId(), cell, "video cell");
}

}  // namespace velundra
