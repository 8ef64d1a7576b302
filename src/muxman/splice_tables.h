#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the splice of the per-VOB-ID outputs learns of a rebuilt menu VOB, handed to the IFO
// correction: the sector of every navigation pack, and one row per cell met.
namespace velundra::muxman {

// Sector of every navigation pack in order, then one spare 0.
using FinishedNavs = std::vector<std::int32_t>;

// Columns of a NavArray row.
enum NavColumn { kNavVts = 0, kNavVob, kNavCell, kNavFirst, kNavLast, kNavLastVobu };
using NavRow = std::array<std::int32_t, 6>;
// Row 0 is all zero and matches no cell; rows 1.. follow the cells of the menu VOB.
using NavArray = std::vector<NavRow>;

// A sector number as eight upper-case hexadecimal digits (two's complement when negative).
std::string GetLBA(std::int32_t sector);

// FinishedNavs.DAT and NavArray.DAT in `folder`: one line per element (" n") and per row
// (six numbers joined by TABs), CR LF, replacing earlier files.
void WriteSpliceRecords(const std::string& folder, const FinishedNavs& navs,
                        const NavArray& cells);

}  // namespace velundra::muxman
