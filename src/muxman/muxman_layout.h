#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "muxman/menu_splice.h"

// Authoring with Muxman: the entry the run driver calls when the option Muxman is 1.
namespace velundra::muxman {

// The steps of the per-VOB-ID road that other parts of the program provide. The splice puts
// the per-VOB-ID outputs into the rebuilt disc and corrects its IFOs; it reports a failure
// through MuxSpliceFailed or MuxRunFailed (job/muxman_state.h).
struct MuxmanSteps {
    std::function<void()> splice;
};

// Authors the rebuilt disc; true when authoring failed.
//   SingleMXP 1: one project for the whole disc, Muxman.MXP in the working directory, and
//     one Muxman run that writes Batch_1/0/VIDEO_TS there (with ScenaidMode set the project
//     and a size list Scenaid.dat are written instead, and nothing runs);
//   SingleMXP 0: one project and one run per menu VOB ID (GenerateContent), then the splice.
// Every attempt starts from the disc as read: the cell occurrences and bitmaps an earlier
// attempt wrote are free again, so a retry in the other mode writes every menu.
bool GenerateMUXMANLayout(const MuxmanSteps& steps = {SpliceMuxmanOutput});

// One per-VOB-ID run of Muxman on a written project: its output folder, the title set's
// OutputDir/MUXMAN/NNN, is made afresh, and the run has failed (true) when it leaves no
// VIDEO_TS.IFO there, or an empty one. A folder that cannot be emptied or lies outside a
// proper working folder fails the run without starting Muxman.
bool RunMuxman(const std::string& project, std::int16_t vobId, std::int16_t vtsIndex);

// Scenaid.dat in the working directory: "VMG;" and the video manager's estimated size, then
// "VTS" NNN ";" and the size of each authored title set.
void WriteScenaidDat();

}  // namespace velundra::muxman
