#pragma once

#include <filesystem>

#include "ui/main/menu_marks.h"

namespace velundra::ui {

// Settles the authoring tool at start: Muxman when chosen, else the active version that the
// locator recorded; with neither it offers Muxman (when its program is there) or a scan by
// the locator, and otherwise assets only. Then disables the version items that the locator
// found no program for and checks the active one.
void SetScenarist(MenuMarks& marks);

// The five Scenarist modes: checks the item of Sce_Compile_Option (0 to 4) alone; any other
// value changes nothing.
void RefreshScenaristModeMenu(MenuMarks& marks);

// Checks the version item of ScenaristVersion ("2.6", "2.7"; anything else 3.0) alone and
// ends assets-only.
void RefreshScenaristVersionMenu(MenuMarks& marks);

// The locator program, our own, beside this program.
std::filesystem::path LocatorProgram();

}  // namespace velundra::ui
