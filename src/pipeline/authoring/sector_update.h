#pragma once

#include <string>

namespace velundra {

// Brings the sector fields of every IFO in a finished VIDEO_TS folder up to date with the
// sizes of the folder's files: in each IFO the last sector of the set and of the IFO and the
// start sectors of the menu VOB (0 when the set has none) and of the title VOBs; in
// VIDEO_TS.IFO the start sector of every title's title set. Each IFO is written back with a
// fresh .BUP copy, which the set's size counts as the IFO's. Files are known by their
// DVD-Video names in any case.
//
// Returns false, with a line in the log list and the main log and nothing written, when the
// folder holds a file that is no DVD-Video file or two names that differ only in case (the
// disc would not play with the sectors counted then), or an IFO too short for its head or
// with a damaged title table (the line names the file and the offset). A missing IFO or a
// file whose size cannot be read is reported and ends the program, also before anything is
// written. The source disc's folder is never written.
bool GetVTSSectors(const std::string& folder);

}  // namespace velundra
