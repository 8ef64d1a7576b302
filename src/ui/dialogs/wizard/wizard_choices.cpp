/*
 * Carries out the wizard's encoder choice and its four run options without touching any widget.
 * ChooseEncoder either reuses an encoder's stored path or asks the user for a file and judges it
 * with JudgeEncoderPick. It then calls MakeDefault, which sets one Use field and clears the others
 * through the kEncoders table, then refreshes the encoder menu. ApplyRunOption writes each option
 * box straight into Options() and the matching menu mark, and returns the state the box should
 * then show. Every per-encoder detail comes from kEncoders, indexed by the WizardEncoder value, so
 * the table's order must follow the enum's.
 */
#include "ui/dialogs/wizard/wizard_choices.h"

#include <array>
#include <charconv>
#include <filesystem>

#include "core/file_helpers.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/version_resource.h"
#include "job/install_files.h"
#include "pipeline/video/encoder_side_files.h"
#include "platform/file_picker.h"
#include "platform/file_search.h"
#include "platform/folder_picker.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "ui/main/ecl_file.h"
#include "ui/main/encoder_choice.h"
#include "ui/main/menu_marks.h"
#include "ui/main/tool_pickers.h"

namespace velundra::ui {
namespace {

using platform::Contains;
using platform::LowerAscii;

using S = Settings_Properties;

// Entry numbers passed to MessageText together with the English text of the error shown to the
// user.
constexpr int kMuxmanMissingEntry = 14;
constexpr int kEclPickedEntry = 16;
constexpr int kProcoderPickedEntry = 17;
constexpr int kHcTooOldEntry = 59;

// One encoder's data. The member pointers into Settings_Properties let one loop read and write any
// encoder's path and Use flag, menuItem names its mark in MenuMarks, and filter and title go to
// the file picker.
struct EncoderRow {
    std::string_view name;      // in the log line and the summary
    std::string S::*path;
    std::int16_t S::*use;
    std::string_view menuItem;
    std::string_view filter;
    std::string_view title;
};

// Indexed by the WizardEncoder value, so the rows must stay in the enum's order: CCE, Procoder,
// Quenc, Rejig, HC.
constexpr std::array<EncoderRow, 5> kEncoders = {{
    {"Cinema Craft Encoder", &S::CCEPath, &S::UseCCE, "UseCCE",
     "CCE Executable|cctspt.exe;cct2.exe|All Files (.exe)|*.exe", "Select EclPro.exe"},
    {"Procoder", &S::ProcoderPath, &S::UseProcoder, "UseProcoder", "EclPro|EclPro.exe",
     "Select EclPro.exe"},
    {"Quenc", &S::QuencPath, &S::UseQuenc, "UseQuenc", "Quenc|Quenc.exe", "Select Quenc.exe"},
    {"Rejig", &S::RejigPath, &S::UseRejig, "UseRejig", "Rejig|Rejig.exe", "Select Rejig.exe"},
    {"HC Encoder", &S::HCPath, &S::UseHC, "UseHC",
     "HCbatch|HCbatch_015.exe;HCbatch_015a.exe;HCbatch_015a_chapter.exe|All Files|*.exe",
     "Select HCBatch.exe - Must be latest build with CHAPTER support"},
}};

// Precondition: encoder is one of the five enum values, because the cast index is used without a
// bounds check.
const EncoderRow& Row(WizardEncoder encoder) {
    return kEncoders[static_cast<std::size_t>(encoder)];
}

void Tell(const std::string& text, const std::string& title, platform::MessageIcon icon) {
    platform::View().ShowMessage({text, title, platform::MessageButtons::Ok, icon});
}

// The encoder the default one: its Use field alone set, the menu's marks following them.
void MakeDefault(WizardEncoder encoder, MenuMarks& marks) {
    const EncoderRow& chosen = Row(encoder);
    // The chosen encoder's menu item is enabled before RefreshEncoderMenu redraws the marks from
    // the Use fields.
    marks.SetEnabled(chosen.menuItem, true);
    for (const EncoderRow& row : kEncoders) {
        // Rows are compared by address, so exactly one Use field becomes 1. For example, choosing
        // Quenc sets UseQuenc to 1 and the other four to 0.
        Options().*row.use = &row == &chosen ? 1 : 0;
    }
    RefreshEncoderMenu(marks);
    LogWindow(std::string(chosen.name) + " is now the default encoder", false);
}

// The saved CCE read back from EclCCE.ini (which tells the user when its CCE is missing).
std::string SavedCceDetails() {
    // Without EclCCE.ini in the program folder nothing is read and the summary is empty.
    if (!platform::FindIgnoringCase(platform::ProgramFolder(), "EclCCE.ini")) {
        return {};
    }
    OpenECLFile();
    const Temp_Settings_Properties& run = Run();
    // An empty or missing CCE path yields an empty string, not nullopt, so the caller still counts
    // CCE as chosen.
    if (run.CCEPath.empty() || !FileExists(run.CCEPath)) {
        return {};
    }
    return run.ProductName + " " + run.CCEVersion;
}

}  // namespace

PickVerdict JudgeEncoderPick(WizardEncoder encoder, const std::string& path) {
    const std::string lower = LowerAscii(path);
    switch (encoder) {
        case WizardEncoder::CCE:
            // A file that is not a CCE program is refused only when its file name, not its
            // folders, contains ecl, as with ECLCCE.EXE. Anything else is silently ignored.
            if (IsCceProgramName(path)) {
                return PickVerdict::Accepted;
            }
            return Contains(LowerAscii(std::filesystem::path(path).filename().string()), "ecl")
                       ? PickVerdict::Refused
                       : PickVerdict::Ignored;
        case WizardEncoder::Procoder:
            // eclpro is tested before procoder, so a path such as C:\Procoder\EclPro.exe is
            // accepted. Any other path containing procoder is refused.
            if (Contains(lower, "eclpro")) {
                return PickVerdict::Accepted;
            }
            return Contains(lower, "procoder") ? PickVerdict::Refused : PickVerdict::Ignored;
        case WizardEncoder::Quenc:
            return Contains(lower, "quenc") ? PickVerdict::Accepted : PickVerdict::Ignored;
        case WizardEncoder::Rejig:
            return Contains(lower, "rejig") ? PickVerdict::Accepted : PickVerdict::Ignored;
        case WizardEncoder::HC:
            return Contains(lower, "hcbatch") ? PickVerdict::Accepted : PickVerdict::Ignored;
    }
    // Reached only for a value outside the enum.
    return PickVerdict::Ignored;
}

std::optional<std::string> ChooseEncoder(WizardEncoder encoder, MenuMarks& marks) {
    const EncoderRow& row = Row(encoder);
    Settings_Properties& options = Options();
    // A stored path is taken without checking that the file exists, and no picker is shown.
    if (!(options.*row.path).empty()) {
        const std::string summary =
            encoder == WizardEncoder::CCE ? SavedCceDetails() : std::string(row.name);
        MakeDefault(encoder, marks);
        return summary;
    }
    const std::string path =
        platform::PickFile({std::string(row.title), std::string(row.filter), ""});
    // Cancelling the picker returns nullopt and leaves the settings and menu marks unchanged.
    if (path.empty()) {
        return std::nullopt;
    }
    const PickVerdict verdict = JudgeEncoderPick(encoder, path);
    if (verdict == PickVerdict::Refused) {
        if (encoder == WizardEncoder::CCE) {
            Tell(MessageText(kEclPickedEntry,
                             "Error - Please select the CCE Executable not ECLCCE.EXE"),
                 "", platform::MessageIcon::None);
        } else {
            Tell(MessageText(kProcoderPickedEntry,
                             "Error - Please select ECLPRO.EXE not the Procoder Executable"),
                 "", platform::MessageIcon::None);
        }
        return std::nullopt;
    }
    if (verdict == PickVerdict::Ignored) {
        return std::nullopt;
    }
    // An HC file must also pass the version test on its file version; a matching name alone is not
    // enough.
    if (encoder == WizardEncoder::HC && !IsChapterCapableHcVersion(FileVersionOf(path))) {
        Tell(MessageText(kHcTooOldEntry,
                         "Please select HC version 0.15A (which includes chapter support)"),
             "", platform::MessageIcon::None);
        return std::nullopt;
    }
    std::string summary(row.name);
    // CCE's picked path is not stored here, and IdentifyCce supplies its summary. The other
    // encoders store the picked path in their own settings field.
    if (encoder == WizardEncoder::CCE) {
        summary = IdentifyCce(path);
    } else {
        options.*row.path = path;
    }
    MakeDefault(encoder, marks);
    return summary;
}

// Each case updates its setting and menu mark, then returns the state the caller must put back on
// the check box.
bool ApplyRunOption(int box, bool ticked, MenuMarks& marks) {
    Settings_Properties& options = Options();
    switch (box) {
        case 1:
            // Unticking switches ReBuilder off but keeps RebuilderPath, so a later tick needs no
            // picker.
            if (!ticked) {
                marks.SetEnabled("RebuilderEnable", true);
                marks.Uncheck("RebuilderEnable");
                options.EnableReBuilder = 0;
                return false;
            }
            if (options.RebuilderPath.empty()) {
                const std::string picked = platform::PickFolder(
                    {"Select the ReBuilder Executable", "", "", true, false});
                if (picked.empty()) {
                    return true;  // the box stays ticked; nothing is stored
                }
                options.RebuilderPath = picked;
                LogWindow("ReBuilder Executable Found", false);
            }
            marks.SetEnabled("RebuilderEnable", true);
            marks.Check("RebuilderEnable");
            options.EnableReBuilder = 1;
            return true;
        case 2:
            marks.SetChecked("FormatConvert", ticked);
            options.Conversion = ticked ? 1 : 0;
            return ticked;
        // Unticking does not reset PreviewVOBS; only a tick writes it.
        case 3:
            if (ticked) {
                options.PreviewVOBS = 1;
            }
            return ticked;
        case 4:
            if (!ticked) {
                return false;
            }
            // Muxman is switched on only when Muxman.exe is in the install folder. Otherwise its
            // mark and setting are cleared, an error is shown, and returning false unticks the
            // box.
            if (InstallFileExists("Muxman.exe")) {
                options.Muxman = 1;
                return true;
            }
            marks.Uncheck("Muxman");
            options.Muxman = 0;
            Tell(MessageText(kMuxmanMissingEntry, "Muxman does not exist in the install folder"),
                 "Muxman Error", platform::MessageIcon::Critical);
            return false;
        // An unknown box number changes nothing and returns the state it was given.
        default:
            return ticked;
    }
}

}  // namespace velundra::ui
