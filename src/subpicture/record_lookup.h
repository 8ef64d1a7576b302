#pragma once

#include <cstdint>

#include "model/model.h"

namespace velundra {

// The sub-picture records of the title set being processed, by position from 1. A position
// the model does not hold throws VError (subscript out of range) naming the collection and
// the position, so that each caller decides whether that ends, skips or fails its step;
// the collections' own Item() would end the program.
VOB_ID_Properties& VobRecord(std::int64_t vob);
CELL_ID_Properties& CellRecord(VOB_ID_Properties& vob, std::int64_t cell);
SUB_STREAM_Properties& StreamRecord(VOB_ID_Properties& vob, std::int64_t streamItem);
CELL_DETAILS_Properties& CellDetailsRecord(SUB_STREAM_Properties& stream, std::int64_t cell);
BMP_Properties& BitmapRecord(CELL_DETAILS_Properties& details, std::int64_t position);
// The IFO side of a menu cell: item 1 of the title set's Video, its VOB id and cell.
CellID_Properties& VideoCellRecord(std::int64_t vob, std::int64_t cell);

}  // namespace velundra
