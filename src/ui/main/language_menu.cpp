/*
 * Builds and drives the language menu. FoundLanguageFiles lists the program folder's language
 * files through the shared FileList. OfferLanguages enables or renames the eight GUIs items from
 * those names, and GUIs_Click or ApplySavedLanguage apply a file through ApplyLanguage.
 * ApplyLanguage reads the file, fills the language tables and sets each main-window caption, on a
 * menu mark where one has that name and otherwise through the registered caption setter, logging
 * the controls neither found. The setter lives in a function-local static, so the window can
 * register it at construction and clear it at destruction.
 */
#include "ui/main/language_menu.h"

#include <set>

#include "core/file_lists.h"
#include "core/language_file.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/text.h"
#include "ui/main/main_captions.h"
#include "ui/main/menu_bar.h"

namespace velundra::ui {
namespace {

constexpr int kNamedLanguages = 6;  // English to Spanish
// The design captions of the two free items, GUIs6 and GUIs7; kFreeItems[k] belongs to item
// kNamedLanguages + k.
constexpr std::string_view kFreeItems[] = {"Other1", "Other2"};

// Built on first use and empty until SetControlCaptionSetter fills it. SetCaption counts every
// non-menu caption as missing while it is empty.
ControlCaptionSetter& CaptionSetter() {
    static ControlCaptionSetter setter;
    return setter;
}

std::string LanguageFolder() { return platform::ProgramFolder().string(); }

// A menu mark of that name wins. Otherwise the setter tries the control, and a name neither takes
// goes into missing, a std::set, so each name is logged once and in sorted order.
void SetCaption(MenuMarks& marks, const ControlCaption& caption, std::set<std::string>& missing) {
    if (marks.Has(caption.control)) {
        marks.SetCaption(caption.control, caption.text);
        return;
    }
    const ControlCaptionSetter& setter = CaptionSetter();
    if (!setter || !setter(caption.control, caption.text)) {
        missing.insert(caption.control);
    }
}

// One handler per item, each binding its own index, so item GUIs3 always applies and checks index
// 3.
const MenuClick kClicks[] = {
    {"GUIs0", [](MenuMarks& m) { GUIs_Click(m, 0); }},
    {"GUIs1", [](MenuMarks& m) { GUIs_Click(m, 1); }},
    {"GUIs2", [](MenuMarks& m) { GUIs_Click(m, 2); }},
    {"GUIs3", [](MenuMarks& m) { GUIs_Click(m, 3); }},
    {"GUIs4", [](MenuMarks& m) { GUIs_Click(m, 4); }},
    {"GUIs5", [](MenuMarks& m) { GUIs_Click(m, 5); }},
    {"GUIs6", [](MenuMarks& m) { GUIs_Click(m, 6); }},
    {"GUIs7", [](MenuMarks& m) { GUIs_Click(m, 7); }},
};

}  // namespace

std::vector<std::string> FoundLanguageFiles(const std::string& folder) {
    // The names are read back from the shared FileList after GetFileCount. Blank entries are
    // skipped, and FileList is left holding one empty entry afterwards.
    FileList = {"", ""};
    GetFileCount(folder, "LANGUAGEFILES");
    std::vector<std::string> names;
    for (const std::string& name : FileList) {
        // A sub-folder's file is listed by its path below the folder.
        if (!name.empty() && name.find('/') == std::string::npos) {
            names.push_back(name);
        }
    }
    FileList = {""};
    return names;
}

void OfferLanguages(MenuMarks& marks, std::span<const std::string> fileNames) {
    for (const std::string& file : fileNames) {
        const std::string language = LanguageName(file);
        const std::string upper = platform::UpperCase(language);
        bool offered = false;
        // First pass, over the six named items only. For example, a file whose language reads
        // "french" enables the item captioned "French", since both sides are upper-cased.
        for (int i = 0; i < kNamedLanguages && !offered; ++i) {
            const std::string item = Indexed("GUIs", i);
            if (platform::UpperCase(marks.Caption(item)) == upper) {
                marks.SetEnabled(item, true);
                offered = true;
            }
        }
        // The free items are free while they keep their design captions, so a second file
        // of the same other language takes the next one.
        for (int k = 0; k < 2 && !offered; ++k) {
            const std::string item = Indexed("GUIs", kNamedLanguages + k);
            if (marks.Caption(item) == kFreeItems[k]) {
                marks.SetCaption(item, language);
                marks.SetEnabled(item, true);
                offered = true;
            }
        }
    }
}

void LoadLanguageMenu(MenuMarks& marks) {
    OfferLanguages(marks, FoundLanguageFiles(LanguageFolder()));
}

void SetControlCaptionSetter(ControlCaptionSetter setter) { CaptionSetter() = std::move(setter); }

bool ApplyLanguage(MenuMarks& marks, const std::string& fileName) {
    const LanguageFile file = ReadLanguageFile(LanguageFolder(), fileName);
    // Both refusals return true, so GUIs_Click neither moves the check mark nor saves the index. A
    // missing file is silent; a short one gets a box.
    if (file.status == LanguageFileStatus::Missing) {
        return true;
    }
    if (file.status == LanguageFileStatus::TooShort) {
        platform::View().ShowMessage({"There is an error in the Language File", "Velundra",
                                      platform::MessageButtons::Ok,
                                      platform::MessageIcon::None});
        return true;
    }
    // Set before any caption is applied, and kept even when some captions find no control.
    Run().AlternateGUI = true;
    FillLanguageTables(file.lines);
    std::set<std::string> missing;
    for (const ControlCaption& caption : MainWindowCaptions(file.lines)) {
        SetCaption(marks, caption, missing);
    }
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing) {
            names += (names.empty() ? "" : ", ") + name;
        }
        WLOG("Language file " + fileName + ": no control for the captions of " + names);
    }
    WLOG("Language file applied: " + fileName);
    return false;
}

void GUIs_Click(MenuMarks& marks, int index) {
    const std::string item = Indexed("GUIs", index);
    if (ApplyLanguage(marks, marks.Caption(item) + ".lang")) {
        return;
    }
    // Reached only after a successful apply. Every item is unchecked except the clicked one.
    for (int i = 0; i < kLanguageItemCount; ++i) {
        marks.SetChecked(Indexed("GUIs", i), i == index);
    }
    Options().GUI = static_cast<std::int16_t>(index);
}

std::span<const MenuClick> LanguageItemClicks() { return kClicks; }

void ApplySavedLanguage(MenuMarks& marks) {
    const int index = Options().GUI;
    // Index 0 and out-of-range saved values apply no file. The result is ignored here, so a
    // missing file simply leaves the current captions.
    if (index >= 1 && index < kLanguageItemCount) {
        ApplyLanguage(marks, marks.Caption(Indexed("GUIs", index)) + ".lang");
    }
}

}  // namespace velundra::ui
