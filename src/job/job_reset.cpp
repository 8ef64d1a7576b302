#include "job/job_reset.h"

#include "core/job_state.h"
#include "core/settings.h"
#include "job/encoder_choice.h"
#include "job/muxman_state.h"
#include "job/pipeline_state.h"
#include "model/model.h"
#include "reader/source_tree_inputs.h"

namespace velundra {
namespace {

// Whether a recovery point waits for the next job.
bool recoveryArmed = false;

}  // namespace

void ArmRecovery(std::int16_t titleSetIndex, std::int16_t stage) {
    Temp_Settings_Properties& run = Run();
    run.Recover = true;
    run.RecoveryVTS = titleSetIndex;
    run.RecoveryModule = stage;
    recoveryArmed = true;
}

void DisarmRecovery() {
    Run().Recover = false;
    recoveryArmed = false;
}

void ResetJobState() {
    StopFlag = false;
    LoopAbortFlag = false;
    CloseWhenDone = false;
    SelectedMenuList = {""};
    SelectedIfoFlags.clear();
    SelectedIfoLanguages.clear();
    MuxRunFailed = false;
    MuxSpliceFailed = false;

    Temp_Settings_Properties& run = Run();
    run.StreamReduction = 0;
    run.ResumePGC = false;
    run.Files_Encoded = false;
    run.ScriptFailure = false;
    // A second job in the same session must start new control lists, not append its
    // items to the last job's.
    run.CCEBatch = 0;
    run.CCEInstance = 0;
    run.CCEBatchPath.clear();
    run.VideoCount = 0;
    run.ManualTransferCount = 0;
    // Keeping a job's original menu assets is that job's choice: left set, every later job
    // of the session would skip its re-encoding too.
    run.TemporaryOriginal = false;
    // The bytes still to copy count down from the source's as each title set is taken; the
    // last job's count would let this one's image pass for smaller than it is.
    run.RemainingFiles = SourceTreeBytes;
    if (!recoveryArmed) {
        run.Recover = false;
    }
    recoveryArmed = false;

    // The previous job's encoder, Rejig's flag among it, must not steer this one.
    ChooseJobEncoder();
    StartJobModel();
}

}  // namespace velundra
