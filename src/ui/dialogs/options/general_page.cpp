/*
 * Runs the General Menu Settings page, whose name is "Default": the default source, destination
 * and working folders, each with a Set box, the sub-picture script duration lists, and the menu
 * threshold and language lists with a ReLoad button. ApplySets ties each folder row's enabled
 * state to its Set box; it runs once at construction and again after every check click.
 * StoreOnClose joins relative folder texts onto the drive list's text before writing them into the
 * options. PressButton either reloads the menus or opens a folder picker, and the picker for the
 * source needs PGCDemux.exe in the install folder.
 */
#include <string_view>

#include "core/language_messages.h"
#include "core/registry.h"
#include "core/saved_settings.h"
#include "job/install_files.h"
#include "model/dvd_tables.h"
#include "model/model_roots.h"
#include "platform/folder_picker.h"
#include "platform/main_view.h"
#include "reader/source_tree.h"
#include "ui/dialogs/options/settings_pages.h"

namespace velundra::ui::options {
namespace {

// These indexes follow the order in which the constructor pushes checks, texts and buttons, so the
// pushes and these enums must be changed together.
enum CheckId : std::size_t { kSourceSet, kDestinationSet, kWorkingSet, kRewriteSST };
enum TextId : std::size_t { kSourceText, kDestinationText, kWorkingText };
enum ButtonId : std::size_t { kSourceFolder, kDestinationFolder, kReload };

// The language list holds "ALL" at position 0 followed by this many languages, so language i sits
// at position i.
constexpr int kLanguages = 138;
constexpr int kPgcDemuxMissing = 26;

std::vector<std::string> LanguageItems() {
    std::vector<std::string> items{"ALL"};
    for (int i = 1; i <= kLanguages; ++i) {
        items.push_back(DvdTables().Language_Array(static_cast<std::int16_t>(i)));
    }
    return items;
}

// The SST lists' saved position; a value that was never saved means the default.
void SelectSst(ListControl& list) {
    // When the registry has no value under this list's savedAs name, the position SelectSaved
    // picked is replaced with the list's default.
    if (!HasDword(HKEY_CURRENT_USER, kSettingsKey, list.savedAs)) {
        list.selected = list.defaultPosition;
    }
}

}  // namespace

// The text comes back unchanged when it is empty, when there is no drive, or when it already
// starts with '/'. Otherwise the drive is put in front of it: "Movies" with "D:" gives
// "D:/Movies", and with "D:/" gives the same, with no doubled slash.
std::string CompleteFolder(const std::string& text, const std::string& drive) {
    if (text.empty() || drive.empty() || text.front() == '/') {
        return text;
    }
    return drive + (drive.back() == '/' ? "" : "/") + text;
}

GeneralPage::GeneralPage() : SettingsPage("Default", "General Menu Settings") {
    lists.push_back({"Combo1", "Threshold", NumberItems(0, 1000, 10), &S::Default_Threshold_index, {}, 10});
    lists.push_back({"Combo2", "Language", LanguageItems(), &S::Default_Language_Index, {}, 28});
    lists.push_back(NumberList("Combo3", "ReWriteSSTindex", NumberItems(1, 149),
                               &S::Default_SST_index, &S::Default_SSTThreshold, 60));
    lists.push_back(NumberList("Combo4", "SingleSST", NumberItems(1, 149),
                               &S::Default_SSTSingleThreshold, &S::Default_SSTSingle, 30));
    checks.push_back({"SourceSet", &S::SourceSet});
    checks.push_back({"DestinationSet", &S::DestSet});
    checks.push_back({"WorkingSet", &S::WorkingSet});
    checks.push_back({"Check11", &S::Default_RewriteSST});
    texts.push_back({"SourceText"});
    texts.push_back({"DestinationText"});
    texts.push_back({"WorkingText"});
    buttons.push_back({"SourceFolder"});
    buttons.push_back({"DestinationFolder"});
    buttons.push_back({"lvButtons_H1"});  // ReLoad
    // Runs here so the enabled states match the checks' first values before anything is loaded.
    ApplySets();
}

void GeneralPage::ClickCheck(std::size_t index) {
    // The base class stores the new check value first, because ApplySets reads it.
    SettingsPage::ClickCheck(index);
    ApplySets();
}

// Each Set box enables its row; a disabled row keeps what it holds.
void GeneralPage::ApplySets() {
    // Only the value 1 counts as set; any other value disables the row.
    const bool sourceOn = checks[kSourceSet].value == 1;
    const bool destinationOn = checks[kDestinationSet].value == 1;
    sourceEnabled = sourceOn;
    buttons[kSourceFolder].enabled = sourceOn;
    texts[kSourceText].enabled = sourceOn;
    destinationEnabled = destinationOn;
    buttons[kDestinationFolder].enabled = destinationOn;
    texts[kDestinationText].enabled = destinationOn;
    // The working folder row has no picker button, so only its text follows the box.
    texts[kWorkingText].enabled = checks[kWorkingSet].value == 1;
}

void GeneralPage::LoadSaved() {
    const S& o = Options();
    SelectSaved(List("Combo2"));
    SelectSaved(List("Combo1"));
    SetCheck(kRewriteSST, o.Default_RewriteSST != 0 ? 1 : 0);
    // Each SST list first takes its saved position and then falls back to its default if nothing
    // was ever saved for it.
    for (const char* name : {"Combo3", "Combo4"}) {
        ListControl& list = List(name);
        SelectSaved(list);
        SelectSst(list);
    }
    texts[kSourceText].text = o.SourceText;
    texts[kDestinationText].text = o.DestText;
    texts[kWorkingText].text = o.WorkingText;
    SetCheck(kSourceSet, o.SourceSet != 0 ? 1 : 0);
    SetCheck(kDestinationSet, o.DestSet != 0 ? 1 : 0);
    SetCheck(kWorkingSet, o.WorkingSet != 0 ? 1 : 0);
}

void GeneralPage::LoadDefaults() {
    for (ListControl& list : lists) {
        SelectDefault(list);
    }
    SetCheck(kRewriteSST, 0);
    // Each Set box is set to the value it already holds, so the Set boxes and the folder texts
    // survive a reset to defaults.
    for (std::size_t set : {kSourceSet, kDestinationSet, kWorkingSet}) {
        SetCheck(set, checks[set].value);
    }
}

// The completed folder texts are written back into the text controls as well as into the options;
// for example, a destination text of "Movies" with the destination drive text "E:" is stored as
// "E:/Movies". The drive positions are stored as list indexes.
void GeneralPage::StoreOnClose() {
    S& o = Options();
    TextControl& destinationText = texts[kDestinationText];
    TextControl& sourceText = texts[kSourceText];
    destinationText.text = CompleteFolder(destinationText.text, destination.text);
    sourceText.text = CompleteFolder(sourceText.text, source.text);
    o.WorkingText = texts[kWorkingText].text;
    o.DestText = destinationText.text;
    o.SourceText = sourceText.text;
    o.SourceDrive = static_cast<std::int16_t>(source.selected);
    o.DestDrive = static_cast<std::int16_t>(destination.selected);
    o.DestDriveText = destination.text;
}

void GeneralPage::PressButton(std::size_t index) {
    // at() throws for an index that has no button; a disabled button does nothing, so an unticked
    // Set box makes its "..." button inert.
    if (!buttons.at(index).enabled) {
        return;
    }
    if (index == kReload) {
        ReLoadMenus("");
        return;
    }
    // Only the source picker checks for PGCDemux.exe; the destination picker opens without it.
    if (index == kSourceFolder && !InstallFileExists("PGCDemux.exe")) {
        platform::View().ShowMessage(
            {MessageText(kPgcDemuxMissing, "PGCDemux MUST exist in the install folder - it does not"),
             "Error opening folder", platform::MessageButtons::Ok, platform::MessageIcon::Critical, 2});
        return;
    }
    const bool isSource = index == kSourceFolder;
    platform::FolderPickRequest request;
    request.title = isSource ? "Please select your DEFAULT SOURCE Folder"
                             : "Please Select your DEFAULT DESTINATION Folder";
    const std::string folder = platform::PickFolder(request);
    // An empty result from the picker leaves the folder text as it was.
    if (!folder.empty()) {
        texts[isSource ? kSourceText : kDestinationText].text = folder;
    }
}

}  // namespace velundra::ui::options
