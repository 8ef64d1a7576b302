#pragma once

#include <cstdint>
#include <string>

#include "model/title_set_records.h"

namespace velundra {

// The highest sub-picture stream number that a menu program chain of the title set uses (the
// four display forms of every chain with sub-pictures); 0 when the title set has none.
std::int16_t HighestMenuStream(VTS_Properties& titleSet);

// Whether the script holds an event: a line beginning "0001". False for a missing file.
bool SstHasLines(const std::string& script);

// NewConvert_SUBS, the "VSCONV" step of the title set in hand: for each of the `chains`
// program chains of the sub-picture IFO and each stream number from 0 to the highest one
// the menus use, writes VSCONV.bat and runs the converter through it on PGC_<k>.idx, which
// leaves PGC_<k>0x<s + 20>.sst; a script without an event is deleted, a run that left no
// script is logged. Then each chain's caption data PGC_<k>.cc.raw becomes PGC_<k>.sub.cc.raw
// and vobsub2scc.exe runs on it. The recovery tag "VSCONV" is written only when the
// converter loop ran to its end (or had nothing to convert, or a resumed job had run it).
// Returns the number of stream slots converted: the highest stream + 1; for a resumed job
// that had run it, the highest stream + 1 among the scripts it kept; 0 when nothing was
// converted or a stop came first.
std::int16_t NewConvert_SUBS(std::int16_t chains);

}  // namespace velundra
