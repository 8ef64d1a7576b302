#pragma once

#include <string>

#include "platform/main_view.h"

namespace velundra {

// The services around a job that the run driver and the windows that start and stop jobs
// call. A job is started by one protocol: DisableEjectTray (main window and recovery dialog),
// CheckEncoder, SetSave, the run driver, RestoreEjectTray, ProgramUse(false); then a set
// stop flag releases the model (ReleaseJobModel) and clears the flag, and a set
// CloseWhenDone (or the option Default_Close_Velundra at 1) ends the program through
// SetSave and TerminateProgram.

// Switches the main window between running (the stop button reads "Stop", the controls that
// could change the job are disabled) and idle (it reads "GoodBye", they are enabled, the
// window is shown normally and JobRunning is cleared).
void ProgramUse(bool running);

// Ends a failed job: tells the user, puts the window back to idle, releases DiscVTS and
// sets CloseWhenDone. encodingFailure picks the encoder's message.
void AbortRun(bool encodingFailure);
// The same with the failure's own message (TellJobProblem: a box, or only the log in an
// automated start), a full disk named when the working folder's is; the job's outcome is
// recorded as failed.
void EndFailedJob(const std::string& text, const std::string& title,
                  platform::MessageIcon icon = platform::MessageIcon::Critical);

// Asks the windows of the outside tools a job may have open (the subtitle ripper, the
// indexer, the encoder front end), found by their titles, to close, then ends those
// programs where the job started them; not the demuxer. Safe to call at any time, and
// again.
void StopProcess();

// Turns the demuxer's eject-after-reading setting off for the job, remembering (the run
// state's ResetDVDDEC) to turn it back on; RestoreEjectTray does that.
void DisableEjectTray();
void RestoreEjectTray();

// The program's end: saves the options and flushes the settings to the disk, sets
// ShutdownFlag, releases the model and the two records, closes the help viewer and unloads
// every window. Only the first call does anything: a window's unload that calls it again
// returns at once.
void TerminateProgram();

}  // namespace velundra
