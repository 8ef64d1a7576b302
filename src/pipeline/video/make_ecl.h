#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// Appends the control-list item of one video asset of the title set being processed
// (CurrentTitleSetIndex): VOB id vobIndex as a whole (cellIndex below 1) or one of its cells.
// fileBase is the asset's path without extension (TSF\FRAMESERVING\NAME); it gets
// ".Conversion" appended when the job converts PAL/NTSC. nonVideoCell forces the still
// encode mode and drops the chapter lines.
//
// Lists lie in ROOT\ECLs: CCE1.ecl, CCE2.ecl, ... of ECL_Assets items each, or one list per
// asset, CCE.(VTSnnn)VVV[_CCC].ecl, for ProCoder and the Basic edition. The run state's
// CCEBatch, CCEInstance, CCEBatchPath and VideoCount carry the lists from call to call and
// are cleared when a job starts. A list of an earlier run in the same root is appended to,
// which a restarted job relies on for the titles it skips.
void MakeECL(std::string& fileBase, std::int16_t vobIndex, bool nonVideoCell, bool spareFlag,
             std::int16_t cellIndex);

}  // namespace velundra
