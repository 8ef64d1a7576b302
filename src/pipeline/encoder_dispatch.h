#pragma once

namespace velundra {

// Once per job after the title loop: runs the job's encoder (JobEncoder, decided when the
// job started) over every prepared asset, or tells that re-encoding is skipped (no
// re-encoding wanted, or this run keeps the source streams).
void EnableVideoEncoding();

}  // namespace velundra
