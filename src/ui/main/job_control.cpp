#include "ui/main/job_control.h"

#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/set_save.h"
#include "core/shell_and_wait.h"
#include "job/job_services.h"
#include "job/pipeline_state.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "reader/source_tree_inputs.h"

namespace velundra::ui {
namespace {

constexpr int kStopQuestionEntry = 41;
constexpr int kCloseQuestionEntry = 43;
constexpr const char* kStopQuestion = "Confirm Stop Processing - Are You Sure?";
constexpr const char* kCloseQuestion = "Close Velundra - Are You Sure?";

}  // namespace

bool JobControl::Ask(int entry, const char* english) const {
    // Asked only for the user's own close or Stop (the session's end goes without it).
    platform::MessageRequest question{MessageText(entry, english), "Quit?",
                                      platform::MessageButtons::YesNo,
                                      platform::MessageIcon::None};
    question.raisedByUser = true;
    return platform::View().ShowMessage(question) == platform::MessageAnswer::Yes;
}

void JobControl::Go(bool automated) {
    bool refused = false;
    Start([this, &refused] {
        const std::optional<JobOutcome> outcome = BeginRoutines(hooks_);
        refused = !outcome || !outcome->started;
    });
    if (automated && refused && !ShutdownFlag) {
        EndProgram();
    }
}

void JobControl::Start(const std::function<void()>& start) {
    if (inJob_ || JobRunning || ShutdownFlag) {
        return;
    }
    inJob_ = true;
    try {
        start();
    } catch (...) {
        inJob_ = false;
        stopping_ = false;
        throw;
    }
    inJob_ = false;
    stopping_ = false;
    if (closeAfterJob_ && !ShutdownFlag) {
        EndProgram();
    }
}

void JobControl::StopJob() {
    OnErrorEnd(Proc{"MainForm", "Stop_Process_Click"}, [&] {
        // The tools are asked to close; whatever the job started is ended, so that the
        // driver's wait returns and nothing goes on writing into the working folder.
        StopProcess();
        StopStartedPrograms();
        StopFlag = true;
        LoopAbortFlag = true;
        WLOG("Job Stopped");
        platform::MainView& view = platform::View();
        view.SetText(platform::ViewText::OutputFolder, "");
        ChosenOutputPath.clear();
        // The job is still unwinding: the window stays busy until the driver returns, and
        // RunJob's ProgramUse(false) makes it idle then.
        view.SetText(platform::ViewText::Finished, kStoppingCaption);
        stopping_ = true;
    });
}

void JobControl::EndProgram() {
    // A job's outside programs must not go on writing into the working folder.
    StopProcess();
    StopStartedPrograms();
    LoopAbortFlag = true;
    TerminateProgram();
}

void JobControl::Finished() {
    OnErrorEnd(Proc{"MainForm", "finished_Click"}, [&] {
        if (stopping_) {
            return;
        }
        if (!inJob_ && !JobRunning) {
            if (Ask(kCloseQuestionEntry, kCloseQuestion)) {
                SetSave();
                EndProgram();
            }
            return;
        }
        if (Ask(kStopQuestionEntry, kStopQuestion)) {
            StopJob();
        }
    });
}

void JobControl::EndSession() {
    if (ShutdownFlag) {
        return;
    }
    if (inJob_) {
        closeAfterJob_ = true;
        if (!stopping_) {
            StopJob();
        }
        return;
    }
    EndProgram();
}

bool JobControl::CloseRequested() {
    return OnErrorEnd(Proc{"MainForm", "Form_Unload"}, [&] {
        if (ShutdownFlag) {
            platform::View().CloseHelpViewer();
            return true;
        }
        if (closeAfterJob_) {
            return false;  // already closing: the job is unwinding
        }
        if (!Ask(kCloseQuestionEntry, kCloseQuestion)) {
            return false;
        }
        if (inJob_) {
            closeAfterJob_ = true;
            if (!stopping_) {
                StopJob();
            }
            return false;
        }
        EndProgram();
        return true;
    });
}

}  // namespace velundra::ui
