#pragma once

#include "pipeline/analysis/vob_analysis.h"

namespace velundra {

// The job's sub-picture steps for the VOB analysis: the rip (CreateIFO), the conversion
// (NewConvert_SUBS) and the cell loader (LoadSSTCells).
SubpictureStages JobSubpictureStages();

}  // namespace velundra
