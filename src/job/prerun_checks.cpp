/*
 * Decides whether a job may start by checking the encoder, the install folder's revpulldown.exe
 * and the Rejig choice against the options, telling each problem through TellJobProblem.
 */
#include "job/prerun_checks.h"

#include "core/file_helpers.h"
#include "core/language_messages.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "job/encoder_choice.h"
#include "job/install_files.h"
#include "job/job_messages.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Told as the input checks tell theirs: the log, and a box unless the start was automated.
void Tell(int entry) {
    TellJobProblem(MessageText(entry), "");
}

}  // namespace

bool CheckEncoder() {
    return OnErrorEnd(Proc{"ExecuteProgram", "CheckEncoder"}, [] {
        const Settings_Properties& options = Options();
        bool ok = false;
        // With encoding asked for, the result rests only on the first chosen encoder's path naming
        // an existing file; with no encoder chosen ok stays false and nothing is told.
        if (!NoReEncoding()) {
            if (const EncoderOption* e = FirstChosenEncoder(options)) {
                // path is a member pointer into the options, so each encoder option names its own
                // path field.
                ok = FileExists(options.*e->path);
            }
        } else if (ConvertsStandard(options.Conversion)) {
            Tell(msg::kOriginalAssetsInConversion);
        } else {
            ok = true;
        }
        // The later checks run whatever the encoder's outcome, so one call can tell several
        // problems, and each turns the result false.
        if (!InstallFileExists("revpulldown.exe")) {
            Tell(msg::kRevpulldownRemoved);
            ok = false;
        }
        if (ConvertsStandard(options.Conversion) && options.UseRejig == 1) {
            Tell(msg::kRejigInConversion);
            ok = false;
        }
        return ok;
    });
}

}  // namespace velundra
