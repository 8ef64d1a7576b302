/*
 * Sets the main window's menu marks during loading, from the shared Options() record. It either
 * mirrors saved settings or applies first-start values, writing the option field too wherever a
 * mark must agree with it. CommonMenuState runs after either one and can override the encoder and
 * copy-mode marks, ask the user for a path or open an ECL file. The tables pair item names with
 * Settings_Properties members, so one loop handles many items.
 */
#include "ui/main/menu_state.h"

#include <array>
#include <cctype>
#include <span>
#include <string>
#include <string_view>

#include "core/file_helpers.h"
#include "core/folder_browse.h"
#include "core/log_writers.h"
#include "core/registry.h"
#include "core/saved_settings.h"
#include "core/settings.h"
#include "platform/text.h"
#include "ui/main/authoring_choice.h"
#include "ui/main/ecl_file.h"
#include "ui/main/menu_bar.h"

namespace velundra::ui {
namespace {

using S = Settings_Properties;

// Indexed by the HighContrast level: for example, level 4 is Increase50. First start checks index
// 0 alone.
constexpr std::array<std::string_view, 7> kBrightness = {
    "IncreaseNo", "Increase15", "Increase25", "Increase35", "Increase50", "Increase75",
    "IncreaseMax"};

// Each rate has an item named Bitrate plus the number; a stored rate missing from this list checks
// no bit-rate item.
constexpr std::array<std::int16_t, 8> kBitrates = {128, 160, 192, 224, 256, 320, 384, 448};

// The language items; a stored language outside them is put back to English.
constexpr int kLanguageItems = 8;

// Pairs an item with a 16-bit option field; Mirror checks the item exactly when that field is
// nonzero.
struct Mirrored {
    std::string_view item;
    std::int16_t S::*field;
};

constexpr Mirrored kAfterBrightness[] = {
    {"Equalize", &S::Equalize},
    {"RemoveLink", &S::RemoveLink},
    {"RemoveButton", &S::RemoveButton},
    {"ScenaidMode", &S::ScenaidMode},
    {"RemoveAssets", &S::RemoveAssets},
    {"RemoveAssetsVMG", &S::RemoveAssetsVMG},
    {"AutoSelectVMG", &S::AutoSelectVMG},
    {"AutoSelectVTS", &S::AutoSelectVTS},
    {"MakeISO", &S::MakeISO},
    {"DGDecode", &S::DGDecode},
    {"FormatConvert", &S::Conversion},
    {"AutoSelectConversion", &S::AutoSelectConversion},
};

constexpr Mirrored kAudioItems[] = {
    {"CorrectCRC", &S::Audio_CorrectCRC},
    {"AudioLength", &S::Audio_Pad},
    {"SoftError", &S::Audio_DeleteRegistryKey},
    {"CorrectAC3", &S::Audio_Correct_AC3_Delay},
    {"AutomationShow", &S::Automate},
};

constexpr Mirrored kGeneralItems[] = {
    {"CloseVelund", &S::Default_Close_Velundra},
    {"EnableLOG", &S::Default_Enable_Log},
    {"StartKolmu", &S::Default_Kolmu},
    {"MinimizeVelund", &S::Default_Minimize_Velundra},
    {"PauseVelund", &S::Default_Pause},
    {"StripUOP", &S::Strip_UOP},
    {"Originals", &S::No_ReEncode},
    {"Trellis", &S::Trellis},
    {"Extreme", &S::Extreme},
    {"UseDVD", &S::UseDVD},
    {"KolmuOverRide", &S::KolmuOverRide},
    {"ConfirmAR", &S::ConfirmAR},
    {"DummyPGC", &S::DummyPGC},
    {"HighlightCheck", &S::ExamineHighlights},
    {"HighlightFirst", &S::HighlightsFirst},
    {"HighlightMultiple", &S::HighlightsAll},
};

// The encoders, in the order they are settled, with their paths and default-encoder lines.
struct EncoderRow {
    std::string_view item;
    std::string S::*path;
    std::int16_t S::*use;
    std::string_view line;
};
// Each row is settled on its own; the order only decides the order of the default-encoder lines in
// the log.
constexpr EncoderRow kEncoders[] = {
    {"UseCCE", &S::CCEPath, &S::UseCCE, "Cinema Craft Encoder is the default encoder"},
    {"UseProcoder", &S::ProcoderPath, &S::UseProcoder, "Procoder is the default encoder"},
    {"UseQuenc", &S::QuencPath, &S::UseQuenc, "Quenc is the default encoder"},
    {"UseRejig", &S::RejigPath, &S::UseRejig, "Rejig is the default encoder"},
    {"UseHC", &S::HCPath, &S::UseHC, "HC is the default encoder"},
};

// A path counts only when it is non-empty and exists; an empty path never reaches FileExists.
bool Present(const std::string& path) {
    return !path.empty() && FileExists(path);
}

void MirrorAll(MenuMarks& marks, std::span<const Mirrored> rows) {
    for (const Mirrored& row : rows) {
        Mirror(marks, row.item, Options().*row.field);
    }
}

}  // namespace

void Mirror(MenuMarks& marks, std::string_view item, int field) {
    marks.SetChecked(item, field != 0);
}

void MenuStateFromSettings(MenuMarks& marks) {
    Settings_Properties& o = Options();
    // A SingleMXP of exactly 1 checks MuxmanFull, and any other value, 0 or 2 alike, checks
    // MuxmanMultiple, so exactly one of the pair ends up checked.
    marks.SetChecked("MuxmanFull", o.SingleMXP == 1);
    marks.SetChecked("MuxmanMultiple", o.SingleMXP != 1);
    Mirror(marks, "StripVOBS", o.PreviewVOBS);
    // The seven were unchecked by the load: a level outside them leaves none checked.
    if (o.HighContrast >= 0 && o.HighContrast < static_cast<int>(kBrightness.size())) {
        // For example, HighContrast 3 checks Increase35.
        marks.Check(kBrightness[static_cast<std::size_t>(o.HighContrast)]);
    }
    MirrorAll(marks, kAfterBrightness);
    ReadSavedSetting(o, "AC3Threshold");

    // Soft encoding is kept only when it is chosen and its tool exists; otherwise the menu and the
    // record switch to Besweet. Audio_SoftEncode itself is not cleared on this branch.
    if (o.Audio_SoftEncode == 1 && Present(o.Audio_SoftEncode_Path)) {
        marks.Check("AudioSoft");
        marks.Uncheck("AudioBesweet");
    } else {
        marks.Uncheck("AudioSoft");
        marks.Check("AudioBesweet");
        o.Audio_Besweet = 1;
    }
    MirrorAll(marks, kAudioItems);
    Mirror(marks, "ScenaristMIN", o.Sce_Minimize_Script_Import);
    Mirror(marks, "ScenaristCOM", o.Sce_Minimize_Compile);

    // 0, a bit rate never chosen, is the default 224.
    const std::int16_t rate = o.Audio_Bitrate_Index == 0 ? 224 : o.Audio_Bitrate_Index;
    // Example: index 0 becomes 224, checks Bitrate224 and sets Audio_Bitrate to 224. An unlisted
    // index such as 200 checks nothing and leaves Audio_Bitrate as it was.
    for (std::int16_t known : kBitrates) {
        if (rate == known) {
            marks.Check("Bitrate" + std::to_string(known));
            o.Audio_Bitrate = known;
        }
    }
    // These two items are only ever enabled here; a missing tool leaves their enabled state as it
    // was.
    if (Present(o.Audio_SoftEncode_Path)) {
        marks.SetEnabled("SoftError", true);
        marks.SetEnabled("SoftStability", true);
    }
    marks.SetChecked("Option1", o.Default_OutputDestination == 0);
    marks.SetChecked("Option2", o.Default_OutputDestination != 0);
    // SaveSettings is checked on every load from saved settings, whatever Default_Save_Settings
    // holds.
    marks.Check("SaveSettings");

    MirrorAll(marks, kGeneralItems);
    // Neither highlight strategy set would leave the pair empty, so Multiple is chosen and the
    // record follows it.
    if (!marks.Checked("HighlightFirst") && !marks.Checked("HighlightMultiple")) {
        marks.Check("HighlightMultiple");
        o.HighlightsAll = 1;
    }
    Mirror(marks, "ProcessVideo", o.ProcessAssets);
    Mirror(marks, "DeleteTemporary", o.DeleteTempFiles);
    if (o.GUI < 0 || o.GUI >= kLanguageItems) {
        // The activation would apply a language file by this item's caption and fail on it
        // at every start.
        WLOG("Stored interface language " + std::to_string(o.GUI) +
             " is not in the language menu: English is used");
        o.GUI = 0;
    }
    // The range check above keeps the index between 0 and 7 here.
    marks.Check(Indexed("GUIs", o.GUI));
    Mirror(marks, "HCOriginal", o.HCOriginal);
    // HCOriginal on disables HCMatrixMenu; with it off, the enabled state is left alone.
    if (o.HCOriginal == 1) {
        marks.SetEnabled("HCMatrixMenu", false);
    }
}

void FirstStartMenuState(MenuMarks& marks) {
    Settings_Properties& o = Options();
    // A registry Save_Settings of 1 enters the record before the SaveSettings branch below reads
    // it.
    if (getdword(HKEY_CURRENT_USER, kSettingsKey, "Save_Settings") == 1) {
        o.Default_Save_Settings = 1;
    }
    // The rate is set in both the index and the rate, matching the 224 that MenuStateFromSettings
    // uses for index 0.
    marks.Check("Bitrate224");
    o.Audio_Bitrate_Index = 224;
    o.Audio_Bitrate = 224;
    o.Sce_Compile_Option = 3;

    marks.Check("AudioBesweet");
    marks.Uncheck("AudioSoft");
    o.Audio_Besweet = 1;

    for (std::string_view item : {"CorrectCRC", "AudioLength", "CorrectAC3", "AutomationShow"}) {
        marks.Check(item);
    }
    o.Audio_CorrectCRC = 1;
    o.Audio_Pad = 1;
    o.Audio_Correct_AC3_Delay = 1;
    o.Automate = 1;

    // Both Muxman items end up unchecked here, unlike the saved-settings path, which always checks
    // one of the pair.
    for (std::string_view item :
         {"Muxman", "StripVOBS", "MuxmanFull", "MuxmanMultiple", "FormatConvert", "SoftError"}) {
        marks.Uncheck(item);
    }
    // 0 means saving was never chosen. It becomes 2, the same "on" value SaveSettings_Click
    // stores. Any other value, such as the registry's 1, leaves the item unchecked.
    if (o.Default_Save_Settings == 0) {
        // Saving is on from the first start.
        marks.Check("SaveSettings");
        o.Default_Save_Settings = 2;
    } else {
        marks.Uncheck("SaveSettings");
    }

    // The three first-start marks that are on set their options too: a mark without its
    // option would be saved as off at the end of the first run.
    marks.Check("CloseVelund");
    marks.Check("EnableLOG");
    o.Default_Close_Velundra = 1;
    o.Default_Enable_Log = 1;
    for (std::string_view item : {"StartKolmu", "MinimizeVelund", "PauseVelund", "StripUOP",
                                  "Originals", "Trellis", "Extreme", "UseDVD"}) {
        marks.Uncheck(item);
    }
    // Only IncreaseNo (level 0) ends up checked; HighContrast itself is not written here.
    for (std::size_t level = 0; level < kBrightness.size(); ++level) {
        marks.SetChecked(kBrightness[level], level == 0);
    }
    for (std::string_view item : {"Equalize", "KolmuOverRide", "ConfirmAR"}) {
        marks.Uncheck(item);
    }
    marks.Check("DummyPGC");
    o.DummyPGC = 1;
    marks.Uncheck("HighlightFirst");
    // HighlightsAll is set to match the checked HighlightMultiple; HighlightsFirst keeps whatever
    // the record had.
    o.HighlightsAll = 1;
    marks.Check("HighlightMultiple");
    marks.Uncheck("HighlightCheck");
    marks.Check("ProcessVideo");
    o.ProcessAssets = 1;

    for (std::string_view item : {"ScenaidMode", "RemoveAssets", "AutoSelectVMG", "AutoSelectVTS",
                                  "AutoSelectConversion", "DGDecode"}) {
        marks.Uncheck(item);
    }
    o.AutoGopSize = 1;
    marks.Uncheck("DeleteTemporary");
    marks.Uncheck("HCOriginal");
    for (std::string_view item :
         {"ScenaristMIN", "ScenaristCOM", "RemoveLink", "RemoveButton", "RemoveAssetsVMG", "MakeISO"}) {
        marks.Uncheck(item);
    }
}

void CommonMenuState(MenuMarks& marks) {
    Settings_Properties& o = Options();
    RefreshScenaristModeMenu(marks);
    RefreshScenaristVersionMenu(marks);
    // With examination off, the two strategies are disabled; when it is on, they are not enabled
    // here.
    if (o.ExamineHighlights == 0) {
        marks.SetEnabled("HighlightFirst", false);
        marks.SetEnabled("HighlightMultiple", false);
    }
    // Without its tool, ReBuilder is forced off in the record and in the menu, so a stored
    // EnableReBuilder of 1 does not survive the load.
    if (Present(o.RebuilderPath)) {
        marks.SetEnabled("RebuilderEnable", true);
        marks.SetChecked("OpenRebuilder", o.EnableReBuilder == 1);
    } else {
        o.EnableReBuilder = 0;
        marks.SetEnabled("OpenRebuilder", false);
        marks.Uncheck("OpenRebuilder");
    }
    // The first of Reverse, SourceCopy and NoCopy that holds 1 wins, in that order, and with none
    // set CopyFiles is chosen. For example, Reverse 1 with NoCopy 1 gives Reverse. The CopyFiles
    // field is never read.
    const std::string_view copyMode = o.Reverse == 1      ? "Reverse"
                                      : o.SourceCopy == 1 ? "RebuilderEnable"
                                      : o.NoCopy == 1     ? "NoCopy"
                                                          : "CopyFiles";
    // Exactly one of the four copy-mode items ends up checked.
    for (std::string_view item : {"CopyFiles", "Reverse", "RebuilderEnable", "NoCopy"}) {
        marks.SetChecked(item, item == copyMode);
    }
    for (const EncoderRow& row : kEncoders) {
        // A missing encoder path disables and unchecks its item but leaves its Use field as
        // stored.
        if (!Present(o.*row.path)) {
            marks.SetEnabled(row.item, false);
            marks.Uncheck(row.item);
            continue;
        }
        marks.SetEnabled(row.item, true);
        marks.SetChecked(row.item, o.*row.use == 1);
        if (o.*row.use == 1) {
            LogWindow(row.line, false);
        }
    }
    // Encode_Setting is compared exactly. "CCE" enables and checks UseCCE after the loop, even
    // when its row was just disabled for a missing CCEPath.
    if (o.Encode_Setting == "CCE") {
        OpenECLFile();
        marks.SetEnabled("UseCCE", true);
        marks.Check("UseCCE");
        o.UseCCE = 1;
    } else if (o.Encode_Setting == "REJIG") {
        const std::string answer =
            BrowseForDirectory("Select the Rejig Executable", "", "", true, true);
        // The chosen path is kept only if it is non-empty and contains "rejig" in any case;
        // otherwise RejigPath and the marks are left unchanged.
        if (!answer.empty() && platform::LowerAscii(answer).find("rejig") != std::string::npos) {
            o.RejigPath = answer;
            marks.Check("UseRejig");
            marks.SetEnabled("UseRejig", true);
            o.UseRejig = 1;
        }
    }
}

}  // namespace velundra::ui
