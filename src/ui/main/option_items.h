#pragma once

#include "ui/main/menu_marks.h"

namespace velundra::ui {

// Removes the marks of the eight audio bit-rate items; changes no field.
void ClearBitrateMenu(MenuMarks& marks);

// The test-run box (Check1) after the user ticked or unticked it (its mark already shows
// the new state): a test run runs no indexer and keeps the source video, for this run of the
// program only. The saved option to author with the source video is Originals' alone.
void Check1_Click(MenuMarks& marks);

// The web page of the MPEG-2 indexer (DGIndexURL).
inline constexpr const char* kIndexerPage = "http://rationalqm.us/dgmpgdec/dgmpgdec.html";

}  // namespace velundra::ui
