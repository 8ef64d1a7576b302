#pragma once

#include <string>

#include "ui/main/menu_marks.h"

namespace velundra::ui {

// Marks the five encoder items from their Use fields.
void RefreshEncoderMenu(MenuMarks& marks);

// Whether a picked file is the CCE encoder itself: its name (not its folders) holds "cce",
// "cct" or "ccspt" but not "ecl" (EclCCE, the front end), in any case.
bool IsCceProgramName(const std::string& path);

}  // namespace velundra::ui
