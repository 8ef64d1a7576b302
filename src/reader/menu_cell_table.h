#pragma once

#include <cstdint>

#include "reader/ifo_image.h"

namespace velundra {

// Reads the IFO's menu cell address table into the title set at position of DiscVTS: adds
// its Video item and builds the two menu VOB/cell trees (Vob_Id/CELL_ID with the cells'
// first and last sectors, and VobId/CellId under Video item 1), dense by VOB id and cell id.
void GetVOBTable(const IfoImage& image, std::int16_t position);

}  // namespace velundra
