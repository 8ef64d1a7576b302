/*
 * Holds fixed layout tables for the seven options pages and finds one by page name. Each page has
 * frames, each with a name, a caption, a parent frame (empty for a frame placed on the page
 * itself) and a grid position. Each cell has a kind, the frame it sits in, a control name, a
 * caption and a position. Positions read as row and column, then row span and column span where
 * given, as the page comments describe. Control names must match the names the page classes and
 * OptionsDialog look up, such as "Combo1", "Source" or "lvButtons_H1". Help items are per page,
 * and kLayouts ties each page's tables to its name.
 */
#include "ui/dialogs/options/page_layouts.h"

#include <array>

namespace velundra::ui::options {
namespace {

using K = CellKind;

// Used as the help bar caption for the Encoder and Default pages and as the single help item of
// the GOP, Quality and Custom pages.
constexpr std::string_view kHowDoI = "How Do I ...?";

// Encoder Preferences: the encoder's frame with its method, video settings and the two
// buttons to the GOP and quality pages; bitrate and ECL beside each other below it, then
// ProCoder's value and the encoding preferences.
constexpr PageFrame kEncoderFrames[] = {
    {"Frame1", "Cinema Craft Encoder", "", {0, 0, 1, 2}},
    {"Frame2", "Video Encoding Method", "Frame1", {0, 0, 2, 1}},
    {"Frame3", "Video Settings", "Frame1", {0, 1}},
    {"Frame4", "Advanced", "Frame1", {1, 1}},
    {"Frame6", "Bitrate", "", {1, 0}},
    {"Frame7", "ECL", "", {1, 1}},
    {"Frame8", "Additional Procoder Settings", "", {2, 0, 1, 2}},
    {"Frame5", "Encoding Preferences", "", {3, 0, 1, 2}},
};
// Option1 to Option4 are listed in the order of the stored method codes 0 to 3, the order that
// EncoderPage clicks them in. Each label sits in column 1 beside its list in column 0, except
// Label8, which sits below Combo7.
constexpr PageCell kEncoderCells[] = {
    {K::Option, "Frame2", "Option1", "CBR", {0, 0, 1, 2}},
    {K::Option, "Frame2", "Option2", "One Pass VBR", {1, 0, 1, 2}},
    {K::Option, "Frame2", "Option3", "Multi Pass VBR", {2, 0, 1, 2}},
    {K::Option, "Frame2", "Option4", "RoBa", {3, 0, 1, 2}},
    {K::List, "Frame2", "Combo1", "", {4, 0}},
    {K::Label, "Frame2", "Label1", "Passes", {4, 1}},
    {K::List, "Frame2", "Combo2", "", {5, 0}},
    {K::Label, "Frame2", "Label2", "Q Factor", {5, 1}},
    {K::List, "Frame3", "Combo3", "", {0, 0}},
    {K::Label, "Frame3", "Label3", "Field Order", {0, 1}},
    {K::Check, "Frame3", "Check1", "DVD Compliant", {1, 0, 1, 2}},
    {K::Button, "Frame4", "lvButtons_H1", "GOP Details", {0, 0}},
    {K::Button, "Frame4", "lvButtons_H2", "Quality Settings", {1, 0}},
    {K::List, "Frame6", "Combo5", "", {0, 0}},
    {K::Label, "Frame6", "Label5", "CCE Average Bitrate", {0, 1}},
    {K::List, "Frame6", "Combo6", "", {1, 0}},
    {K::Label, "Frame6", "Label6", "Rejig Compression [%]", {1, 1}},
    {K::List, "Frame7", "Combo7", "", {0, 0}},
    {K::Label, "Frame7", "Label8", "Assets Per ECL File ", {1, 0}},
    {K::List, "Frame8", "Combo8", "", {0, 0}},
    {K::Label, "Frame8", "Label9", "CQ Mode", {0, 1}},
    {K::List, "Frame5", "Combo4", "", {0, 0}},
    {K::Label, "Frame5", "Label4", "MinimumThreshold to Process (Frames)", {0, 1}},
    {K::Line, "Frame5", "Line1", "", {1, 0, 1, 2}},
    {K::Label, "Frame5", "Label10", "NB: THIS SHOULD NEVER NOW BE REQUIRED!!", {2, 0, 1, 2}},
    {K::Label, "Frame5", "Label7", "[This is to ensure that all assets meet the DVD spec]",
     {3, 0, 1, 2}},
    {K::Check, "Frame5", "Check2", "Encode Stills (CCE must be default encoder)", {4, 0, 1, 2}},
};
// The Encoder page's two help items, which kLayouts places after its "HelpMenu" entry and kHowDoI
// caption.
constexpr HelpItem kEncoderHelp[] = {{"General", "General", 16}, {"Advanced", "Advanced", 17}};

// The Matrix page has a single frame with its five options stacked one per row.
constexpr PageFrame kMatrixFrames[] = {{"Frame1", "Matrix", "", {0, 0}}};
// Each option takes its own row in column 0 of Frame1.
constexpr PageCell kMatrixCells[] = {
    {K::Option, "Frame1", "Option1", "Standard", {0, 0}},
    {K::Option, "Frame1", "Option2", "MPEG Standard", {1, 0}},
    {K::Option, "Frame1", "Option3", "Smooth (CG etc)", {2, 0}},
    {K::Option, "Frame1", "Option4", "Very Low Bitrate", {3, 0}},
    {K::Option, "Frame1", "Option5", "Ultra Low Bitrate", {4, 0}},
};

// The AC3 Correction page has one frame holding a single row.
constexpr PageFrame kAC3Frames[] = {{"Frame1", "AC3 Correction Threshold", "", {0, 0}}};
// The label sits in column 0, to the left of its list in column 1.
constexpr PageCell kAC3Cells[] = {
    {K::Label, "Frame1", "Label1", "Correction (ms)", {0, 0}},
    {K::List, "Frame1", "Combo1", "", {0, 1}},
};

// The GOP page has one frame whose widest rows span four columns.
constexpr PageFrame kGOPFrames[] = {{"Frame1", "GOP Details", "", {0, 0}}};
// Row 0 alternates label and list across columns 0 to 3. Combo3 and its label each span two
// columns, and each check box spans all four.
constexpr PageCell kGOPCells[] = {
    {K::Label, "Frame1", "Label1", "M=", {0, 0}},
    {K::List, "Frame1", "Combo1", "", {0, 1}},
    {K::Label, "Frame1", "Label2", "N/M=", {0, 2}},
    {K::List, "Frame1", "Combo2", "", {0, 3}},
    {K::List, "Frame1", "Combo3", "", {1, 0, 1, 2}},
    {K::Label, "Frame1", "Label3", "Sequence Header Every", {1, 2, 1, 2}},
    {K::Check, "Frame1", "Check1", "Restrict Auto I frame insertion", {2, 0, 1, 4}},
    {K::Check, "Frame1", "Check2", "Close GOPs", {3, 0, 1, 4}},
    {K::Check, "Frame1", "Check3", "AutoGopSize", {4, 0, 1, 4}},
};
// One help item shared by the GOP, Quality and Custom pages.
constexpr HelpItem kHelpOnBar[] = {{"Help", kHowDoI, 17}};

// Quality: the lists and the matrices on the left, the templates' switch and choices on
// the right.
constexpr PageFrame kQualityFrames[] = {
    {"Frame1", "Quality Setting", "", {0, 0}},
    {"Frame2", "Image Quality (Simple Setting)", "", {0, 1}},
};
// Label5 is a Note cell and, like the Matrices button, spans both columns of Frame1; Frame2 keeps
// everything in column 0.
constexpr PageCell kQualityCells[] = {
    {K::List, "Frame1", "Combo3", "", {0, 0}},
    {K::Label, "Frame1", "Label4", "Frame Type", {0, 1}},
    {K::List, "Frame1", "Combo1", "", {1, 0}},
    {K::Label, "Frame1", "Label1", "Scanning Order", {1, 1}},
    {K::Note, "Frame1", "Label5",
     "IF NOT USING 'AUTO' THEN MAKE SURE THAT PROGRESSIVE FLAG USES ZIGZAG SCANNING ORDER",
     {2, 0, 1, 2}},
    {K::List, "Frame1", "Combo2", "", {3, 0}},
    {K::Label, "Frame1", "Label2", "Intra DC Prec.", {3, 1}},
    {K::List, "Frame1", "Combo4", "", {4, 0}},
    {K::Label, "Frame1", "Label3", "Quantizer (Quality Precision)", {4, 1}},
    {K::Button, "Frame1", "lvButtons_H1", "Matrices", {5, 0, 1, 2}},
    {K::Button, "Frame2", "lvButtons_H3",
     "Adjust Settings (CCE encoding speed will be reduced) Toggle On/Off", {0, 0}},
    {K::Option, "Frame2", "Option1", "Natural Picture (Template)", {1, 0}},
    {K::Option, "Frame2", "Option2", "Computer Graphics (Template)", {2, 0}},
    {K::Option, "Frame2", "Option3", "Animation (Template)", {3, 0}},
    {K::Option, "Frame2", "Option4", "Custom Settings", {4, 0}},
    {K::Button, "Frame2", "Detailed_Settings", "Detailed Settings", {5, 0}},
};

// The Custom page has a single frame.
constexpr PageFrame kCustomFrames[] = {{"Frame1", "Custom Settings", "", {0, 0}}};
// Each check box sits in column 0 beside its list in column 1.
constexpr PageCell kCustomCells[] = {
    {K::Check, "Frame1", "Check1", "Low Pass Filter", {0, 0}},
    {K::List, "Frame1", "Combo1", "", {0, 1}},
    {K::Check, "Frame1", "Check2", "Effect Restricted Verical Filter", {1, 0}},
    {K::List, "Frame1", "Combo2", "", {1, 1}},
    {K::Check, "Frame1", "Check3", "Dithered Quantization", {2, 0}},
    {K::List, "Frame1", "Combo3", "", {2, 1}},
};

// General Menu Settings: the default folders, then the sub-picture script rewrite, then
// the source tree's menu choices.
constexpr PageFrame kGeneralFrames[] = {
    {"Frame1", "Default Folders", "", {0, 0}},
    {"Frame3", "Advanced BOV (For Experienced Users ONLY) ", "", {1, 0}},
    {"Frame2", "Menu Specific", "", {2, 0}},
};
// Column 3 holds the Set boxes under the "Set" label, and the folder text sits in column 2 between
// the "..." button and its box. Only the drive list and button cells carry the extra text after
// the position. In Frame3, the 1 Sub list Combo4 comes before the 2 Sub list Combo3 in row 3.
// Combo1 and Combo2 in Frame2 are the lists that OptionsDialog::SettingsList returns.
constexpr PageCell kGeneralCells[] = {
    {K::Label, "Frame1", "Label10", "Set", {0, 3}},
    {K::Label, "Frame1", "Label8", "Source Drive or Folder", {1, 0, 1, 3}},
    {K::DriveList, "Frame1", "Source", "", {2, 0}, "Select the default source drive"},
    {K::Button, "Frame1", "SourceFolder", "...", {2, 1}, "Select the default source folder"},
    {K::Text, "Frame1", "SourceText", "", {2, 2}},
    {K::Check, "Frame1", "SourceSet", "", {2, 3}},
    {K::Label, "Frame1", "Label9", "Destination Drive or Folder", {3, 0, 1, 3}},
    {K::DriveList, "Frame1", "Destination", "", {4, 0},
     "Select the default destination hard drive"},
    {K::Button, "Frame1", "DestinationFolder", "...", {4, 1},
     "Select the default destination folder"},
    {K::Text, "Frame1", "DestinationText", "", {4, 2}},
    {K::Check, "Frame1", "DestinationSet", "", {4, 3}},
    {K::Label, "Frame1", "Label11", "Actual Working Folder Name (Will be emptied)",
     {5, 0, 1, 3}},
    {K::Text, "Frame1", "WorkingText", "", {6, 0, 1, 3}},
    {K::Check, "Frame1", "WorkingSet", "", {6, 3}},
    {K::Label, "Frame3", "Label7", "NOT NEEDED FOR MUXMAN", {0, 0, 1, 4}},
    {K::Note, "Frame3", "Label3",
     "Due to Scenarist limitations, it has become apparant that if a scene has multiple subs "
     "then the total duration of 2 adjacent subs must exceed 61frames (NTSC) or 51 frames "
     "(PAL). Set your desired minimum duration for 2 adjacent subs. To ensure that the subs "
     "don't go out of alignment some will be dropped!!",
     {1, 0, 1, 4}},
    {K::Label, "Frame3", "Label5", "Set the minimum duration of each sub to be greater than",
     {2, 0, 1, 4}},
    {K::List, "Frame3", "Combo4", "", {3, 0}},
    {K::Label, "Frame3", "Label6", "1 Sub Duration [frames]", {3, 1}},
    {K::List, "Frame3", "Combo3", "", {3, 2}},
    {K::Label, "Frame3", "Label4", "2 Sub Duration [frames]", {3, 3}},
    {K::Check, "Frame3", "Check11", "Enable SST Rewrite", {4, 0, 1, 4}},
    {K::List, "Frame2", "Combo1", "", {0, 0}},
    {K::Label, "Frame2", "Label1", "Menu Threshold (MB)", {0, 1}},
    {K::List, "Frame2", "Combo2", "", {0, 2}},
    {K::Label, "Frame2", "Label2", "Default Language", {0, 3}},
    {K::Button, "Frame2", "lvButtons_H1", " ReLoad", {1, 0}},
};
// The General page's three help items, listed in kLayouts after its "HelpMenu" entry.
constexpr HelpItem kGeneralHelp[] = {
    {"SetPaths", "Set Default Paths", 24},
    {"Menu", "MenuSetting", 24},
    {"BOV", "BOV", 21},
};

// One entry per page, keyed by the page's Name(). Matrix and AC3Correction leave out the help
// fields, while GOP, Quality and Custom give an empty bar and caption but still list kHelpOnBar.
// The order of the entries does not matter to LayoutOfPage.
constexpr std::array kLayouts = {
    PageLayout{"Encoder", kEncoderFrames, kEncoderCells, "HelpMenu", kHowDoI, kEncoderHelp},
    PageLayout{"Matrix", kMatrixFrames, kMatrixCells},
    PageLayout{"AC3Correction", kAC3Frames, kAC3Cells},
    PageLayout{"GOP", kGOPFrames, kGOPCells, "", "", kHelpOnBar},
    PageLayout{"Quality", kQualityFrames, kQualityCells, "", "", kHelpOnBar},
    PageLayout{"Custom", kCustomFrames, kCustomCells, "", "", kHelpOnBar},
    PageLayout{"Default", kGeneralFrames, kGeneralCells, "HelpMenu", kHowDoI, kGeneralHelp},
};

}  // namespace

// Searches the entries in turn and returns the first one whose name matches; an unknown page gives
// nullptr.
const PageLayout* LayoutOfPage(std::string_view page) {
    for (const PageLayout& layout : kLayouts) {
        if (layout.page == page) {
            return &layout;
        }
    }
    return nullptr;
}

}  // namespace velundra::ui::options
