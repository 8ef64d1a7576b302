#pragma once

#include <cstdint>
#include <string>

#include "platform/main_view.h"

namespace velundra {

// A progress bar of the main window: the engine keeps its range and value, the window draws
// them. Like the window's own control it refuses a value outside Min..Max (error 380).
class ProgressBar {
  public:
    explicit ProgressBar(platform::ProgressBarId id) : id_(id) {}

    double Min() const { return min_; }
    double Max() const { return max_; }
    double Value() const { return value_; }
    // A range whose Min is not below its Max is refused; the value is kept inside the range.
    void Min(double min);
    void Max(double max);
    void Value(double value);

  private:
    void Draw() const;

    platform::ProgressBarId id_;
    double min_{0};
    double max_{100};
    double value_{0};
};

extern ProgressBar ProgressBar1;  // the step in progress
extern ProgressBar ProgressBar2;  // the whole job

// Shows the status text and moves the step bar to current / maximum (or back to 0 with
// reset); the job bar shows the run state's Progress, or the step bar with follow. A value
// that a bar refuses leaves the rest of the update undone, silently.
void UpdateProgressBars(std::int32_t current, std::int32_t maximum, const std::string& text,
                        bool reset, bool follow);
// Prepares both bars for a job and sizes the progress unit so that thirteen steps per IFO
// add up to about 90.
void SetProgressMax();
// Advances the job's progress by 5 or by one progress unit.
void SetProgress(bool five);
// The status text of a window with no job ("Waiting....."), and of one whose job ran to
// its end ("Finished").
inline constexpr const char* kIdleStatus = "Waiting.....";
inline constexpr const char* kFinishedStatus = "Finished";
// The job's bar and the status once a job is over: full and "Finished" for a job that ran to
// its end, back to nothing and "Waiting....." for one that stopped or failed, never left at
// the share of the last stage that moved it. (The step bar goes back to nothing with the
// window's return to idle.)
void ShowJobEnd(bool completed);
// The encoding progress: encoded streams counted on disk against the run state's VideoCount.
void VideoConversionProgress();

}  // namespace velundra
