#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "muxman/splice_tables.h"

// The splice of the per-VOB-ID Muxman outputs into the rebuilt disc's menu VOBs.
namespace velundra::muxman {

// Rebuilds one title set's IFO (DiscVTS position) for its spliced menu VOB; true when done.
using IfoCorrection =
    std::function<bool(std::int16_t vts, const FinishedNavs& navs, const NavArray& cells)>;

enum class SpliceResult { Done, Stopped, Failed };

// NewUpdateVOBs: for every DiscVTS item, joins the Muxman VOBs of its VOB ids
// (OutputDir/MUXMAN/NNN/VTS_01_1.VOB) into its menu VOB below Root of item 1 (VIDEO_TS.VOB,
// VTS_nn_0.VOB), made anew; every navigation pack gets its sector in both LBN fields and the
// VOB id, and packs with highlight information get the source disc's button commands from
// the model. For an authored item (SingleMXP 0) it then writes FinishedNavs.DAT and
// NavArray.DAT to its OutputDir and calls `correct`. A failure sets MuxSpliceFailed (no
// navigation pack, or the correction failed) or MuxRunFailed (a file that cannot be read or
// written); the abort flag stops it before the next block with no flag set.
SpliceResult NewUpdateVOBs(const IfoCorrection& correct);

// The splice with the IFO correction (CorrectMuxmanIfo), as GenerateContent calls it last on
// the per-VOB-ID road.
void SpliceMuxmanOutput();

// Writes the eight bytes of the first sixteen hexadecimal digits of `hex` at `start`; a pair
// that is no hexadecimal number or a byte outside the array ends the write with a log line,
// the bytes before it written.
void WRITESTRINGDATA(std::span<std::uint8_t> bytes, std::string_view hex, std::int64_t start);

}  // namespace velundra::muxman
