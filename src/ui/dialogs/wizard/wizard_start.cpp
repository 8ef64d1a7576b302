/*
 * Runs the job that the wizard's last page starts. It checks the demuxer version, then that an
 * output folder was chosen, then hands the job to RunJob, and maps each way out to a
 * WizardStartEnd. Each refusal, and any run after which the program keeps going, passes through
 * one idle step that records refusals, resets progress and clears JobRunning.
 */
#include "ui/dialogs/wizard/wizard_start.h"

#include "core/language_messages.h"
#include "job/job_outcome.h"
#include "job/job_reset.h"
#include "job/pipeline_state.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "reader/source_tree_inputs.h"
#include "pipeline/demux/demux_decrypter.h"
#include "ui/main/job_start.h"

namespace velundra::ui {
namespace {

// Entry numbers of the two messages in the message texts, each with its English fallback.
constexpr int kEncoderEntry = 19;
constexpr int kDemuxerEntry = 20;

}  // namespace

WizardStartResult StartFromWizard(const DriverStages& stages) {
    return OnErrorEnd(Proc{"Wizard", "Start"}, [&] {
        WizardStartResult result;
        platform::MainView& view = platform::View();
        // Cleared first, so a refusal below records a fresh outcome.
        ClearJobOutcome();
        auto idle = [&](WizardStartEnd end) {
            // A job that ran keeps the outcome it recorded; only refusals are marked Refused.
            if (end != WizardStartEnd::Ran) {
                RecordJobOutcome(JobStatus::Refused);
            }
            ResetProgress();
            JobRunning = false;
            result.end = end;
            return result;
        };
        if (!DemuxerVersionAccepted(DemuxerProgramVersion())) {
            view.ShowMessage({MessageText(kDemuxerEntry, "Unable to locate DVD Decrypter or "
                                                         "unsupported version (must be 3.5.1.0 +)"),
                              "", platform::MessageButtons::Ok, platform::MessageIcon::None});
            return idle(WizardStartEnd::DemuxerRefused);
        }
        if (ChosenOutputPath.empty()) {
            return idle(WizardStartEnd::NoOutputFolder);
        }
        result.outcome = RunJob(JobStarter::Wizard, stages);
        // An input refusal is told apart from the other failures to start, which all end at the
        // encoder message.
        if (!result.outcome.started && result.outcome.inputRefused) {
            return idle(WizardStartEnd::InputRefused);
        }
        if (!result.outcome.started) {
            view.ShowMessage({MessageText(kEncoderEntry, "No Encoder selected or Encoder Path not "
                                                         "found - Reselect encoder"),
                              "Encoder Error", platform::MessageButtons::Ok,
                              platform::MessageIcon::Critical});
            return idle(WizardStartEnd::EncoderRefused);
        }
        // When the program is ending, the run state is left as it is and idle is skipped.
        if (result.outcome.programEnds) {
            result.end = WizardStartEnd::Ran;
            return result;
        }
        return idle(WizardStartEnd::Ran);
    });
}

}  // namespace velundra::ui
