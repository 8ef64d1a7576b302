#pragma once

#include <functional>
#include <string>

#include "ui/main/job_start.h"

namespace velundra::ui {

// The window's side of a job: the start button, the stop / close button, the tray's stop
// item and the window's close, without Qt. A stop only asks the job to leave: the outside
// tools are told to close and their programs ended, the output folder is forgotten, and the
// window stays busy ("Stopping...", controls disabled) until the run driver has returned, so
// that no second job can start inside the first and a second stop cannot end the program
// under it. A close during a job stops it the same way and ends the program once the driver
// has returned.
class JobControl {
public:
    explicit JobControl(JobStartHooks hooks) : hooks_(std::move(hooks)) {}

    // The start button (and the automated start): runs BeginRoutines unless a job is already
    // running or stopping. Ends the program afterwards when a close was asked for meanwhile,
    // and for an automated start that the checks refused: nobody is there to read the window,
    // and the front end that started it waits for the program's end and its exit status.
    void Go(bool automated = false);
    // A job another window starts (the wizard, the recovery window), run as the start
    // button's: nothing while a job runs or stops, and the window's stop and close act on it.
    void Start(const std::function<void()>& start);
    // finished_Click: idle, the close question (Yes ends the program); during a job, the stop
    // question (Yes stops it); while a stop is under way, nothing.
    void Finished();
    // Stop_Process_Click, the tray's "Stop Processing": as Finished.
    void StopProcessClick() { Finished(); }
    // The window's close (Form_Unload). True when the window may close now; false keeps it
    // open (declined, or a job to unwind first).
    bool CloseRequested();

    // The session's end: as a confirmed close, without the question.
    void EndSession();

    // The recovery window's chosen step and its hide, for a start from "Begin Recovery".
    void SetRecoveryHooks(std::function<std::string()> choice, std::function<void()> hide) {
        hooks_.recoveryChoice = std::move(choice);
        hooks_.hideRecovery = std::move(hide);
    }

    bool InJob() const { return inJob_; }
    bool Stopping() const { return stopping_; }
    bool CloseAfterJob() const { return closeAfterJob_; }

private:
    void StopJob();
    bool Ask(int entry, const char* english) const;
    void EndProgram();

    JobStartHooks hooks_;
    bool inJob_ = false;
    bool stopping_ = false;
    bool closeAfterJob_ = false;
};

// The caption of the stop button while a stop unwinds.
inline constexpr const char* kStoppingCaption = "Stopping...";

}  // namespace velundra::ui
