#pragma once

namespace velundra {

// Failure flags of the per-VOB-ID authoring road, read by GenerateMUXMANLayout after the
// runs and the splice: a Muxman run left no usable output, or the splice of the outputs
// into the rebuilt disc failed. Both are cleared when a job starts (ResetJobState), so that
// a failure of one job does not fail the next one of the same session.
extern bool MuxRunFailed;
extern bool MuxSpliceFailed;

}  // namespace velundra
