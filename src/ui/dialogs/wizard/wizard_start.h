#pragma once

#include "pipeline/job_protocol.h"

namespace velundra::ui {

// How the wizard's start ended.
enum class WizardStartEnd {
    DemuxerRefused,  // the demuxer is missing or too old: told, nothing ran
    NoOutputFolder,  // no output folder chosen: nothing ran, nothing told
    EncoderRefused,  // the encoder check failed: told, nothing ran
    InputRefused,    // the checks of the job's input refused it: told, nothing ran
    Ran,             // the job ran (see the outcome)
};

struct WizardStartResult {
    WizardStartEnd end{WizardStartEnd::DemuxerRefused};
    JobOutcome outcome;
};

// The wizard's start, once its window is gone: the demuxer's version and the output folder
// checked, then the job by the job protocol (which checks the encoder). Unlike the main
// window's start it looks at no recovery request, no ReBuilder copying and no authoring
// tool, and leaves the demuxer's eject setting alone. The window is idle again on return,
// unless the program ended.
WizardStartResult StartFromWizard(const DriverStages& stages = DefaultDriverStages());

}  // namespace velundra::ui
