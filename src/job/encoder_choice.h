#pragma once

#include <cstdint>
#include <string>

#include "core/settings.h"

namespace velundra {

// The outside program that encodes the job's video.
enum class VideoEncoder { None, CCE, Procoder, Quenc, Rejig, HC };

// An encoder as the options choose it: its switch and the path of its program.
struct EncoderOption {
    std::int16_t Settings_Properties::*use;
    std::string Settings_Properties::*path;
    VideoEncoder encoder;
};
// The first of CCE, ProCoder, QuEnc, Rejig and HC that is switched on and has a path, the
// one the pre-run check looks for; null when there is none.
const EncoderOption* FirstChosenEncoder(const Settings_Properties& options);

// The job's encoder, decided once when the job starts (ChooseJobEncoder) and read by the
// asset preparation through RejigFlag and by the encoder dispatch. Planning and running
// read the same decision, so the assets are always marked for the encoder that runs.
extern VideoEncoder JobEncoder;
// The job wanted Rejig but its program is missing, so CCE encodes this job.
extern bool RejigFellBack;

// Decides the job's encoder from the options and the automation start's Rejig request:
// Rejig when the automation asked for it, otherwise FirstChosenEncoder's. Rejig without Rejig.exe in the install folder falls back to CCE for
// this job only: the user's options are left as they are. Sets RejigFlag to match.
void ChooseJobEncoder();

// Before each title set's asset preparation: sets RejigFlag from the job's decision and,
// after a fall-back, tells it in the log list and the main log.
void EnableRejig();

}  // namespace velundra
