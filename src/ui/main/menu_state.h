#pragma once

#include "ui/main/menu_marks.h"

namespace velundra::ui {

// The load's menu phase. With saved settings the menu bar mirrors the options record
// (MenuStateFromSettings); without, a first start gets its defaults (FirstStartMenuState).
// Then, in both cases, the authoring modes, the highlight, ReBuilder, copy-mode and encoder
// items follow the record, and an encoder preset of an older layout is carried out
// (CommonMenuState).
void MenuStateFromSettings(MenuMarks& marks);
void FirstStartMenuState(MenuMarks& marks);
void CommonMenuState(MenuMarks& marks);

// Checked exactly when the field is not 0.
void Mirror(MenuMarks& marks, std::string_view item, int field);

}  // namespace velundra::ui
