/*
 * Builds the click table for the encoder menu: the five Use items that pick the default encoder,
 * pickers for four encoder programs, the HC profile and matrix choices, and the ReBuilder items.
 * The choice lives in Options() fields that kEncoders and kPickers reach through member pointers,
 * and the menu marks are refreshed from those fields. The table is built once, on the first call
 * to EncoderChoiceClicks. Its lambdas hold references into the constant arrays and indexes into
 * the static names vector, so both must live as long as the table.
 */
#include "platform/text.h"
#include "ui/main/encoder_choice.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/version_resource.h"
#include "job/install_files.h"
#include "platform/file_picker.h"
#include "platform/main_view.h"
#include "ui/main/authoring_choice.h"
#include "ui/main/ecl_file.h"
#include "ui/main/menu_bar.h"
#include "ui/main/menu_clicks.h"
#include "ui/main/tool_pickers.h"

namespace velundra::ui {
namespace {

using S = Settings_Properties;

// Entry numbers passed to MessageText for the texts of the boxes below.
constexpr int kProcoderPicked = 17;
constexpr int kWarned = 27;
constexpr int kScenaidQuestion = 46;
constexpr int kScenaristQuestion = 47;
constexpr int kCopyQuestion = 48;
constexpr int kHcVersion = 59;

// Item counts of the Profile and matricies families. kCustomMatrix is the index of the last matrix
// item (0 to 10).
constexpr int kProfiles = 3;
constexpr int kMatrices = 11;
constexpr int kCustomMatrix = 10;

// The encoders in the order a job tests them, with the line that tells the choice.
struct Encoder {
    std::string_view item;
    // The Options() field that holds 1 for the chosen encoder.
    std::int16_t S::*use;
    std::string_view line;
};
constexpr std::array<Encoder, 5> kEncoders = {{
    {"UseCCE", &S::UseCCE, "Cinema Craft Encoder is now the default encoder"},
    {"UseProcoder", &S::UseProcoder, "Procoder is now the default encoder"},
    {"UseQuenc", &S::UseQuenc, "Quenc is now the default encoder"},
    {"UseRejig", &S::UseRejig, "Rejig is now the default encoder"},
    {"UseHC", &S::UseHC, "HC is now the default encoder"},
}};

// An unknown item falls back to the CCE entry, so its log line would be CCE's.
const Encoder& EncoderOf(std::string_view item) {
    for (const Encoder& encoder : kEncoders) {
        if (encoder.item == item) {
            return encoder;
        }
    }
    return kEncoders[0];
}

// The pickers of the encoders other than CCE: a picked path is taken when its lower-cased
// text holds the fragment anywhere.
struct EncoderPicker {
    std::string_view item;
    std::string_view title;
    std::string_view filter;
    std::string_view fragment;
    // The Options() field that receives an accepted path. useItem is then enabled and selected.
    std::string S::*path;
    std::string_view useItem;
};
constexpr std::array<EncoderPicker, 4> kPickers = {{
    {"ProcoderPath", "Select EclPro.exe", "EclPro|EclPro.exe", "eclpro", &S::ProcoderPath,
     "UseProcoder"},
    {"QuencPath", "Select Quenc.exe", "Quenc|Quenc.exe", "quenc", &S::QuencPath, "UseQuenc"},
    {"RejigPath", "Select Rejig.exe", "Rejig|Rejig.exe", "rejig", &S::RejigPath, "UseRejig"},
    {"HCPath", "Select HCBatch.exe - Must be latest build with CHAPTER support",
     "HCbatch_015A|HCbatch_015A.exe|All Files|*.exe", "hcbatch", &S::HCPath, "UseHC"},
}};

void Tell(int entry) {
    platform::View().ShowMessage(
        {MessageText(entry), "", platform::MessageButtons::Ok, platform::MessageIcon::None});
}

void UseClick(MenuMarks& marks, const Encoder& encoder) {
    SelectEncoder(marks, encoder.item);
    LogWindow(encoder.line, false);
    if (encoder.item == "UseCCE") {
        // Only CCE reads its control file on selection, because its path comes from EclCCE.ini
        // rather than from a picker.
        OpenECLFile();
    }
}

void PickEncoder(MenuMarks& marks, const EncoderPicker& picker) {
    const std::string path = platform::PickFile(
        {std::string(picker.title), std::string(picker.filter), ""});
    if (path.empty()) {
        return;
    }
    // The test is case-insensitive: "C:/Tools/EclPro.EXE" lowers to "c:/tools/eclpro.exe", which
    // holds "eclpro".
    const std::string lower = platform::LowerAscii(path);
    if (lower.find(picker.fragment) == std::string::npos) {
        // A path that names procoder without eclpro gets an explanatory box. Every other mismatch
        // is dropped silently.
        if (picker.item == "ProcoderPath" && lower.find("procoder") != std::string::npos) {
            Tell(kProcoderPicked);
        }
        return;
    }
    if (picker.item == "HCPath" && !IsChapterCapableHcVersion(FileVersionOf(path))) {
        Tell(kHcVersion);
        return;
    }
    Options().*picker.path = path;
    marks.SetEnabled(picker.useItem, true);
    // Runs after the item is enabled, and makes this encoder the only one chosen.
    SelectEncoder(marks, picker.useItem);
    LogWindow(EncoderOf(picker.useItem).line, false);
}

void RebuilderPath_Click(MenuMarks& marks) {
    const std::string path = platform::PickFile(
        {"Select ReBuilder Executable", "ReBuilder|ReBuilder.exe|All Files|*.exe", ""});
    // A cancelled pick keeps the known program and the hand-over as they were: a switch
    // disabled while the hand-over stays on could no longer be turned off.
    if (path.empty()) {
        return;
    }
    Options().RebuilderPath = path;
    LogWindow("ReBuilder Executable Found", false);
    marks.SetEnabled("OpenRebuilder", true);
    // The hand-over item is re-enabled, and its check mark follows EnableReBuilder.
    marks.SetChecked("OpenRebuilder", Options().EnableReBuilder == 1);
}

void SelectProfile(MenuMarks& marks, int index) {
    for (int i = 0; i < kProfiles; ++i) {
        marks.Uncheck(Indexed("Profile", i));
    }
    // index comes from the click table, so it lies from 0 to kProfiles - 1.
    marks.Check(Indexed("Profile", index));
    Options().HCProfile = static_cast<std::int16_t>(index);
}

void SelectMatrix(MenuMarks& marks, int index) {
    for (int i = 0; i < kMatrices; ++i) {
        marks.Uncheck(Indexed("matricies", i));
    }
    // The custom choice needs both files of the matrix editor; without them HC gets MPEG.
    const bool usable = index < kCustomMatrix ||
                        (InstallFileExists("Intra.mtx") && InstallFileExists("NonIntra.mtx"));
    // For example, index 10 without NonIntra.mtx checks item 0 and stores HCMatrix 0.
    const int chosen = usable ? index : 0;
    marks.Check(Indexed("matricies", chosen));
    Options().HCMatrix = static_cast<std::int16_t>(chosen);
}

void HCOriginal_Click(MenuMarks& marks) {
    const bool on = !marks.Checked("HCOriginal");
    marks.SetChecked("HCOriginal", on);
    Options().HCOriginal = on ? 1 : 0;
    // While original HC is on, the matrix menu cannot be used.
    marks.SetEnabled("HCMatrixMenu", !on);
}

// A question about a setting that makes ReBuilder fail; a No is answered with the warning.
bool AskToCorrect(int entry, const char* title, int helpContext) {
    platform::MessageRequest question{MessageText(entry), title, platform::MessageButtons::YesNo,
                                      platform::MessageIcon::Exclamation};
    question.helpContext = helpContext;
    // Any answer other than Yes counts as No.
    if (platform::View().ShowMessage(question) == platform::MessageAnswer::Yes) {
        return true;
    }
    Tell(kWarned);
    return false;
}

void OpenRebuilder_Click(MenuMarks& marks) {
    Settings_Properties& o = Options();
    // Turning the hand-over off asks nothing.
    if (marks.Checked("OpenRebuilder")) {
        marks.Uncheck("OpenRebuilder");
        o.EnableReBuilder = 0;
        return;
    }
    marks.Check("OpenRebuilder");
    o.EnableReBuilder = 1;
    // The three conflicts are checked in turn. Each question is asked only when its condition
    // holds, and a No leaves that setting as it was.
    if (o.ScenaidMode == 1 &&
        AskToCorrect(kScenaidQuestion, "ReBuilder incompatability", 13)) {
        o.ScenaidMode = 0;
        marks.Uncheck("ScenaidMode");
    }
    if (o.Sce_Compile_Option < 3 && o.Muxman == 0 &&
        AskToCorrect(kScenaristQuestion, "Scenarist & Rebuilder Incompatability", 27)) {
        o.Sce_Compile_Option = 3;
        RefreshScenaristModeMenu(marks);
    }
    if (o.Reverse == 0 && o.SourceCopy == 0 &&
        AskToCorrect(kCopyQuestion, "Copy & ReBuilder Incompatability", 24)) {
        // A Yes switches copying to the source copy: CopyFiles, Reverse and NoCopy are cleared,
        // SourceCopy is set, and the RebuilderEnable item is checked.
        o.CopyFiles = 0;
        marks.Uncheck("CopyFiles");
        marks.Uncheck("Reverse");
        o.Reverse = 0;
        marks.Check("RebuilderEnable");
        o.SourceCopy = 1;
        marks.Uncheck("NoCopy");
        o.NoCopy = 0;
    }
}

std::vector<MenuClick> MakeClicks() {
    std::vector<MenuClick> clicks;
    for (const Encoder& encoder : kEncoders) {
        // The reference captured is to an element of the constexpr array, which outlives the
        // table.
        clicks.push_back({encoder.item, [&encoder](MenuMarks& m) { UseClick(m, encoder); }});
    }
    for (const EncoderPicker& picker : kPickers) {
        clicks.push_back({picker.item, [&picker](MenuMarks& m) { PickEncoder(m, picker); }});
    }
    // The item names of the arrays must outlive the table.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (int i = 0; i < kProfiles; ++i) {
            all.push_back(Indexed("Profile", i));
        }
        for (int i = 0; i < kMatrices; ++i) {
            all.push_back(Indexed("matricies", i));
        }
        return all;
    }();
    for (int i = 0; i < kProfiles; ++i) {
        // Profiles occupy names 0 to 2 and matrices follow from kProfiles, so matrix 4 is
        // names[7].
        clicks.push_back({names[static_cast<std::size_t>(i)],
                          [i](MenuMarks& m) { SelectProfile(m, i); }});
    }
    for (int i = 0; i < kMatrices; ++i) {
        clicks.push_back({names[static_cast<std::size_t>(kProfiles + i)],
                          [i](MenuMarks& m) { SelectMatrix(m, i); }});
    }
    clicks.push_back({"HCOriginal", HCOriginal_Click});
    clicks.push_back({"RebuilderPath", RebuilderPath_Click});
    clicks.push_back({"OpenRebuilder", OpenRebuilder_Click});
    return clicks;
}

}  // namespace

