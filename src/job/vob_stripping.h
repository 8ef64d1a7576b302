#pragma once

#include <cstdint>

namespace velundra {

// Whether VOB ID `vob` of DiscVTS item `titleSet` (1 the video manager) is stripped without
// asking: when it holds no menu and the option RemoveAssetsVMG (video manager) or
// RemoveAssets (title sets) is exactly 1. Reads the model and the options only.
bool VobStripCheck(std::int16_t titleSet, std::int16_t vob);

// Before encoding: with the option PreviewVOBS on and a VOB ID the user can strip by hand
// (not a dummy, and of type "Video" or of a single cell), shows the preview window and
// leaves the stripping to the user; otherwise strips what VobStripCheck selects (marking it
// Dummy and ForcedStrip, and without PreviewVOBS its title set's ForcedStrip too).
void RunVobStripping();

}  // namespace velundra
