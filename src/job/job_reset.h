#pragma once

#include <cstdint>

namespace velundra {

// The program stays open between jobs, so everything that belongs to one job is cleared
// when the next starts; left set, the stop flags would end the new job's loops at once, a
// StreamReduction or ResumePGC of the last disc would steer this one's sub-pictures and
// highlights, and a stale Recover would skip stages of a job that is no restart.

// Marks the next job as the restart of an interrupted one: the run state's Recover,
// RecoveryVTS (title-set index: 1 the video manager, n + 1 title set n) and RecoveryModule
// (the last stage done there). The recovery dialog and the main window's recovery start
// call it right before the job; the job it was armed for is the only one that resumes.
void ArmRecovery(std::int16_t titleSetIndex, std::int16_t stage);
// Drops a recovery point that no job has used (the recovery window closed).
void DisarmRecovery();

// Called at the start of every job, before anything else of it runs: clears the stop,
// loop-abort and close-when-done flags, the run state's StreamReduction, ResumePGC,
// Files_Encoded, ScriptFailure and ManualTransferCount, the control-list counters CCEBatch,
// CCEInstance, CCEBatchPath and VideoCount, the selected menu list with its companion
// lists, and Recover unless ArmRecovery was called for this job; starts RemainingFiles from
// the source tree's count (SourceTreeBytes); decides the job's encoder (ChooseJobEncoder,
// which also sets RejigFlag); then starts the job model (StartJobModel).
// The Muxman run and splice failure flags are cleared too.
void ResetJobState();

}  // namespace velundra
