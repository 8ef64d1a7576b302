#pragma once

#include <cstdint>

#include "reader/ifo_image.h"

namespace velundra {

// The sectors the cells of an IFO address in the VOB files of its title set: the menus' in
// the menu VOB (VIDEO_TS.VOB, VTS_nn_0.VOB), the titles' across the title VOBs (VTS_nn_1.VOB
// on, one run of sectors over the files). The furthest last sector of the cell address
// table, plus one; 0 where the IFO has no such table.
struct AddressedSectors {
    bool videoManager{false};
    std::int64_t menus{0};
    std::int64_t titles{0};
};

// Raises the IFO image's error (naming the file and the offset) for a file that is no
// DVD-Video IFO or whose tables lie outside it.
AddressedSectors CellSectors(const IfoImage& ifo);

// The number of title sets the video manager's IFO names.
std::int64_t TitleSetCount(const IfoImage& videoManager);

}  // namespace velundra
