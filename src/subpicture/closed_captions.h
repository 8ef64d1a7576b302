#pragma once

#include <cstdint>

namespace velundra {

// ProcessCC: spreads the entries of the caption files of chains 1 to `chains`
// (SUBTITLES/PGC_<k>.scc, as the caption converter wrote them) over one caption file per
// "Video" menu VOB (SUBTITLES/<vob>.scc) or per cell of any other menu VOB
// (SUBTITLES/<vob>_<cell>.scc), each entry retimed from the start of the cell it falls in,
// and records each file in the VOB's or the cell's line-21 fields. Every run starts from
// empty output files. An entry line that cannot be read, or that comes before every cell, is
// logged and left out.
void ProcessCC(std::int16_t chains);

}  // namespace velundra
