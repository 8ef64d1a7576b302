#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pipeline/job_protocol.h"

namespace velundra::ui {

// What the start of a job needs from the windows around it. Every member may be left empty:
// an empty one does nothing (reads give ""), except runJob and fileVersion, which then use
// the program's own (RunJob for the main window; the file's version resource).
struct JobStartHooks {
    // The recovery window's chosen step ("VTS3 - DVD2AVI"), and its hide.
    std::function<std::string()> recoveryChoice;
    std::function<void()> hideRecovery;
    // The interface language's text for "Begin Recovery" (empty: none).
    std::string translatedRecoveryCaption;
    // The version of a program file as major.minor.build.revision; "" when it has none.
    std::function<std::string(const std::string& file)> fileVersion;
    // Moves the window into the notification area when that option is on.
    std::function<void()> checkSystemTray;
    // The job itself, by the job protocol.
    std::function<JobOutcome()> runJob;
};

// Why a start without an output folder did nothing.
inline constexpr const char* kNoOutputFolderMessage =
    "No job was started: there is no Working Directory. Choose one with \"Working Dir.\" or "
    "with the Default Output options, then press Start again.";

// The demuxer's version is one this program drives: 3.5 with a build and revision above
// 3.5.0.0 (3.5.0.1 and 3.5.1.0 are, 3.5.0.0, 3.4.x, 3.6.x, 3.50.x and "" are not).
bool DemuxerVersionAccepted(std::string_view version);

// The demuxer's program as its registry key's install folder names it, found whatever its
// case; empty when the key names no folder. Its version decides whether a job may start.
std::string DemuxerProgram();
// That program's version ("" without the program or its version resource).
std::string DemuxerProgramVersion();

// Arms a restart from the recovery window's chosen step: "VID - tag" resumes at title-set
// index 1, "VTSn - tag" at n + 1, after the stage of the tag. An empty choice clears the run
// state's Recover. A tag that is no stage starts no recovery and says so in the main log.
void LoadData(std::string_view choice);

// Starts a job from the window (the start button, the automated start, the recovery
// window): a recovery armed when the start button reads "Begin Recovery", then the checks
// (an authoring tool, the ReBuilder copy setting, the demuxer's version, an output folder,
// the encoder), each refusal told as the input checks tell theirs (the main log and the log
// list, and a box unless the start was automated), then the job by the job protocol.
// Returns the job's outcome, or none when a check refused the start. The window is idle
// again on return, unless the program ended.
std::optional<JobOutcome> BeginRoutines(const JobStartHooks& hooks);

}  // namespace velundra::ui
