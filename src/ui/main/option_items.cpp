/*
 * Builds the options menu's click table once and supplies the handlers that keep each item's mark
 * and its Settings_Properties field in step. MakeClicks turns simple items, described by tables of
 * switches, bit rates, brightness levels and copy modes, into handlers. Items with side effects
 * get named functions that toggle and then ask, enable or adjust related items. Handlers read and
 * write the shared Options() and Run() records and can open dialogs, web pages or message boxes.
 */
#include "ui/main/option_items.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/language_messages.h"
#include "core/settings.h"
#include "platform/main_view.h"
#include "ui/main/help_pages.h"
#include "ui/main/menu_clicks.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {
namespace {

using S = Settings_Properties;

// These values are passed as a help context and as message-text ids; what they select lies with
// MessageText and the help pages.
constexpr int kSoftEncodeStabilityHelp = 19;
constexpr int kKolmuCopyQuestion = 54;
constexpr int kStabilityQuestion = 53;

// Items whose mark is one field: marked 1, unmarked 0.
struct Switch {
    std::string_view item;
    std::int16_t S::*field;
};
// Each entry becomes a plain Toggle handler. A name here must not get a second handler below,
// because ClickMenuItem runs only the first match.
constexpr Switch kSwitches[] = {
    {"AudioLength", &S::Audio_Pad},
    {"AutomationShow", &S::Automate},
    {"AutoSelectConversion", &S::AutoSelectConversion},
    {"CloseVelund", &S::Default_Close_Velundra},
    {"ConfirmAR", &S::ConfirmAR},
    {"CorrectCRC", &S::Audio_CorrectCRC},
    {"DeleteTemporary", &S::DeleteTempFiles},
    {"DGDecode", &S::DGDecode},
    {"KolmuOverRide", &S::KolmuOverRide},
    {"DummyPGC", &S::DummyPGC},
    {"EnableLOG", &S::Default_Enable_Log},
    {"Equalize", &S::Equalize},
    {"Extreme", &S::Extreme},
    {"MinimizeVelund", &S::Default_Minimize_Velundra},
    {"PauseVelund", &S::Default_Pause},
    {"StripUOP", &S::Strip_UOP},
    {"Originals", &S::No_ReEncode},
    {"ProcessVideo", &S::ProcessAssets},
    {"Trellis", &S::Trellis},
    {"SoftError", &S::Audio_DeleteRegistryKey},
    {"UseDVD", &S::UseDVD},
    {"RemoveLink", &S::RemoveLink},
    {"RemoveButton", &S::RemoveButton},
    {"RemoveAssetsVMG", &S::RemoveAssetsVMG},
    {"RemoveAssets", &S::RemoveAssets},
    {"StripVOBS", &S::PreviewVOBS},
    {"MakeISO", &S::MakeISO},
};

// A clicked rate is written to both Audio_Bitrate_Index and Audio_Bitrate.
constexpr std::array<std::pair<std::string_view, std::int16_t>, 8> kBitrates = {{
    {"Bitrate128", 128},
    {"Bitrate160", 160},
    {"Bitrate192", 192},
    {"Bitrate224", 224},
    {"Bitrate256", 256},
    {"Bitrate320", 320},
    {"Bitrate384", 384},
    {"Bitrate448", 448},
}};

// The position is the stored level: clicking Increase35 stores HighContrast 3.
constexpr std::array<std::string_view, 7> kBrightness = {
    "IncreaseNo", "Increase15", "Increase25", "Increase35", "Increase50", "Increase75",
    "IncreaseMax"};

// The copy-mode family: each member and the field it sets to 1.
constexpr std::array<std::pair<std::string_view, std::int16_t S::*>, 4> kCopyModes = {{
    {"CopyFiles", &S::CopyFiles},
    {"Reverse", &S::Reverse},
    {"RebuilderEnable", &S::SourceCopy},
    {"NoCopy", &S::NoCopy},
}};

// Flips the item's mark and the field with it; returns the new state.
bool Toggle(MenuMarks& marks, std::string_view item, std::int16_t& field) {
    // The new state is the opposite of the current mark, and the field is overwritten to match.
    // For example, a checked item becomes unchecked with field 0, whatever the field held before.
    const bool on = !marks.Checked(item);
    field = on ? 1 : 0;
    marks.SetChecked(item, on);
    return on;
}

void SelectCopyMode(MenuMarks& marks, std::string_view member) {
    for (const auto& [item, field] : kCopyModes) {
        // Every member's field is rewritten, so exactly one of the four holds 1 afterwards.
        Options().*field = item == member ? 1 : 0;
        marks.SetChecked(item, item == member);
    }
}

void SelectBrightness(MenuMarks& marks, std::size_t level) {
    // level comes from the index into kBrightness, so it is always between 0 and 6.
    Options().HighContrast = static_cast<std::int16_t>(level);
    for (std::size_t i = 0; i < kBrightness.size(); ++i) {
        marks.SetChecked(kBrightness[i], i == level);
    }
}

// The pair of highlight strategies: exactly one is marked, and a click always moves the mark.
void SetHighlightFirst(MenuMarks& marks, bool first) {
    marks.SetChecked("HighlightFirst", first);
    marks.SetChecked("HighlightMultiple", !first);
    Options().HighlightsFirst = first ? 1 : 0;
    Options().HighlightsAll = first ? 0 : 1;
}

bool Ask(const std::string& text, const std::string& title, platform::MessageIcon icon,
         int helpContext = 0) {
    // Any answer other than Yes, including one taken without the user, counts as no.
    platform::MessageRequest request{text, title, platform::MessageButtons::YesNo, icon};
    request.helpContext = helpContext;
    return platform::View().ShowMessage(request) == platform::MessageAnswer::Yes;
}

void StartKolmu_Click(MenuMarks& marks) {
    // Turning StartKolmu off ends here; turning it on offers to switch the copy mode to CopyFiles.
    if (!Toggle(marks, "StartKolmu", Options().Default_Kolmu)) {
        return;
    }
    if (Ask(MessageText(kKolmuCopyQuestion), "", platform::MessageIcon::Question)) {
        SelectCopyMode(marks, "CopyFiles");
    }
}

void FormatConvert_Click(MenuMarks& marks) {
    if (Toggle(marks, "FormatConvert", Options().Conversion)) {
        // A format conversion needs the video re-encoded.
        marks.Uncheck("Originals");
        Options().No_ReEncode = 0;
    }
}

void HighlightCheck_Click(MenuMarks& marks) {
    // The strategy pair is enabled exactly while examination is on; their marks are left as they
    // are.
    const bool on = Toggle(marks, "HighlightCheck", Options().ExamineHighlights);
    marks.SetEnabled("HighlightFirst", on);
    marks.SetEnabled("HighlightMultiple", on);
}

void SaveSettings_Click(MenuMarks& marks) {
    const bool on = !marks.Checked("SaveSettings");
    // 2 is on and 1 is off; FirstStartMenuState treats 0 as never chosen.
    Options().Default_Save_Settings = on ? 2 : 1;
    marks.SetChecked("SaveSettings", on);
}

void AudioBesweet_Click(MenuMarks& marks) {
    // Choosing Besweet clears soft encoding in the record and the menu; AudioSoft has no handler
    // in this table.
    Options().Audio_Besweet = 1;
    Options().Audio_SoftEncode = 0;
    marks.Uncheck("AudioSoft");
    marks.Check("AudioBesweet");
}

void CorrectAC3_Click(MenuMarks& marks) {
    // The correction dialog opens only when the item is turned on.
    if (Toggle(marks, "CorrectAC3", Options().Audio_Correct_AC3_Delay)) {
        ShowDialog(Dialog::AC3Correction, false);
    }
}

void DisableScript_Click(MenuMarks& marks) {
    // MuxScripts takes the opposite of the old mark and the mark is set from it, so the item and
    // Run().MuxScripts stay equal.
    Run().MuxScripts = !marks.Checked("DisableScript");
    marks.SetChecked("DisableScript", Run().MuxScripts);
}

void SoftStability_Click(MenuMarks&) {
    // The test runs only on Yes; the help context gives the box a Help button for its topic.
    if (Ask(MessageText(kStabilityQuestion), "SoftEncode Stability Test",
            platform::MessageIcon::None, kSoftEncodeStabilityHelp)) {
        SoftEncodeTest();
    }
}

std::vector<MenuClick> MakeClicks() {
    std::vector<MenuClick> clicks;
    for (const Switch& s : kSwitches) {
        // Each lambda copies its row, whose string_view refers to a literal, so the handler stays
        // valid after MakeClicks returns.
        clicks.push_back({s.item, [s](MenuMarks& m) { Toggle(m, s.item, Options().*s.field); }});
    }
    for (const auto& bitrate : kBitrates) {
        clicks.push_back({bitrate.first, [bitrate](MenuMarks& m) {
                              // All eight rates are cleared first, so only the clicked one stays
                              // checked.
                              ClearBitrateMenu(m);
                              Options().Audio_Bitrate_Index = bitrate.second;
                              Options().Audio_Bitrate = bitrate.second;
                              m.Check(bitrate.first);
                          }});
    }
    for (std::size_t level = 0; level < kBrightness.size(); ++level) {
        clicks.push_back(
            {kBrightness[level], [level](MenuMarks& m) { SelectBrightness(m, level); }});
    }
    for (const auto& mode : kCopyModes) {
        const std::string_view member = mode.first;
        clicks.push_back({member, [member](MenuMarks& m) { SelectCopyMode(m, member); }});
    }
    // Turning automatic VMG selection on also turns RemoveAssetsVMG on; turning it off leaves
    // RemoveAssetsVMG as it was.
    clicks.push_back({"AutoSelectVMG", [](MenuMarks& m) {
                          if (Toggle(m, "AutoSelectVMG", Options().AutoSelectVMG)) {
                              m.Check("RemoveAssetsVMG");
                              Options().RemoveAssetsVMG = 1;
                          }
                      }});
    clicks.push_back({"AutoSelectVTS", [](MenuMarks& m) {
                          if (Toggle(m, "AutoSelectVTS", Options().AutoSelectVTS)) {
                              m.Check("RemoveAssets");
                              Options().RemoveAssets = 1;
                          }
                      }});
    // Example: with HighlightFirst checked, clicking it passes false, so Multiple becomes checked
    // and HighlightsAll becomes 1.
    clicks.push_back({"HighlightFirst",
                      [](MenuMarks& m) { SetHighlightFirst(m, !m.Checked("HighlightFirst")); }});
    clicks.push_back({"HighlightMultiple", [](MenuMarks& m) {
                          SetHighlightFirst(m, m.Checked("HighlightMultiple"));
                      }});
    clicks.push_back({"AudioBesweet", AudioBesweet_Click});
    clicks.push_back({"CorrectAC3", CorrectAC3_Click});
    clicks.push_back({"SaveSettings", SaveSettings_Click});
    clicks.push_back({"FormatConvert", FormatConvert_Click});
    clicks.push_back({"HighlightCheck", HighlightCheck_Click});
    clicks.push_back({"StartKolmu", StartKolmu_Click});
    clicks.push_back({"SoftStability", SoftStability_Click});
    clicks.push_back({"DisableScript", DisableScript_Click});
    clicks.push_back({"DGIndexURL", [](MenuMarks&) { OpenWebPage(kIndexerPage); }});
    clicks.push_back({"AvisynthConversionEditor",
                      [](MenuMarks&) { ShowDialog(Dialog::Conversion, false); }});
    clicks.push_back({"CreateMatrix", [](MenuMarks&) { ShowDialog(Dialog::CustomMatrix, true); }});
    clicks.push_back({"DefaultSettings", [](MenuMarks&) { ShowDialog(Dialog::Default, false); }});
    clicks.push_back({"ShowEncoder", [](MenuMarks&) { ShowDialog(Dialog::Encoder, false); }});
    clicks.push_back(
        {"ShowAvisynthScript", [](MenuMarks&) { ShowDialog(Dialog::Avisynth, false); }});
    clicks.push_back({"WizardMenu", [](MenuMarks&) { ShowDialog(Dialog::Wizard, false); }});
    clicks.push_back({"RecoveryRecover", [](MenuMarks&) { ShowRecoveryWindow(); }});
    return clicks;
}

}  // namespace

void ClearBitrateMenu(MenuMarks& marks) {
    for (const auto& bitrate : kBitrates) {
        marks.Uncheck(bitrate.first);
    }
}

// Only copies the current mark into ManualTransfer; it does not change the mark.
void Check1_Click(MenuMarks& marks) {
    Run().ManualTransfer = marks.Checked("Check1");
}

std::span<const MenuClick> OptionItemClicks() {
    // Built on the first call and kept for the whole process; the returned span points into this
    // static vector.
    static const std::vector<MenuClick> clicks = MakeClicks();
    return clicks;
}

}  // namespace velundra::ui
