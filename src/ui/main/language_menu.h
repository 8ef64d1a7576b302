#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "ui/main/menu_clicks.h"
#include "ui/main/menu_marks.h"

namespace velundra::ui {

// The language menu's items GUIs0..GUIs7: English, five named languages and two items
// that take the names of other languages.
inline constexpr int kLanguageItemCount = 8;

// The language files directly in the folder, by bare name, in the order the search gives
// them. Files in its sub-folders are not offered: a language is applied from the folder
// itself, so they could never be.
std::vector<std::string> FoundLanguageFiles(const std::string& folder);

// Enables the item of each file's language (compared without regard to case); a language
// without an item of its own renames and enables "Other1", else "Other2", else it is not
// offered.
void OfferLanguages(MenuMarks& marks, std::span<const std::string> fileNames);

// Builds the language menu from the program folder's files (LoadLanguageMenu), once at the
// main window's load.
void LoadLanguageMenu(MenuMarks& marks);

// Puts a caption on a main-window control that is no menu item (labels, frames, buttons)
// or on another window's title; false when there is no such control.
using ControlCaptionSetter = std::function<bool(const std::string& control, const std::string& text)>;
// The window registers its setter; without one such captions count as missing.
void SetControlCaptionSetter(ControlCaptionSetter setter);

// Applies the program folder's language file of that bare name ("French.lang"): the main
// window's captions, the dialogs' caption arrays, the run-time texts and the messages, and
// from then on the language is in use (the run state's AlternateGUI). True when nothing was
// applied: no such file (nothing said), or too short a file (the user is told).
bool ApplyLanguage(MenuMarks& marks, const std::string& fileName);

// The language item's click: applies its language and, only when that worked, checks it and
// keeps its index in the options (GUI).
void GUIs_Click(MenuMarks& marks, int index);
std::span<const MenuClick> LanguageItemClicks();

// The saved language, applied at the main window's first activation.
void ApplySavedLanguage(MenuMarks& marks);

}  // namespace velundra::ui
