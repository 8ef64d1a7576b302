/*
 * Holds, for each translatable dialog, a table that ties entry numbers of its language caption
 * array to the controls that show them, and turns a table into texts to apply. kTables lists the
 * tables in CaptionWindow order, and DialogCaptionRows picks one by the window's number.
 * DialogCaptions looks each row's text up in LanguageCaptions, using the row's from window when
 * set and WizardTexts for the recovery entry. An entry may appear on several rows, and numbers a
 * table omits are never applied.
 */
#include "ui/main/dialog_captions.h"

#include <array>

namespace velundra::ui {
namespace {

using T = CaptionTarget;

// Entry 0 with an empty control goes to the window itself, so it becomes the dialog's title; most
// tables start this way.
const DialogCaptionRow kAC3Correction[] = {{0, ""}, {1, "Frame1"}};

const DialogCaptionRow kAvisynth[] = {
    {0, ""},          {1, "Save_Script"}, {2, "Reset_Saved"}, {3, "Reset_Default"},
    {4, "Frame5"},    {5, "Label8"},      {6, "Label7"},      {7, "Label2"},
    {8, "Frame4"},    {9, "Check1"},      {10, "Label1"},     {11, "Frame1"},
    {12, "Check3"},   {13, "Check2"},     {14, "Label6"},     {15, "Label5"},
    {16, "Label4"},   {17, "Label3"},     {18, "AVSScript"},
};

const DialogCaptionRow kConversion[] = {
    {0, ""},         {1, "Frame4"},       {2, "Option2"},       {3, "Option1"},
    {4, "SaveNew"},  {5, "RestoreSaved"}, {6, "ResetDefault"},  {7, "Label4"},
    {8, "Label3"},   {9, "Label2"},       {10, "Label1"},       {11, "Label5"},
    {12, "AVSScript"}, {13, "Label6"},
};

const DialogCaptionRow kCustom[] = {
    {0, ""}, {1, "Frame1"}, {2, "Check3"}, {3, "Check2"}, {4, "Check1"}, {5, "Help"},
};

// Entries reach buttons, frames, labels and menu titles (Menu, HelpMenu) alike; SetWidgetCaption
// decides how each control takes its text.
const DialogCaptionRow kDefault[] = {
    {0, ""},        {1, "Frame1"},  {2, "Label11"},       {3, "Label9"},
    {4, "Label8"},  {5, "Frame3"},  {6, "Check11"},       {7, "Label7"},
    {8, "Label6"},  {9, "Label5"},  {10, "Label4"},       {11, "Frame2"},
    {12, "lvButtons_H1"}, {13, "Label2"}, {14, "Label1"}, {15, "SetPaths"},
    {16, "Menu"},   {17, "Label3"}, {18, "HelpMenu"},
};

// Entry 5 goes to the tool tips of two check boxes, and entry 11 becomes the text of the subject
// edit box rather than a caption.
const DialogCaptionRow kEMail[] = {
    {0, ""},
    {1, "cmdReset"},
    {2, "cmdSend"},
    {3, "cmdBrowse"},
    {4, "fraOptions"},
    {5, "ckPopLogin", T::ToolTip},
    {5, "ckLogin", T::ToolTip},
    {6, "ckReceipt", T::ToolTip},
    {7, "cboPriority", T::ToolTip},
    {8, "ckHtml", T::ToolTip},
    {9, "Label2"},
    {10, "Label1"},
    {11, "txtSubject", T::Text},
    {12, "WorkingDir"},
    {13, "GetFiles"},
    {14, "EMail"},
    {15, "HelpMenu"},
};

// Entry 23 goes to no control: the Advanced item takes the frame's text (entry 11).
const DialogCaptionRow kEncoder[] = {
    {0, ""},        {1, "Frame8"},        {2, "Label9"},        {3, "Label8"},
    {4, "Label6"},  {5, "Label5"},        {6, "Frame5"},        {7, "Check2"},
    {8, "Label10"}, {9, "Label7"},        {10, "Label4"},       {11, "Frame4"},
    {11, "Advanced"}, {12, "lvButtons_H2"}, {13, "lvButtons_H1"}, {14, "Frame3"},
    {15, "Check1"}, {16, "Label3"},       {17, "Frame2"},       {18, "Option3"},
    {19, "Option2"}, {20, "Label2"},      {21, "Label1"},       {22, "General"},
    {24, "HelpMenu"},
};

const DialogCaptionRow kGOP[] = {
    {0, ""}, {1, "Frame1"}, {2, "Check3"}, {3, "Check2"}, {4, "Check1"}, {5, "Label3"},
    {6, "Help"},
};

// Entries 1 to 5 run over the options in reverse, Option5 taking entry 1.
const DialogCaptionRow kMatrix[] = {
    {0, ""}, {1, "Option5"}, {2, "Option4"}, {3, "Option3"}, {4, "Option2"}, {5, "Option1"},
};

// Entries 3 and 4 are the two captions of the button that switches between keeping and
// encoding the original assets: each replaces only its own English caption.
const DialogCaptionRow kPreviewM2v[] = {
    {0, ""},
    {1, "lvButtons_H1"},
    {2, "Finish"},
    {3, "Changed", T::Caption, "I've changed my mind. Keep Original Assets"},
    {4, "Changed", T::Caption, "I've changed my mind. Encode Assets"},
    {5, "SaveNewAvs"},
    {6, "Temp"},
    {7, "Frame1"},
    {8, "Label7"},
    {9, "Label18"},
    {10, "Label17"},
    {11, "Label16"},
    {12, "Label15"},
    {13, "Label14"},
    {14, "Label13"},
    {15, "Label10"},
    {16, "Label9"},
    {17, "Label8"},
    {18, "Label6"},
    {19, "Label5"},
    {20, "Label4"},
    {21, "Label3"},
    {22, "Label2"},
    {23, "HelpMenu"},
    {24, "HelpButton"},
    {25, "AVSScript"},
    {26, "Help"},
};

// "Matrices" is the Matrix window's own caption. "Intra DC Prec." keeps its English text.
const DialogCaptionRow kQuality[] = {
    {0, ""},        {1, "Frame2"},        {2, "Option4"},  {3, "Option3"},
    {4, "Option2"}, {5, "Option1"},       {6, "lvButtons_H3"}, {7, "Detailed_Settings"},
    {8, "Frame1"},  {9, "Label5"},        {10, "Label4"},  {11, "Label3"},
    {12, "Label1"}, {13, "Help"},
    {0, "lvButtons_H1", T::Caption, {}, CaptionWindow::Matrix},
};

// The Cancel button keeps its English caption.
const DialogCaptionRow kRecovery[] = {
    {0, ""},       {1, "Frame1"}, {2, "lvButtons_H1"}, {3, "Label2"},
    {4, "Label3"}, {5, "Label1"}, {6, "Help"},         {kRecoveryCaptionEntry, "lvButtons_H3"},
};

// The buttons also take entries in reverse of their numbering: lvButtons_H2 gets entry 1.
const DialogCaptionRow kScenaristPause[] = {
    {0, ""}, {1, "lvButtons_H2"}, {2, "lvButtons_H1"}, {3, "Help"},
};

// Items of a control array are named by the array and the index ("Label70"). Entry 15 is
// the main window's start caption, not the wizard's.
const DialogCaptionRow kWizard[] = {
    {0, ""},         {1, "Check4"},  {2, "Check3"},  {3, "Check2"},  {4, "Check1"},
    {5, "Any2"},     {6, "Label2"},  {7, "cNext"},   {8, "Back"},    {9, "Label70"},
    {10, "Label60"}, {11, "Label50"}, {12, "Label40"}, {13, "Label30"}, {14, "Help"},
};

// The window's title and frames keep their English texts.
const DialogCaptionRow kCustomMatrix[] = {
    {0, "Label1"},   {1, "ResetIntra"},   {2, "ResetNonIntra"}, {3, "LoadIntra"},
    {4, "LoadNonIntra"}, {5, "SaveIntra"}, {6, "SaveNonIntra"}, {7, "Help"},
};

// In the order of CaptionWindow.
const std::array<std::span<const DialogCaptionRow>, kCaptionWindowCount> kTables = {
    kAC3Correction, kAvisynth, kConversion, kCustom,  kDefault,   kEMail,
    kEncoder,       kGOP,      kMatrix,     kPreviewM2v, kQuality, kRecovery,
    kScenaristPause, kWizard,  kCustomMatrix,
};

}  // namespace

// window must be below kCaptionWindowCount, because the index is not checked. A new window needs
// its table at the matching position in kTables.
std::span<const DialogCaptionRow> DialogCaptionRows(CaptionWindow window) {
    return kTables[static_cast<std::size_t>(window)];
}

std::vector<DialogCaption> DialogCaptions(CaptionWindow window) {
    std::vector<DialogCaption> captions;
    // Rows become captions one for one and in table order, so a control named on two rows receives
    // its texts in that order.
    for (const DialogCaptionRow& row : DialogCaptionRows(window)) {
        // The recovery entry is looked up in no array. Its text is read from WizardTexts at the
        // time of the call, so captions built earlier keep the old text.
        std::string text = row.entry == kRecoveryCaptionEntry
                               ? WizardTexts.RecoveryCaption
                               : LanguageCaptions.Entry(row.from.value_or(window), row.entry);
        // onlyOver stays empty for rows without one, which LoadLanguageFile reads as no condition.
        captions.push_back({std::string(row.control), row.target, std::move(text),
                            std::string(row.onlyOver)});
    }
    return captions;
}

}  // namespace velundra::ui
