#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "subpicture/subpicture_ifo.h"

namespace velundra {

// The ripper is given a title set's menu cells as program chains in which the VOB ids follow
// one another, and counts the time of every event of its index ("timestamp:") from its
// chain's start. The script rewrite, the sub-picture loader, the time rules and the
// authoring scripts count an event's time from the start of its own VOB id.
//
// The job otherwise only reads what the outside tools write, but this index is written over,
// once, right after a fresh rip: the converter, an outside program, takes each script
// event's time from the index's timestamp lines, so the index is the last place where the
// times can be moved before any script holds them. The move is never repeated: a second
// pass would take the starts off twice, and the rip's recovery tag, written after the move,
// keeps a resumed job from ripping and moving again.

// Where each VOB id of chain `chain` (from 1) begins on the chain's time line, in 90 kHz
// units: the playback frames of the chain's cells before its first cell, 3600 units a frame
// at 25 frames a second (`pal`), else 3003 (NTSC). `chains` is SubpictureChains of `rows`.
// The playback frames do not depend on the VOBs' types, so the answer is the same whether
// the VOBs were typed before the rip or after it.
std::map<std::int16_t, std::int64_t> VobStartsOnChain(const std::vector<SubpictureCellRow>& rows,
                                                      const std::vector<int>& chains, int chain,
                                                      bool pal);

// The index's lines with the time of every timestamp line moved from its chain's time line
// to its VOB id's: the start of the VOB id that the "# Vob/Cell" line before it names is
// taken off (a time that would fall before it becomes 0). A timestamp line before any
// "# Vob/Cell" line, or of a VOB id not on the chain, and every other line stay as read.
std::vector<std::string> IndexOnVobTimeLines(const std::vector<std::string>& lines,
                                             const std::map<std::int16_t, std::int64_t>& starts);

// The ripper puts a unit under the cell whose sectors hold its packets, but a multiplexer may
// put those after the end of the cell in which the unit starts to show (a unit starting late
// in a short first cell lands in the next one). A unit belongs to the cell of its time: its
// bitmap name, which the converter takes from the index, and every record made from it then
// stand in that cell. So the same pass moves each unit to the cell of its time.

// One cell of a VOB id and the frame of its VOB id's time line at which it starts.
struct CellStart {
    std::int16_t cell{0};
    std::int64_t frame{0};
};

// The cells of each VOB id of chain `chain` (from 1) with their starts: the playback frames
// of the VOB id's cells before each one. A dummy cell is left out: no unit is moved into it.
// `chains` is SubpictureChains of `rows`.
std::map<std::int16_t, std::vector<CellStart>> CellStartsOnVobs(
    const std::vector<SubpictureCellRow>& rows, const std::vector<int>& chains, int chain);

// The index's lines (times on their VOB ids' time lines) with every unit under the cell in
// which it starts: the last cell of its VOB id in `cells` whose start is not after the frame
// of its time (at 25 frames a second for `pal`, else 30000/1001). A unit whose group names
// another cell gets a "# Vob/Cell ID: v, c (PTS: t)" line of its own (t its time in
// milliseconds), and the units after it that the ripper's line named are grouped anew. Lines
// of a VOB id not in `cells`, a time that is none, and an index whose units all lie in
// their cells stay exactly as read.
std::vector<std::string> IndexUnitsInTheirCells(
    const std::vector<std::string>& lines,
    const std::map<std::int16_t, std::vector<CellStart>>& cells, bool pal);

}  // namespace velundra
