#pragma once

#include "pipeline/run_driver.h"

namespace velundra {

// The three places that start a job. The main window and the recovery dialog prepare the
// demuxer for the job (its eject-after-reading setting off, and back after); the wizard
// does not.
enum class JobStarter { MainWindow, Recovery, Wizard };

struct JobOutcome {
    // False when the pre-run checks refused the job: nothing ran. Unless inputRefused, the
    // encoder check refused it (CheckEncoder) and the caller tells the user of the encoder
    // problem; the input checks (CheckJobInput) have told the user themselves.
    bool started{false};
    bool inputRefused{false};
    JobEnd end{JobEnd::NothingToDo};
    // A stop request ended the job: the model was released and the stop flag cleared.
    bool stopped{false};
    // The program ends after the job (aborted, no authoring, a hand-over, or the option
    // Default_Close_Velundra): the options were saved and the windows unloaded.
    bool programEnds{false};
};

// One job by the protocol every job starter follows: the job's recorded outcome cleared
// (job_outcome.h), the chosen output folder held for this job to its end
// (WorkingFolderHold: before the settle below when there is one to do, else once the checks
// have passed; a folder another job holds is told and refuses the job), an interrupted
// write-back into the source settled (SettleInterruptedWriteBack in the chosen output folder;
// one that cannot be is told and refuses the job), the demuxer's eject setting off (main
// window, recovery), CheckEncoder, the checks of the job's input (CheckJobInput), SetSave,
// StartVelundra, the settings
// flushed to the disk, the eject setting back, the window idle (ProgramUse(false)); then a
// stop releases the model and clears the stop flag, the program staying open; otherwise a
// set CloseWhenDone, or Default_Close_Velundra at 1, saves the options and ends the program
// (TerminateProgram). A restart arms itself before (ArmRecovery); once the job has run,
// whatever its end, the restart is disarmed. How the job ended is recorded for the
// program's exit status: a stop as Stopped, a failed demux or an error that ended the
// program as Failed (the driver records the other failures). The job is over once the
// driver has returned: only a stop that reached it before counts, and a later one (the
// window's events run after the driver) is cleared without changing the outcome.
JobOutcome RunJob(JobStarter starter, const DriverStages& stages = DefaultDriverStages());

}  // namespace velundra
