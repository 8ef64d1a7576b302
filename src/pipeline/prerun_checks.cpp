/*
 * Before a run, this checks whether the current settings can start a job, and it shows a critical
 * message for each check that fails. The encoder list sets a priority: only the first encoder that
 * is switched on and has a non-empty path is tested, by whether its file exists. A failed check
 * does not stop the later ones, so one call can show several messages. The result is true only if
 * none of the checks failed.
 */
#include "pipeline/prerun_checks.h"

#include <array>

#include "core/file_helpers.h"
#include "core/language_messages.h"
#include "core/settings.h"
#include "pipeline/install_files.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Pointers to members let one loop read each encoder's switch and path from the same settings
// object.
struct Encoder {
    std::int16_t Settings_Properties::*use;
    std::string Settings_Properties::*path;
};

// The order in which the encoders are tried.
constexpr std::array<Encoder, 5> kEncoders = {{
    {&Settings_Properties::UseCCE, &Settings_Properties::CCEPath},
    {&Settings_Properties::UseProcoder, &Settings_Properties::ProcoderPath},
    {&Settings_Properties::UseQuenc, &Settings_Properties::QuencPath},
    {&Settings_Properties::UseRejig, &Settings_Properties::RejigPath},
    {&Settings_Properties::UseHC, &Settings_Properties::HCPath},
}};

void Tell(int entry) {
    platform::View().ShowMessage(
        {MessageText(entry), "", platform::MessageButtons::Ok, platform::MessageIcon::Critical});
}

}  // namespace

bool CheckEncoder() {
    return OnErrorEnd(Proc{"ExecuteProgram", "CheckEncoder"}, [] {
        const Settings_Properties& options = Options();
        bool ok = false;
        if (options.No_ReEncode == 0) {
            for (const Encoder& e : kEncoders) {
                const std::string& path = options.*e.path;
                // Say Procoder is on with an empty path and Quenc is on with a path: Procoder is
                // passed over and Quenc's file decides. If no entry qualifies, ok stays false.
                if (options.*e.use == 1 && !path.empty()) {
                    ok = FileExists(path);
                    break;
                }
            }
        } else if (options.Conversion == 1) {
            Tell(msg::kOriginalAssetsInConversion);
        } else {
            ok = true;
        }
        if (!InstallFileExists("revpulldown.exe")) {
            Tell(msg::kRevpulldownRemoved);
            ok = false;
        }
        if (options.Conversion == 1 && options.UseRejig == 1) {
            Tell(msg::kRejigInConversion);
            ok = false;
        }
        return ok;
    });
}

}  // namespace velundra
