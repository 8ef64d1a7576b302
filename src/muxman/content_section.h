#pragma once

#include "muxman/muxman_layout.h"
#include "scenarist/script_file.h"

namespace velundra::muxman {

// The content section: one segment per menu VOB ID with its video, audio, sub-picture and
// highlight streams and its scenes; the title sets' sizes grow by each segment's estimate.
//   SingleMXP 1: into the open whole-disc project (every VOB ID that is not a dummy, then
//     each item's dummy menu segment and the dummy title segments);
//   SingleMXP 0: a whole project per VOB ID (OutputDir/MUXMAN/MuxmanNNN.MXP: settings, its
//     one segment, navigation), each run at once; a failed run sets MuxRunFailed and ends
//     the road. With the run state's MuxScripts a project already on disk is run as it is.
//     After the last run, the splice.
// A missing asset, or a project that cannot be written, throws AuthoringFailure.
void GenerateContent(const MuxmanSteps& steps, ScriptFile* wholeDiscProject);

}  // namespace velundra::muxman
