#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// The time rules that make a sub-picture event fit its cell, its neighbours and the
// authoring tool, for the title set being processed. Times are eleven-character texts
// (HH:MM:SS?FF, ";" before the frames of PAL, ":" of NTSC).

// The corrected start (mode "S") or end (any other mode) of bitmap `bitmap` of cell `cell`
// in stream item `streamItem` of VOB id `vob`. nextStart is the following bitmap's start,
// read only when the bitmap is not the last of its cell, and moved to the cell start plus
// 1.75 thresholds when an open end meets a next start under the threshold. Sets the
// bitmap's EnableStop for an end. Answers an empty text, with the failure in the main log,
// when the model lacks a record or a time it needs cannot be read (an empty next start
// included); the caller keeps the time it had.
std::string CheckSSTTime(const std::string& time, const std::string& mode, std::int16_t vob,
                         std::int16_t cell, std::int16_t streamItem, std::int16_t bitmap,
                         std::string& nextStart);

// Whether an event ending at `end` (as the script has it) shows on past the end of cell
// `cell` of VOB id `vob`: an open end, or an end beyond the cell's as the end rules measure
// it. False when the model lacks the cell or the end cannot be read.
bool EndRunsPastCell(const std::string& end, std::int16_t vob, std::int16_t cell);

// Where cell `cell` of VOB id `vob` starts on the script's time line: a "Video" VOB id's
// cell at its scene start, another's at the end of the cells before it (their times run on
// over the whole VOB id). Throws VError when the model lacks the VOB id or the cell.
std::string CellStartTime(std::int16_t vob, std::int16_t cell);

// The duration of an event from start to end in the target standard; withStop takes the
// stop's frame off. Empty, with the failure in the main log, when a time cannot be read.
std::string SSTDuration(const std::string& start, const std::string& end, bool withStop);

// The frame field rescaled from the source standard's rate to the target's, with the
// target's separator; a frame field of 0 leaves the text as it is.
std::string ConvertFrames(const std::string& time);

}  // namespace velundra
