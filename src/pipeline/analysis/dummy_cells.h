#pragma once

#include "reader/dummy_scan.h"

namespace velundra {

// The job's way of measuring the reader's dummy cells: the menu VOB demuxed by cell id with
// the chosen demuxer (DVD Decrypter with its file renames, or PgcDemux), and the cell's
// stream indexed by ForceD2V.
DummyCellStages JobDummyCellStages();

}  // namespace velundra
