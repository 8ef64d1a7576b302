#pragma once

#include <cstdint>
#include <string>

#include "formats/nav_pack.h"
#include "model/model_fwd.h"

namespace velundra {

struct HIGHLIGHT_STREAM_Properties;

// Display-mode text of a button group's display type: group 1 and 3 take bits 2-0 of the
// byte, group 2 bits 6-4 ("Normal", "Wide", "Letter", "Wide, Letter", "Pan", ...); any
// other group counts as 0.
std::string ButtonGroupDisplay(std::uint8_t byte, int group);

// One coordinate of a button entry from two of its bytes: "X1"/"Y1" are the low six bits
// of the first and the high four of the second, "X2"/"Y2" the low two bits of the first and
// all of the second; any other name gives 0.
int GetCoordinate(std::uint8_t first, std::uint8_t second, const std::string& name);

// Buttons a group can hold in the 36-entry button table with `groups` groups (0 is one).
int ButtonCapacity(int groups);

// Fills a highlight record from a navigation pack: modes, counts, forced buttons, the three
// colour groups and one button record per button with its areas, neighbours and command.
// A button count beyond the group's share of the table is cut to it, with a log line naming
// `where`. `titleSet` is the title-set number the command's title jumps are noted under.
void ReadHighlight(navpack::Pack pack, HIGHLIGHT_STREAM_Properties& highlight,
                   std::int16_t titleSet, const std::string& where);

// VobParse: reads the navigation packs of the current title set's menu (the file `bovPath`,
// PGC_1.bov) in chunks; every pack with highlight information gives its highlight record to
// the bitmaps MatchHighlightBmp ties it to (by the pack's time on its VOB id's time line), and
// its cell the user-operation mask. A pack without highlight information gives none. Makes
// the title folder's MUXMAN folder. A pack that names a VOB id or cell the title set lacks is
// passed over with a log line naming the file and byte offset; a missing file reads as empty.
// Returns at once on the abort flag (before each chunk) or the stop flag (at each navigation
// pack).
void VobParse(const std::string& bovPath);

}  // namespace velundra
