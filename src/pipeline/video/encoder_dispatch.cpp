/*
 * Picks and runs the video encoder for a job. EnableVideoEncoding clears the view's VOB and cell
 * text, then either hands the job's encoder to RunEncoder or logs that re-encoding is skipped, and
 * afterwards turns progress off, all inside an error scope. RunEncoder maps each VideoEncoder
 * value to its starter and, for every value but None, ends with an "Encoding Complete" line and a
 * blank line in the log window.
 */
#include "pipeline/video/encoder_dispatch.h"

#include "core/log_writers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "job/encoder_choice.h"
#include "pipeline/video/encoder_cce.h"
#include "pipeline/video/encoder_hc.h"
#include "pipeline/video/encoder_quenc.h"
#include "pipeline/video/encoder_rejig.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {

void RunEncoder(VideoEncoder encoder) {
    const Settings_Properties& options = Options();
    const Temp_Settings_Properties& run = Run();
    switch (encoder) {
        case VideoEncoder::CCE:
            WLOG("Encoding with CCE");
            // Only the message depends on the version: a CCEVersion such as "2.70" gives "2.7" as
            // its first three characters, so it is logged as running without ECL support, like the
            // basic edition. Any other version is logged as going through EclCCE.
            LogWindow(run.CCEVersion.substr(0, 3) == "2.7" || run.CCEBasic
                          ? "Starting CCE without ECL support"
                          : "Starting CCE via EclCCE (Minimized to system tray)",
                      false);
            // Only the basic edition takes the per-asset path with CCE's own program path. Every
            // other edition, 2.7 included, goes to the shared-list runner.
            if (run.CCEBasic) {
                EnableEncodingProcess(options.CCEPath);
            } else {
                EnableCCEProcess();
            }
            break;
        case VideoEncoder::Procoder:
            LogWindow("Starting Procoder via EclPro", false);
            EnableEncodingProcess(options.ProcoderPath);
            break;
        case VideoEncoder::Quenc:
            LogWindow("Starting Quenc", false);
            EnableQuenc();
            break;
        case VideoEncoder::Rejig:
            LogWindow("Starting Rejig", false);
            WLOG("Starting Rejig");
            EnableRejigProcess();
            break;
        case VideoEncoder::HC:
            LogWindow("Starting HC Encoder", false);
            WLOG("Starting HC Encoder");
            RunHcEncoder();
            break;
        // None returns before the closing lines, so nothing about completion is logged.
        case VideoEncoder::None:
            return;
    }
    LogWindow("Encoding Complete", false);
    LogWindow(" ", false);
}

void EnableVideoEncoding() {
    OnErrorEnd(Proc{"ExecuteProgram", "EnableVideoEncoding"}, [] {
        WLF("Enabling VIDEO Encoding");
        platform::View().SetText(platform::ViewText::Vob, "");
        platform::View().SetText(platform::ViewText::Cell, "");
        // Encoding runs only when re-encoding is wanted and the run does not keep the source
        // streams.
        if (!NoReEncoding() && !Run().TemporaryOriginal) {
            RunEncoder(JobEncoder);
        } else {
            LogWindow("ReEncoding Skipped", false);
            LogWindow(" ", false);
            WLOG("Encoding skipped");
        }
        // Reached on both branches, so progress is switched off whether or not anything was
        // encoded.
        SetProgress(false);
    });
}

}  // namespace velundra
