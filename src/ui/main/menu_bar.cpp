/*
 * Keeps the main window's whole menu bar as one constant table and hands it out unchanged. Each
 * row gives a control name, its caption, the name of the menu that holds it, its kind, and a
 * starting enabled state that is true unless the row says otherwise. Nesting exists only through
 * those parent names: in this table each menu row comes before every row that names it as parent,
 * and a row with an empty parent sits on the bar itself. Indexed builds the names of control-array
 * items, which the table spells out by hand as the array name followed by a decimal index.
 */
#include "ui/main/menu_bar.h"

namespace velundra::ui {
namespace {

// Single-letter aliases keep most rows on one line; Label has no alias and separators come only
// from Sep, so a row written with M, C or A is a menu, a check item or a command by that alias
// alone.
constexpr MenuKind M = MenuKind::Menu;
// A Check row is an item that carries a mark, as in the Bitrate, Profile, matricies and GUIs
// groups. The table does not mark which check items exclude each other; each group is only a run
// of Check rows under one parent.
constexpr MenuKind C = MenuKind::Check;
// Command is also the kind of WizardMenu, whose parent is empty, so an action can stand directly
// on the bar beside the top-level menus rather than only inside one.
constexpr MenuKind A = MenuKind::Command;

// A separator has an empty name and caption and only names its parent, with enabled left at its
// default of true. Every separator therefore carries the same empty name, so two separators under
// one menu, such as the three in SettingsMenu, differ only by their position in the table.
constexpr MenuEntry Sep(std::string_view parent) {
    return {"", "", parent, MenuKind::Separator};
}

// Rows are aggregate-initialised in MenuEntry's field order: name, caption, parent, kind, then an
// optional enabled flag. Rows that give false start disabled: matricies10, SoftStability, the
// SubsExperiment label, RebuilderEnable, MuxmanMultiple, MuxmanFull, StripVOBS, the HighlightMenu
// submenu and GUIs1 to GUIs7. HighlightMenu is a disabled menu whose own items are enabled, so its
// items depend on the menu being enabled before they can be reached. Control arrays start at index
// 0 and run without gaps: Profile0 to Profile2, matricies0 to matricies10 and GUIs0 to GUIs7, with
// GUIs0 the only language enabled here.
const MenuEntry kBar[] = {
    {"WizardMenu", "Wizard", "", A},

    {"EncoderMenu", "Encoder", "", M},
    {"ShowEncoder", "Show Encoder Options Screen", "EncoderMenu", A},
    Sep("EncoderMenu"),
    {"CCEPath", "Path to Cinema Craft Encoder", "EncoderMenu", A},
    {"ProcoderPath", "Path to Procoder", "EncoderMenu", A},
    {"QuencPath", "Path to Quenc", "EncoderMenu", A},
    {"RejigPath", "Path to Rejig", "EncoderMenu", A},
    {"HCPath", "Path to HC Encoder (0.15A+)", "EncoderMenu", A},
    Sep("EncoderMenu"),
    {"UseCCE", "Encode with CCE", "EncoderMenu", C},
    {"UseProcoder", "Encode with Procoder", "EncoderMenu", C},
    {"UseQuenc", "Encode with Quenc", "EncoderMenu", C},
    {"UseRejig", "Encode with Rejig", "EncoderMenu", C},
    {"UseHC", "Encode with HC Encoder", "EncoderMenu", C},
    Sep("EncoderMenu"),
    {"QuencMenu", "Quenc Options", "EncoderMenu", M},
    {"Trellis", "Use Trellis Quant", "QuencMenu", C},
    {"Extreme", "Use Extreme and Slow", "QuencMenu", C},
    {"HCMenu", "HC Encoder Options", "EncoderMenu", M},
    {"HCQualityMenu", "Profile", "HCMenu", M},
    {"Profile0", "Fast", "HCQualityMenu", C},
    {"Profile1", "Normal", "HCQualityMenu", C},
    {"Profile2", "Best", "HCQualityMenu", C},
    {"HCMatrixMenu", "Matrices", "HCMenu", M},
    {"matricies0", "MPEG", "HCMatrixMenu", C},
    {"matricies1", "HC", "HCMatrixMenu", C},
    {"matricies2", "NOTCH", "HCMatrixMenu", C},
    {"matricies3", "QLB", "HCMatrixMenu", C},
    {"matricies4", "BACH1", "HCMatrixMenu", C},
    {"matricies5", "JAWOR1CD", "HCMatrixMenu", C},
    {"matricies6", "HVSGOOD", "HCMatrixMenu", C},
    {"matricies7", "HVSBETTER", "HCMatrixMenu", C},
    {"matricies8", "HVSBEST", "HCMatrixMenu", C},
    {"matricies9", "AUTOQ2", "HCMatrixMenu", C},
    // Enabled by the load only when both custom matrix files are there.
    {"matricies10", "Custom", "HCMatrixMenu", C, false},
    Sep("HCMatrixMenu"),
    {"CreateMatrix", "Create Custom Matrix", "HCMatrixMenu", A},
    {"HCOriginal", "Use Original Matrices", "HCMenu", C},
    Sep("EncoderMenu"),
    {"ConfirmAR", "Parse Video stream to confirm 16:9 Aspect Ratio", "EncoderMenu", C},
    {"ProcessVideo", "Process ALL Video assets to match attributes (Recommended)", "EncoderMenu", C},
    Sep("EncoderMenu"),
    {"Originals", "Author using Original Video (No Encoding; Audio is still processed)",
     "EncoderMenu", C},

    {"AuthorMenu", "Scenarist Options", "", M},
    {"Scenarist1", "No Scenarist", "AuthorMenu", C},
    {"Scenarist2", "Import Scenarist Scripts only", "AuthorMenu", C},
    {"Scenarist3", "Import Scenarist Script and Compile", "AuthorMenu", C},
    {"Scenarist4", "Import, Compile and Close Scenarist (Default)", "AuthorMenu", C},
    {"Scenarist5",
     "Pause Velundra and control Scenarist Manually (Warning! Still pauses even with Kolmuvaro "
     "control)",
     "AuthorMenu", C},
    Sep("AuthorMenu"),
    {"ScenaristMIN", "Minimize Scenarist on Import", "AuthorMenu", C},
    {"ScenaristCOM", "Minimize Scenarist on Compile", "AuthorMenu", C},
    Sep("AuthorMenu"),
    {"Scn26", "Use Scenarist Version 2.6", "AuthorMenu", C},
    {"Scn27", "Use Scenarist Version 2.7", "AuthorMenu", C},
    {"Scn30", "Use Scenarist Version 3.0", "AuthorMenu", C},
    {"Trovimar", "Scan for installed Scenarist versions", "AuthorMenu", A},
    Sep("AuthorMenu"),
    {"AutomationShow", "Display Scenarist Automation log (for Debug use)", "AuthorMenu", C},

    {"AudioMenu", "Audio", "", M},
    {"BitrateMenu", "Audio  Bitrate for Encoding in a WAV -> AC3 conversion", "AudioMenu", M},
    {"Bitrate128", "128", "BitrateMenu", C},
    {"Bitrate160", "160", "BitrateMenu", C},
    {"Bitrate192", "192", "BitrateMenu", C},
    {"Bitrate224", "224", "BitrateMenu", C},
    {"Bitrate256", "256", "BitrateMenu", C},
    {"Bitrate320", "320", "BitrateMenu", C},
    {"Bitrate384", "384", "BitrateMenu", C},
    {"Bitrate448", "448", "BitrateMenu", C},
    {"AudioLength", "Correct Audio Length", "AudioMenu", C},
    {"CorrectAC3", "Correct AC3 Delay", "AudioMenu", C},
    {"CorrectCRC", "Correct CRC Errors", "AudioMenu", C},
    {"AudioSoft", "Convert Audio with SoftEncode", "AudioMenu", C},
    {"AudioBesweet", "Convert Audio with BeSweet", "AudioMenu", C},
    Sep("AudioMenu"),
    {"SoftError", "Delete Registry keys for SoftEncode (If SoftEncode errors)", "AudioMenu", C},
    // Enabled once a SoftEncode program is known.
    {"SoftStability", "Run SoftEncode Stability Test", "AudioMenu", A, false},

    {"AvisynthMenu", "Avisynth", "", M},
    {"ShowAvisynthScript", "Show Normal Script Editor", "AvisynthMenu", A},
    {"AvisynthConversionEditor", "Show Format Conversion Script Editor (For Format Conversion)",
     "AvisynthMenu", A},
    Sep("AvisynthMenu"),
    {"FormatConvert", "Convert Menu Format (PAL -> NTSC / NTSC -> PAL)", "AvisynthMenu", C},
    {"AutoSelectConversion", "AutoSelect ALL Menus on Loadup", "AvisynthMenu", C},

    {"SubsMenu", "SubPictures", "", M},
    {"SubsExperiment", "This is an expiremental option (use if some buttons are missing)",
     "SubsMenu", MenuKind::Label, false},
    {"HighlightCheck", "Enable Highlight Checks", "SubsMenu", C},
    {"HighlightFirst",
     "If buttons found and no sub to associate them with align to first non-highlighted sub "
     "in the track/segment or,",
     "SubsMenu", C},
    {"HighlightMultiple",
     "Try to determine the sub/highlight association by examining Presentation Time Stamps "
     "in the VOB",
     "SubsMenu", C},

    {"SettingsMenu", "Settings", "", M},
    {"GeneralSettings", "Settings", "SettingsMenu", M},
    {"SaveSettings", "Save All Settings (Default ON)", "GeneralSettings", C},
    {"CloseVelund", "Close Velundra on Completion", "GeneralSettings", C},
    {"EnableLOG", "Enable LOG File", "GeneralSettings", C},
    {"MinimizeVelund", "Minimize to system tray", "GeneralSettings", C},
    {"PauseVelund", "Pause before encoding for AVS script verification", "GeneralSettings", C},
    {"StripUOP", "Strip UOPs (Default OFF)", "GeneralSettings", C},
    {"DeleteTemporary", "Delete Temporary Files", "GeneralSettings", C},
    {"DefaultSettings", "Show General Menu Settings Screen", "GeneralSettings", A},
    Sep("SettingsMenu"),
    {"StartKolmu", "Open Kolmu on Completion", "SettingsMenu", C},
    {"KolmuOverRide",
     "OverRide Kolmu CCE Encode settings - Use Velundra setting (Fixes 1.4.0 bug when passing "
     "One Pass/Multi Pass)",
     "SettingsMenu", C},
    Sep("SettingsMenu"),
    {"RebuilderPath", "Path to ReBuilder", "SettingsMenu", A},
    {"OpenRebuilder", "Open ReBuilder (Make sure either option 2 or 3 is selected!)",
     "SettingsMenu", C},
    Sep("SettingsMenu"),
    {"CopyFiles",
     "1: Copy Unprocessed Menu and IFO files into Working Directory (For Kolmu this is "
     "Default)",
     "SettingsMenu", C},
    {"Reverse",
     "2: Copy new menus into source folder (useful if DVD folder is oversized or for "
     "ReBuilder)",
     "SettingsMenu", C},
    // Enabled by the load when a ReBuilder program is known.
    {"RebuilderEnable",
     "3: Copy ALL files from source DVD\\image to working folder (for ReBuilder use)",
     "SettingsMenu", C, false},
    {"NoCopy",
     "4: Do Not Copy any further files (Working Dir contains processed menu files only)",
     "SettingsMenu", C},
    Sep("SettingsMenu"),
    {"UseDVD",
     "Use DVD Decrypter for copying (Select if using an original DVD and not an image)",
     "SettingsMenu", C},
    Sep("SettingsMenu"),
    {"NoAuthor", "Create Assets only - No Authoring or scripts (temp setting)", "SettingsMenu",
     C},
    Sep("SettingsMenu"),
    {"DummyPGC",
     "If a PGC has no commands and has a cell with no buttons then remove (eg Parental "
     "control)",
     "SettingsMenu", C},

    {"AdvancedMenu", "Advanced", "", M},
    {"Muxman", "Use Muxman for Authoring", "AdvancedMenu", C},
    Sep("AdvancedMenu"),
    {"MuxmanMenuOptions", "Muxman Options", "AdvancedMenu", M},
    // The load enables the Muxman script items, the strip item and the brightness menu
    // when it finds saved settings; switching Muxman on enables the first three.
    {"MuxmanMultiple", "Create MULTIPLE mxp scripts (v 0.14g+)", "MuxmanMenuOptions", C, false},
    {"MuxmanFull", "Create a FULL mxp script (v 0.15j+)", "MuxmanMenuOptions", C, false},
    Sep("MuxmanMenuOptions"),
    {"RemoveLink",
     "Replace Button commands that link to a stripped Menu - If this can be determined",
     "MuxmanMenuOptions", C},
    {"RemoveButton",
     "Remove actual Button if links to a stripped Menu - If this can be determined",
     "MuxmanMenuOptions", C},
    Sep("MuxmanMenuOptions"),
    {"ScenaidMode", "Scenaid Compatability Mode (No actual muxing)", "MuxmanMenuOptions", C},
    Sep("AdvancedMenu"),
    {"RemoveAssetsMenu", "Asset Removal", "AdvancedMenu", M},
    {"VMGMenu", "VMG (VideoManager) Area", "RemoveAssetsMenu", M},
    {"RemoveAssetsVMG", "Remove assets that have no buttons (warnings etc)", "VMGMenu", C},
    {"AutoSelectVMG", "Automatically Select the VMG for processing", "VMGMenu", C},
    {"VTSMenu", "VTS Area", "RemoveAssetsMenu", M},
    {"RemoveAssets", "Remove assets in the Current VTS that have no buttons (intros etc)",
     "VTSMenu", C},
    {"AutoSelectVTS", "Automtaically Select ALL VTS's for processing", "VTSMenu", C},
    Sep("RemoveAssetsMenu"),
    {"StripVOBS", "Preview and Strip Unwanted Video / Buttons", "RemoveAssetsMenu", C, false},
    {"HighlightMenu", "Button Brightness (Affects only E2,E1,P)", "AdvancedMenu", M, false},
    {"IncreaseNo", "No Increase", "HighlightMenu", C},
    {"Increase15", "Increase by 15%", "HighlightMenu", C},
    {"Increase25", "Increase by 25%", "HighlightMenu", C},
    {"Increase35", "Increase by 35%", "HighlightMenu", C},
    {"Increase50", "Increase by 50%", "HighlightMenu", C},
    {"Increase75", "Increase by 75%", "HighlightMenu", C},
    {"IncreaseMax", "Set to Maximum", "HighlightMenu", C},
    Sep("HighlightMenu"),
    {"Equalize", "Equalize E2, E1 & P Contrast Level", "HighlightMenu", C},
    {"MakeISO", "After Processing Make ISO and cancel Kolmu/RB  (If target size reached)",
     "AdvancedMenu", C},
    {"DGDecode", "Use DGDecode instead of DVD2AVI", "AdvancedMenu", C},

    {"RecoveryMenu", "Recovery", "", M},
    {"RecoveryRecover", "Recover from a previous failure using Recovery Console",
     "RecoveryMenu", A},
    {"RecoveryAnalyse", "Send the Logs for Analysis", "RecoveryMenu", A},
    Sep("RecoveryMenu"),
    {"DisableScript",
     "Disable Muxman script Creation (Uses pre-written scripts - NB Temporary setting only)",
     "RecoveryMenu", C},

    {"HelpMenu", "Help", "", M},
    {"SupportHelp", "Help", "HelpMenu", A},
    {"SupportContact", "Contact Support", "HelpMenu", A},
    {"DGIndexURL", "DGIndex Weblink (Source for Special Build available on request)",
     "HelpMenu", A},

    // The language files found enable the other languages.
    {"GUILanguage", "GUI", "", M},
    {"GUIs0", "English", "GUILanguage", C},
    {"GUIs1", "French", "GUILanguage", C, false},
    {"GUIs2", "German", "GUILanguage", C, false},
    {"GUIs3", "Italian", "GUILanguage", C, false},
    {"GUIs4", "Dutch", "GUILanguage", C, false},
    {"GUIs5", "Spanish", "GUILanguage", C, false},
    {"GUIs6", "Other1", "GUILanguage", C, false},
    {"GUIs7", "Other2", "GUILanguage", C, false},
};

}  // namespace

// The span covers the whole of kBar, its length taken from the array, and kBar has static storage,
// so the span stays valid for the rest of the program. Every name, caption and parent is a
// string_view over a string literal, so those views stay valid as long as the span does.
std::span<const MenuEntry> MenuBarTable() {
    return kBar;
}

// Appends std::to_string of the index to a copy of the array name with no padding or separator, so
// Indexed("matricies", 10) gives "matricies10" and Indexed("GUIs", 7) gives "GUIs7". A negative
// index keeps its sign, as in "Profile-1". Copying the view through std::string's constructor
// takes only its length, so the view need not end in a null character. The result matches a table
// row only for an index that the array actually has; nothing here checks the index against the
// table.
std::string Indexed(std::string_view array, int index) {
    return std::string(array) + std::to_string(index);
}

}  // namespace velundra::ui
