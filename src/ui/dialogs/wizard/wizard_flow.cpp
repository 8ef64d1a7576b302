/*
 * Drives the set-up wizard as a state machine over WizardStep. Open resets the screen and summary
 * and lands on the drive page, and each Next or Back switches on step_ to rewrite the WizardScreen
 * fields the window draws, then commits that page's preset choice. The Commit methods write each
 * choice straight into the options, the main view's fields and the shared ChosenOutputPath, record
 * it in the summary and reload the menus. step_ holds the enumerator listed for the page on
 * screen, so after the first Next the output page shows while step_ is Language. A page's entries
 * must be filled and selected before its Commit runs, because the commit reads the selected entry.
 */
#include "ui/dialogs/wizard/wizard_flow.h"

#include <array>

#include "core/drive_helpers.h"
#include "core/file_helpers.h"
#include "core/language_file.h"
#include "core/language_messages.h"
#include "core/settings.h"
#include "job/output_folder_checks.h"
#include "job/pipeline_state.h"
#include "model/dvd_tables.h"
#include "model/model_roots.h"
#include "platform/folder_picker.h"
#include "platform/main_view.h"
#include "reader/source_tree.h"
#include "reader/source_tree_inputs.h"

namespace velundra::ui {
namespace {

using platform::DriveListId;
using platform::ViewText;

// Language_Array indexes read for the language list, 1 through this count; with "ALL" in front the
// list has 139 entries.
constexpr int kLanguageCount = 138;
// List position selected when the language page opens; because "ALL" sits at 0, it selects
// Language_Array(28).
constexpr int kEnglishPosition = 28;
// The size list holds 101 entries stepping by 10, that is 0, 10, ... 1000; position 10 is the
// entry "100", selected when the size page opens.
constexpr int kSizeCount = 101;
constexpr int kSizeStep = 10;
constexpr int kSize100Position = 10;
constexpr int kDriveListWidth = 750;
constexpr int kLanguageListWidth = 975;
// Entry number of the size prompt in the message texts, with kSizePrompt as its fallback.
constexpr int kSizePromptEntry = 30;

constexpr std::string_view kDrivePrompt = "Select your drive containing your DVD";
constexpr std::string_view kOutputPrompt = "Choose your Output Location";
constexpr std::string_view kOutputOrDefaultPrompt =
    "Choose your Output Location or accept the default shown";
constexpr std::string_view kLanguagePrompt =
    "Select your preferred Language to keep (if it exists)";
constexpr std::string_view kSizePrompt = "Select the Minimum Menu Size to Process";
constexpr std::string_view kAdvancedAgain = "Press for Advanced Encoder Settings";
constexpr std::string_view kStartCaption = "Press to Start Processing";

// "ALL" is at position 0 and position i holds Language_Array(i), so list positions and table
// indexes agree.
std::vector<std::string> LanguageEntries() {
    std::vector<std::string> entries{"ALL"};
    for (int i = 1; i <= kLanguageCount; ++i) {
        entries.push_back(DvdTables().Language_Array(static_cast<std::int16_t>(i)));
    }
    return entries;
}

std::vector<std::string> SizeEntries() {
    std::vector<std::string> entries;
    for (int i = 0; i < kSizeCount; ++i) {
        entries.push_back(std::to_string(i * kSizeStep));
    }
    return entries;
}

// The language file's text while one is in use, else the built-in English.
std::string Said(const std::string& translated, std::string_view english) {
    // An empty translation also falls back, so a line missing from the language file shows English
    // rather than a blank prompt.
    return Run().AlternateGUI && !translated.empty() ? translated : std::string(english);
}

}  // namespace

std::string_view StepName(WizardStep step) {
    static constexpr std::array<std::string_view, 7> kNames = {
        "DRIVE", "LANGUAGE", "THRESHOLD", "ENCODER", "ADVANCED", "OPTIONAL", "START"};
    // Indexes by the enumerator's value, so the names follow the enum's declaration order, one
    // name per enumerator.
    return kNames[static_cast<std::size_t>(step)];
}

// Drops each ':' and turns blanks and slashes into '_': "MY DISC:1/A" becomes "MY_DISC1_A".
std::string WizardDiscTitle(const std::string& volumeLabel) {
    std::string title;
    for (char c : volumeLabel) {
        if (c == ':') {
            continue;
        }
        // A separator in a label would put the folder somewhere else than its name says.
        title += (c == ' ' || c == '/' || c == '\\') ? '_' : c;
    }
    return title;
}

std::string DefaultOutputFolder(const std::string& volumeLabel, int outputDestination,
                                const std::string& firstFixedRoot,
                                const std::string& documentsFolder) {
    const std::string title = WizardDiscTitle(volumeLabel);
    // Without a label the "folder" would be the drive or the documents folder itself.
    if (title.empty()) {
        return {};
    }
    // Destination 0 joins the title to the first fixed drive's root and adds "/" only when the
    // root lacks one: root "C:/" with title "MY_DISC" gives "C:/MY_DISC", and root "D:" gives
    // "D:/MY_DISC". Any other destination uses the documents folder.
    if (outputDestination == 0) {
        if (firstFixedRoot.empty()) {
            return {};
        }
        return firstFixedRoot + (firstFixedRoot.back() == '/' ? "" : "/") + title;
    }
    if (documentsFolder.empty()) {
        return {};
    }
    return documentsFolder + "/" + title;
}

void WizardFlow::Open() {
    // The screen and summary start fresh, but encoderChosen_ is kept.
    screen_ = WizardScreen{};
    summary_ = WizardSummary{};
    Initial();
    // Commits the drive the lister left selected, which fills the default output folder before the
    // user touches anything.
    CommitDrive();
}

// Back from the output page uses this too. It sets step_ to Drive and empties the wizard's own
// entries, since the list now shows the view's drive list.
void WizardFlow::Initial() {
    screen_.prompt = Said(WizardTexts.DrivePrompt, kDrivePrompt);
    step_ = WizardStep::Drive;
    screen_.listHoldsDrives = true;
    screen_.entries.clear();
    screen_.selected = -1;
    // The bump tells the window to refill its list, now from the drives.
    ++screen_.fills;
    platform::MainView& view = platform::View();
    view.ClearDrives(DriveListId::Wizard);
    // The lister adds to the settings' drive lists too; they would grow at each opening.
    view.ClearDrives(DriveListId::SettingsSource);
    view.ClearDrives(DriveListId::SettingsDestination);
    sListAllDrives(false, true);
}

void WizardFlow::ShowOutputPage() {
    // The second prompt offers the default when CommitDrive or the picker left one in the summary.
    screen_.prompt = summary_.output.empty()
                         ? Said(WizardTexts.OutputPrompt[0], kOutputPrompt)
                         : Said(WizardTexts.OutputPrompt[1], kOutputOrDefaultPrompt);
    screen_.listShown = false;
    // Set here although the list is hidden, so a Back to the drive page shows the list at the
    // drive width.
    screen_.listWidth = kDriveListWidth;
    screen_.folderButtonShown = true;
}

void WizardFlow::ShowLanguages() {
    screen_.folderButtonShown = false;
    screen_.listShown = true;
    screen_.listHoldsDrives = false;
    screen_.entries = LanguageEntries();
    screen_.listWidth = kLanguageListWidth;
    screen_.prompt = Said(WizardTexts.LanguagePrompt, kLanguagePrompt);
    // Preselected so the CommitLanguage that follows has a valid entry; at() would throw on the -1
    // left by Initial.
    screen_.selected = kEnglishPosition;
    ++screen_.fills;
}

void WizardFlow::ShowSizes() {
    screen_.listHoldsDrives = false;
    // Leaves listWidth and listShown as the language page set them, since the size page always
    // follows it.
    screen_.entries = SizeEntries();
    screen_.prompt = MessageText(kSizePromptEntry, kSizePrompt);
    screen_.selected = kSize100Position;
    ++screen_.fills;
}

void WizardFlow::Next() {
    // On the last page NEXT is hidden, and on the encoder page it stays disabled until
    // EncoderChosen, so presses there do nothing.
    if (!screen_.nextShown || !screen_.nextEnabled) {
        return;  // the button is not there to press
    }
    switch (step_) {
        case WizardStep::Drive:
            ShowOutputPage();
            step_ = WizardStep::Language;
            return;
        case WizardStep::Language:
            // ChosenOutputPath decides here, not the summary. CommitDrive empties it when the
            // default folder already exists, so the user must pick a folder.
            if (ChosenOutputPath.empty()) {
                platform::View().ShowMessage({Said(WizardTexts.OutputPrompt[1],
                                                   "Please select the Output Location"),
                                              "",
                                              platform::MessageButtons::Ok,
                                              platform::MessageIcon::None});
                return;
            }
            ShowLanguages();
            step_ = WizardStep::Threshold;
            // The preselected language is written into the options at once, even if the user
            // presses NEXT without choosing.
            CommitLanguage();
            return;
        case WizardStep::Threshold:
            ShowSizes();
            // Likewise the size "100" is committed as soon as the page shows.
            CommitSize();
            step_ = WizardStep::Encoder;
            return;
        case WizardStep::Encoder:
            screen_.folderButtonShown = false;
            screen_.promptShown = false;
            screen_.listShown = false;
            screen_.encodersShown = true;
            step_ = WizardStep::Advanced;
            // Once an encoder has been chosen, in this opening or an earlier one, NEXT stays
            // enabled here.
            if (!encoderChosen_) {
                screen_.nextEnabled = false;
            }
            return;
        case WizardStep::Advanced:
            screen_.folderButtonShown = false;
            screen_.promptShown = false;
            screen_.listShown = false;
            screen_.encodersShown = false;
            screen_.any2Shown = true;
            step_ = WizardStep::Optional;
            return;
        case WizardStep::Optional:
            screen_.any2Caption = Said(WizardTexts.StartPrompt, kStartCaption);
            // With NEXT hidden, the button under the pages is the only way on, and StartsJob now
            // reports true.
            screen_.nextShown = false;
            step_ = WizardStep::Start;
            return;
        case WizardStep::Start:
            return;
    }
}

void WizardFlow::Back() {
    switch (step_) {
        case WizardStep::Drive:
            return;
        case WizardStep::Language:
            screen_.folderButtonShown = false;
            // The drives are listed again, but the drive chosen before stays in force until
            // the user picks one.
            Initial();
            screen_.listShown = true;
            return;
        case WizardStep::Threshold:
            ShowOutputPage();
            step_ = WizardStep::Language;
            return;
        case WizardStep::Encoder:
            ShowLanguages();
            // Going back commits the preselected language again, replacing any language chosen
            // earlier.
            CommitLanguage();
            step_ = WizardStep::Threshold;
            return;
        case WizardStep::Advanced:
            // The size list is rebuilt at "100" and committed, and the prompt, list and NEXT that
            // the encoder page hid or disabled are restored.
            ShowSizes();
            CommitSize();
            screen_.promptShown = true;
            screen_.encodersShown = false;
            screen_.listShown = true;
            screen_.nextEnabled = true;
            step_ = WizardStep::Encoder;
            return;
        case WizardStep::Optional:
            screen_.folderButtonShown = false;
            screen_.promptShown = false;
            screen_.listShown = false;
            screen_.any2Shown = false;
            screen_.encodersShown = true;
            step_ = WizardStep::Advanced;
            return;
        case WizardStep::Start:
            // Restores the caption that was replaced on the way to the last page, and brings NEXT
            // back.
            screen_.any2Caption = Said(WizardTexts.AdvancedButton, kAdvancedAgain);
            screen_.nextShown = true;
            step_ = WizardStep::Optional;
            return;
    }
}

void WizardFlow::Select(int index) {
    // On the drive page the index is ignored, because CommitDrive reads the view's drive list. For
    // the other lists, an index outside the entries is dropped without a commit.
    if (!screen_.listHoldsDrives) {
        if (index < 0 || index >= static_cast<int>(screen_.entries.size())) {
            return;
        }
        screen_.selected = index;
    }
    // step_ is one past the page on screen: Threshold means the language page shows and Encoder
    // the size page. The other pages have no list to commit.
    switch (step_) {
        case WizardStep::Drive:
            CommitDrive();
            return;
        case WizardStep::Threshold:
            CommitLanguage();
            return;
        case WizardStep::Encoder:
            CommitSize();
            return;
        default:
            return;
    }
}

void WizardFlow::CommitDrive() {
    platform::MainView& view = platform::View();
    const std::string drive = view.SelectedDrive(DriveListId::Wizard);
    // With no drive selected, the earlier choices and the output folder stay as they were.
    if (drive.empty()) {
        return;  // no optical drive: nothing to choose
    }
    // The old folder and path are emptied first, so they stay empty if the new disc yields no
    // default.
    view.SetText(ViewText::OutputFolder, "");
    ChosenOutputPath.clear();
    view.SetDriveText(DriveListId::Source, drive);
    // A disc in a drive is read by the drive's demuxer, whose version the start checks.
    Run().Pgcdemux = false;
    summary_.drive = drive;
    ReLoadMenus("");
    // The caption is built from VolumeLabel as it stands after the reload.
    screen_.caption = "Wizard - Selected Disc Title: " + WizardDiscTitle(VolumeLabel);
    const std::string folder =
        DefaultOutputFolder(VolumeLabel, Options().Default_OutputDestination, FirstFixedDrive,
                            fGetSpecialFolder(kDocumentsFolderId));
    view.SetText(ViewText::OutputFolder, folder);
    // Read back from the view, so the path matches the text the view holds.
    ChosenOutputPath = view.Text(ViewText::OutputFolder);
    // An existing folder is no default: the user picks one, and the check asks about it.
    if (folder.empty() || FileExists(folder)) {
        view.SetText(ViewText::OutputFolder, "");
        ChosenOutputPath.clear();
        summary_.output.clear();
    } else {
        summary_.output = folder;
    }
}

void WizardFlow::CommitLanguage() {
    // at() throws when selected is outside the entries, so callers fill the entries and set the
    // selection first.
    const std::string& text = screen_.entries.at(static_cast<std::size_t>(screen_.selected));
    Options().Default_Language = text;
    platform::View().SetText(ViewText::SettingsMenuLanguage, text);
    summary_.language = text;
    ReLoadMenus("");
}

void WizardFlow::CommitSize() {
    // The size text, such as "100", goes into the settings dialog's threshold field; no option is
    // written here.
    const std::string& text = screen_.entries.at(static_cast<std::size_t>(screen_.selected));
    platform::View().SetText(ViewText::SettingsThreshold, text);
    summary_.size = text;
    ReLoadMenus("");
}

void WizardFlow::PickOutputFolder() {
    platform::MainView& view = platform::View();
    const std::string folder = platform::PickFolder(
        {Said(WizardTexts.OutputPrompt[0], "Output Location"), "", "", false, false});
    // An empty result, as from a cancelled picker, leaves the previous folder and summary in
    // place.
    if (folder.empty()) {
        return;
    }
    ChosenOutputPath = folder;
    view.SetText(ViewText::OutputFolder, folder);
    summary_.output = folder;
    // Read back from the view, so later steps use the text the view holds.
    ChosenOutputPath = view.Text(ViewText::OutputFolder);
    // A folder that does not exist yet is taken without the check.
    if (!FileExists(ChosenOutputPath)) {
        summary_.output = ChosenOutputPath;
        return;
    }
    // A drive's root exists here and gets the disc's subfolder from the check, as at the
    // main window's own folder button.
    if (CheckLocation(ChosenOutputPath)) {
        ChosenOutputPath.clear();
        summary_.output.clear();
        view.SetText(ViewText::OutputFolder, "");
    } else {
        summary_.output = view.Text(ViewText::OutputFolder);
    }
}

void WizardFlow::EncoderChosen(const std::string& summary) {
    // Open never clears this flag, so later openings let NEXT pass the encoder page.
    encoderChosen_ = true;
    summary_.encoder = summary;
    screen_.nextEnabled = true;
}

}  // namespace velundra::ui
