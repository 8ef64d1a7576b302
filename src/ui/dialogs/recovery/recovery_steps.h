#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pipeline/job_protocol.h"
#include "pipeline/recovery_offers.h"

namespace velundra::ui {

class MenuMarks;

// What the recovery window decides, apart from its widgets: reading an interrupted job's
// recovery log, putting its header back into the options, the run state and the main
// window, and starting the resumed job through the job protocol.

// What a log read gave, for the window's list and its start.
struct RecoveryLogLoaded {
    RecoveryLogRead log;
    // The log named at least one menu VOB: only then are the stage gates armed.
    bool menusNamed{false};
};

// Reads the recovery log the user picked. Ignored (none, no message) when the path is
// empty, the file is missing, or its name does not hold "Velundra_Recovery". Copies the log
// to its name + ".bak" when that copy does not exist yet.
std::optional<RecoveryLogRead> ReadRecoveryLog(const std::string& path);

// Puts the log's header back: authoring tool (a Muxman job whose Muxman.exe is missing is
// told and switched to Scenarist), conversion (only switched on), the job's working folder
// (the run state's Root, the title folder, the chosen output path and the output box), the
// menu language and the menu VOBs the tree checks again (RecoveryMenuList), the source and
// the disc name (ShowRecoveryEntry); the go button then reads "Begin Recovery".
RecoveryLogLoaded ApplyRecoveryLog(const RecoveryLogRead& log, MenuMarks& marks);

// The source of the interrupted job. A log names the source folder; when that folder is the
// VIDEO_TS of a drive in the main window's drive list the drive is chosen (and read again by
// the demuxer's disc road); otherwise it is read as a folder (Pgcdemux).
void ShowRecoveryEntry(const std::string& folder, const std::string& volumeName);


enum class RecoveryStart {
    DemuxerRefused,     // demuxer missing or too old: told, nothing ran
    ReBuilderDeclined,  // the user declined a job without a full working folder for ReBuilder
    NoOutputFolder,     // no chosen output path: nothing to do
    EncoderRefused,     // CheckEncoder failed: told, nothing ran
    InputRefused,       // the checks of the job's input refused it: told, nothing ran
    Ran,                // the job ran (see the outcome)
};

struct RecoveryStartResult {
    RecoveryStart start{RecoveryStart::DemuxerRefused};
    JobOutcome outcome;
};

// Begin Recovery: arms the gates at the chosen entry (only when the log named menu VOBs;
// with no entry chosen the job runs from the start), checks the demuxer and the ReBuilder
// copying, and runs the job by the protocol. The job-running flag is set for the attempt.
RecoveryStartResult BeginRecovery(const std::optional<RecoveryOffer>& chosen, bool menusNamed,
                                  const DriverStages& stages = DefaultDriverStages());

// Leaving the window without resuming: the gates disarmed and the go button back to "Start";
// Cancel also sets RecoveryModule back to 0.
void LeaveRecovery(bool cancelled);

}  // namespace velundra::ui