void SelectEncoder(MenuMarks& marks, std::string_view useItem) {
    for (const Encoder& encoder : kEncoders) {
        // A useItem that matches no encoder sets all five fields to 0.
        Options().*encoder.use = encoder.item == useItem ? 1 : 0;
    }
    RefreshEncoderMenu(marks);
}

void RefreshEncoderMenu(MenuMarks& marks) {
    for (const Encoder& encoder : kEncoders) {
        // Any nonzero value counts as checked.
        marks.SetChecked(encoder.item, Options().*encoder.use != 0);
    }
}

bool IsChapterCapableHcVersion(const std::string& version) {
    std::array<long, 4> fields{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The first three fields end at a dot and the last runs to the end of the text.
        // "0.16.0.1.2" leaves "1.2" as the last field, which fails the ptr test.
        const std::size_t end = i + 1 < fields.size() ? version.find('.', start) : version.size();
        // Refuses a missing dot ("1.2.3") and an empty field ("0..0.1").
        if (end == std::string::npos || end == start) {
            return false;
        }
        const char* first = version.data() + start;
        const char* last = version.data() + end;
        const auto [ptr, ec] = std::from_chars(first, last, fields[i]);
        if (ec != std::errc() || ptr != last) {
            return false;
        }
        start = end + 1;
    }
    const long minor = fields[1];
    const long revision = fields[3];
    return minor > 15 || (minor == 15 && revision > 0);
}

std::span<const MenuClick> EncoderChoiceClicks() {
    // Built on the first call. The returned span views this static vector.
    static const std::vector<MenuClick> clicks = MakeClicks();
    return clicks;
}

}  // namespace velundra::ui
