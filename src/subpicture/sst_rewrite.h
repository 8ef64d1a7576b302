#pragma once

#include <cstdint>

namespace velundra {

// CheckSSTFor2SecondBMP: rewrites the sub-picture scripts of the title set being processed
// (chains 1 to `chains` whose index exists, streams 0 to `streams` - 1) so that within each
// run of events of one cell every two consecutive events last together at least the
// threshold (option Default_SSTThreshold, else 51 frames for PAL and 61 for NTSC) and every
// event at least Default_SSTSingle frames. Later events of the run are pushed back by what
// was added; an event that no longer fits its cell becomes a comment line. Every rewrite
// starts from the converter's script, kept beside it as the backup, so a second run gives
// what the first gave. A script it cannot read as such (an event line short of fields, a
// bitmap name without VOB id and cell, a time that is no time, a cell the model lacks) is
// left as the converter wrote it, with the file and line in the main log and the log list.
void CheckSSTFor2SecondBMP(std::int16_t chains, std::int16_t streams);

}  // namespace velundra
