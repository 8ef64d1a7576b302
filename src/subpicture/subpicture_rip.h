#pragma once

#include <cstdint>
#include <vector>

#include "model/title_set_records.h"
#include "subpicture/subpicture_ifo.h"

namespace velundra {

// The cell table of the sub-picture IFO: every cell of every VOB of the title set that is not
// Dummy, in VOB order and within a VOB in cell order, with the sectors, playback time and
// angle the scan recorded and the cell's frames: the IFO side's Frames + 1 for a "Video" VOB,
// else the frames of the IFO side's BCD playback time, which are its playback frames for
// every VOB.
std::vector<SubpictureCellRow> SubpictureCellTable(VTS_Properties& titleSet);

// CreateIFO, the "VOBSUB" step of the title set in hand: scans the joined menu VOB (SUBSCAN),
// writes SUBTITLES/VTS_01_0.IFO over its cells, and, unless a resumed job did it already and
// when there is a cell, writes PGC_<k>_para.lst for every program chain k and VSRIP.bat, and
// runs the ripper once per chain through the batch file. The recovery tag "VOBSUB" is written
// only for work that is done: when the ripper left PGC_<k>.idx of every chain and PGC_1.bov,
// when there was nothing to rip, or when the resumed job had done it; a title set whose
// sub-pictures got no index is named in the log list and the main log. A stop during the scan
// leaves the ripper unrun and writes no tag. Returns the number of program chains (1 at
// least).
std::int16_t CreateIFO();

}  // namespace velundra
