/*
 * Fixes the job's video encoder once and keeps RejigFlag in step with it. ChooseJobEncoder must
 * run before EnableRejig: it sets JobEncoder and RejigFellBack, and EnableRejig only reads them,
 * sets RejigFlag again and logs any fall-back. The order of kEncoders decides which encoder wins
 * when several are switched on.
 */
#include "job/encoder_choice.h"

#include <array>
#include <cstdint>

#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "job/install_files.h"
#include "platform/tracer.h"

namespace velundra {

// Overwritten by each call of ChooseJobEncoder.
VideoEncoder JobEncoder = VideoEncoder::None;
bool RejigFellBack = false;

namespace {

// The order in which the options are looked at when more than one is on.
constexpr std::array<EncoderOption, 5> kEncoders = {{
    {&Settings_Properties::UseCCE, &Settings_Properties::CCEPath, VideoEncoder::CCE},
    {&Settings_Properties::UseProcoder, &Settings_Properties::ProcoderPath, VideoEncoder::Procoder},
    {&Settings_Properties::UseQuenc, &Settings_Properties::QuencPath, VideoEncoder::Quenc},
    {&Settings_Properties::UseRejig, &Settings_Properties::RejigPath, VideoEncoder::Rejig},
    {&Settings_Properties::UseHC, &Settings_Properties::HCPath, VideoEncoder::HC},
}};

}  // namespace

const EncoderOption* FirstChosenEncoder(const Settings_Properties& options) {
    for (const EncoderOption& e : kEncoders) {
        // Only a switch value of exactly 1 counts as on, and an empty path skips the option.
        if (options.*e.use == 1 && !(options.*e.path).empty()) {
            return &e;
        }
    }
    return nullptr;
}

void ChooseJobEncoder() {
    TraceScope scope(Proc{"ExecuteProgram", "ChooseJobEncoder"});
    const Settings_Properties& options = Options();
    VideoEncoder chosen = VideoEncoder::None;
    // The automation's Rejig request overrides the options, even when no Rejig path is set.
    if (Run().Rejig) {
        chosen = VideoEncoder::Rejig;
    } else if (const EncoderOption* e = FirstChosenEncoder(options)) {
        chosen = e->encoder;
    }
    // Example: Rejig chosen but no Rejig.exe gives CCE, RejigFellBack true and RejigFlag false.
    // CCE's own switch and path are not checked.
    RejigFellBack = chosen == VideoEncoder::Rejig && !InstallFileExists("Rejig.exe");
    if (RejigFellBack) {
        chosen = VideoEncoder::CCE;
    }
    JobEncoder = chosen;
    RejigFlag = chosen == VideoEncoder::Rejig;
}

void EnableRejig() {
    TraceScope scope(Proc{"ExecuteProgram", "EnableRejig"});
    // RejigFlag is set again from the job's decision at each title set, and after a fall-back the
    // message repeats for each title set.
    RejigFlag = JobEncoder == VideoEncoder::Rejig;
    if (RejigFellBack) {
        LogWindow("Rejig not found - Defaulting to CCE", false);
        WLOG("REJIG NOT FOUND - DEFAULTING TO CCE");
    }
}

}  // namespace velundra
