#include "pipeline/job_protocol.h"

#include "core/job_state.h"
#include "core/progress.h"
#include "core/set_save.h"
#include "core/settings.h"
#include "job/job_reset.h"
#include "job/job_services.h"
#include "job/pipeline_state.h"
#include "job/prerun_checks.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {

JobOutcome RunJob(JobStarter starter, const DriverStages& stages) {
    JobOutcome outcome;
    const bool demuxerPrepared = starter != JobStarter::Wizard;
    try {
        if (demuxerPrepared) {
            DisableEjectTray();
        }
        if (!CheckEncoder()) {
            if (demuxerPrepared) {
                RestoreEjectTray();
            }
            return outcome;
        }
        outcome.started = true;
        SetSave();
        outcome.end = StartVelundra(stages);
        // A restart is armed for one job: left set, the next load of a source tree would
        // check only the menus the old recovery log named, whatever disc it is.
        DisarmRecovery();
        if (demuxerPrepared) {
            RestoreEjectTray();
        }
        ProgramUse(false);
        ShowJobEnd(outcome.end == JobEnd::Completed && !StopFlag);
        if (StopFlag) {
            ReleaseJobModel();
            StopFlag = false;
            outcome.stopped = true;
            return outcome;
        }
        if (CloseWhenDone || Options().Default_Close_Velundra == 1) {
            SetSave();
            TerminateProgram();
            outcome.programEnds = true;
        }
    } catch (const ProgramEnded&) {
        // Only where the program's end returns (a test, the job runner) is this seen: the
        // program is over, and nothing of the protocol runs any more.
        outcome.end = JobEnd::ProgramEnded;
        outcome.programEnds = true;
    }
    return outcome;
}

}  // namespace velundra
