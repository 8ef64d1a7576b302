#pragma once

#include "job/encoder_choice.h"

namespace velundra {

// One run of this encoder over every asset marked for it (the confirmation's repair runs
// mark only the assets still missing).
void RunEncoder(VideoEncoder encoder);

// Once per job after the title loop: runs the job's encoder (JobEncoder, decided when the
// job started) over every prepared asset, or tells that re-encoding is skipped (no
// re-encoding wanted, or this run keeps the source streams).
void EnableVideoEncoding();

}  // namespace velundra
