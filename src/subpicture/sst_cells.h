#pragma once

#include <cstdint>

namespace velundra {

// LoadSSTCells: builds the skeleton of the title set's sub-picture records from the scripts
// of the `chains` program chains whose index exists: for every event line of the script of
// stream k (0 to the run state's StreamCount - 1) one bmp record, in script order, under the
// VOB id, stream k + 1 and cell that the event's bitmap name names; a highlight event marks
// its cell's Bmps and its VOB's HighLight_Present. With the option ExamineHighlights at 1 it
// then gives the records their presentation time stamps from the index, the e-th time stamp
// after a "# Vob/Cell" line going to the e-th bitmap of that stream and cell. A line it
// cannot use (no VOB id or cell of the title set in its name, a stream past 31) is passed
// over; nothing stops it.
void LoadSSTCells(std::int16_t chains);

}  // namespace velundra
