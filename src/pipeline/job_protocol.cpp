#include "pipeline/job_protocol.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/job_state.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/registry.h"
#include "core/responsive_io.h"
#include "core/set_save.h"
#include "core/settings.h"
#include "job/job_input_checks.h"
#include "job/job_messages.h"
#include "job/job_outcome.h"
#include "job/job_reset.h"
#include "job/job_services.h"
#include "job/pipeline_state.h"
#include "job/prerun_checks.h"
#include "job/working_folder_lock.h"
#include "job/write_back_journal.h"
#include "job/write_back_undo.h"
#include "model/model.h"
#include "reader/source_tree_inputs.h"
#include "platform/folders.h"
#include "platform/program_record.h"
#include "platform/tracer.h"

namespace velundra {

namespace {

// What the driver's end says of the job's outcome, beyond what the stages recorded.
// `stopped`: a stop had reached the job when its driver returned.
void RecordEnd(JobEnd end, bool stopped) {
    if (stopped) {
        // Whatever the stop made fail on its way out (a program it ended) is the stop's.
        LastJobOutcome = JobStatus::Stopped;
    } else if (end == JobEnd::Left) {
        // The driver leaves without a word of its own when a demuxer failed.
        std::string text = "The demux of the source failed: the job ended without making the "
                           "disc. What it made so far is kept in " + WorkingDirectory + ".";
        if (const std::string note = NoSpaceNote(WorkingDirectory); !note.empty()) {
            text += "\n" + note;
        }
        TellJobProblem(text, "Demux Error");
        RecordJobOutcome(JobStatus::Failed);
    } else if (end == JobEnd::ProgramEnded) {
        RecordJobOutcome(JobStatus::Failed);
    } else if (end == JobEnd::NothingToDo) {
        RecordJobOutcome(JobStatus::Refused);
    }
}

// Once the driver has returned, every program the job started has ended (the runner ends
// what a job leaves): the record of them has nothing left for a later job to end. The disk
// may still be taking the image's pages and the removal wait on it: the window's events run
// meanwhile, unless the program is ending.
void CloseProgramRecord(bool programEnds = false) {
    const std::filesystem::path record = platform::ProgramRecord();
    platform::SetProgramRecord({});
    const auto remove = [&] {
        std::error_code ec;
        std::filesystem::remove(record, ec);
    };
    if (programEnds) {
        remove();
    } else {
        DoLettingEventsRun(remove);
    }
}

constexpr const char* kWorkingFolderTitle = "Output Folder Error";

// An interrupted write-back's journal lies in the working folder: its settle is the first
// thing a job does there.
bool WriteBackToSettle() {
    if (ChosenOutputPath.empty()) {
        return false;
    }
    std::error_code ec;
    return std::filesystem::exists(
        std::filesystem::symlink_status(WriteBackJournalFile(ChosenOutputPath), ec));
}

}  // namespace

JobOutcome RunJob(JobStarter starter, const DriverStages& stages) {
    JobOutcome outcome;
    const bool demuxerPrepared = starter != JobStarter::Wizard;
    ClearJobOutcome();
    // The job works in the folder its checks look at and its hold makes: the output path's
    // normal form, where "a/x/../b" is "a/b" whether or not an "x" is there.
    ChosenOutputPath = platform::NormalFolder(ChosenOutputPath).string();
    const std::uint64_t failedLogWritesBefore = FailedLogWrites();
    // The working folder is this job's alone from before the first thing done in it to the
    // job's end: another start there would delete or write over this job's files.
    WorkingFolderHold hold;
    const auto refuse = [&](const std::string& problem, const char* title) {
        TellJobProblem(problem, title);
        RecordJobOutcome(JobStatus::Refused);
        outcome.inputRefused = true;
        return outcome;
    };
    try {
        // Held before an interrupted write-back is settled there; else (no lock file made
        // yet) held once the checks have passed, before the driver's first step. A folder
        // another job holds is refused at once, whichever.
        if (const std::string problem = hold.Take(ChosenOutputPath, WriteBackToSettle());
            !problem.empty()) {
            return refuse(problem, kWorkingFolderTitle);
        }
        // A write-back into the source that a kill cut short is settled before the source
        // is checked or read: the source is the rebuilt disc or its own again.
        if (const std::string problem = SettleInterruptedWriteBack(ChosenOutputPath);
            !problem.empty()) {
            return refuse(problem, "Copy Error");
        }
        if (demuxerPrepared) {
            DisableEjectTray();
        }
        const bool encoder = CheckEncoder();
        const bool input = encoder && CheckJobInput();
        const std::string taken = input ? hold.Take(ChosenOutputPath, true) : std::string();
        if (!input || !taken.empty()) {
            if (demuxerPrepared) {
                RestoreEjectTray();
            }
            if (!taken.empty()) {
                return refuse(taken, kWorkingFolderTitle);
            }
            RecordJobOutcome(JobStatus::Refused);
            outcome.inputRefused = encoder;
            return outcome;
        }
        outcome.started = true;
        SetSave();
        outcome.end = StartVelundra(stages);
        // The job is over once its driver has returned: a stop or a signal from here on (the
        // window's events run below) finds nothing left to stop, and neither records a
        // finished disc as stopped nor takes its model.
        const bool stopped = StopFlag;
        // A log that lost lines (each failure told on the standard error as it came) leaves
        // the job without its whole record: it did not make all it was asked for.
        if (FailedLogWrites() != failedLogWritesBefore) {
            RecordJobOutcome(JobStatus::Failed);
        }
        CloseProgramRecord();
        // The settings stored since the last flush (SetSave's, the job's own) outlive a
        // power cut from here on.
        FlushSettingsLettingEventsRun();
        RecordEnd(outcome.end, stopped);
        // A restart is armed for one job: left set, the next load of a source tree would
        // check only the menus the old recovery log named, whatever disc it is.
        DisarmRecovery();
        if (demuxerPrepared) {
            RestoreEjectTray();
        }
        ProgramUse(false);
        ShowJobEnd(outcome.end == JobEnd::Completed && !stopped);
        StopFlag = false;
        if (stopped) {
            ReleaseJobModel();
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
        CloseProgramRecord(true);
        RecordJobOutcome(JobStatus::Failed);
    }
    return outcome;
}

}  // namespace velundra
