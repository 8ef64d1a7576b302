#pragma once

#include <cstdint>

namespace velundra {

// ProcessSST: fills the bitmap records of the title set being processed from the index and
// the scripts of streams 0 to 31 of chains 1 to `chains` (those whose index exists): the
// event times made to fit their cells, the areas, colours and contrasts, display mode,
// language, bitmap path and cell file name, and, for a PAL/NTSC conversion, the bitmaps
// resized to the other height. It ends by giving unused streams dummy sub-pictures and, for
// an NTSC source kept NTSC, by splitting the closed captions. `streams` is the number of
// stream slots converted. A stop request ends it before the next event line (answering
// false). True when the stage failed: a script or index it cannot read, a record the model
// lacks, a bitmap the resize did not write, no dummy bitmap; the reason, with the file and
// line, is in the main log and the log list.
bool ProcessSST(std::int16_t& chains, std::int16_t& streams);

}  // namespace velundra
