#pragma once

namespace velundra {

// CheckDisplayMode: for each menu VOB of the title set being processed that has a
// sub-picture stream after the first without cells (a display form the menus left out),
// gives every bitmap of the VOB's first stream the display mode of a 16:9 menu, "Wide/Pan"
// when the video allows pan-scan and "Wide/Letter" otherwise, and logs one line per such
// stream. A 4:3 title set keeps its modes, the lines still written. A record it cannot
// read is passed over.
void CheckDisplayMode();

}  // namespace velundra
