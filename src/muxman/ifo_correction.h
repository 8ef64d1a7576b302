#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "muxman/splice_tables.h"

// The IFO of a title set whose menu VOB the splice rebuilt, made to match it again.
namespace velundra::muxman {

// CorrectMuxmanIfo: from the source IFO (OriginalIfo of DiscVTS item `vts`, 1 the video
// manager) writes the run's VIDEO_TS/<same name> and its .BUP: the menu program-chain table
// of the kept menu languages with each cell's sectors (from `cells`) and playback times (from
// the model), a new menu C_ADT and VOBU_ADMAP (from `navs`), every table on a sector
// boundary and the header's pointers, end sector and menu VOB start moved to match, the menu
// audio and video attributes corrected after a transcode or a standard conversion. False,
// with a log line, when the source cannot be read or laid out, or a cell has no row in
// `cells`; nothing is written then.
bool CorrectMuxmanIfo(std::int16_t vts, const FinishedNavs& navs, const NavArray& cells);

// Stores `value` as four big-endian bytes at `start` (two's complement when negative); a byte
// outside the array ends the write with the "WRITEDATA ERROR!!" log line.
void WRITEDATA(std::span<std::uint8_t> bytes, std::int32_t value, std::int64_t start);

// The two menu video-attribute bytes after a standard conversion: the standard bits (5-4 of
// the first) set to the target standard, bits 4-3 of the second cleared.
std::array<std::uint8_t, 2> CreateAspect(std::array<std::uint8_t, 2> attributes);

}  // namespace velundra::muxman
