#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/main/menu_marks.h"

namespace velundra::ui {

// Makes the encoder of the Use item (UseCCE, UseProcoder, UseQuenc, UseRejig, UseHC) the
// one a job runs: its Use field 1, the other four 0, and the marks refreshed.
void SelectEncoder(MenuMarks& marks, std::string_view useItem);

// Marks the five encoder items from their Use fields.
void RefreshEncoderMenu(MenuMarks& marks);

// Whether a version text a.b.c.d is an HC batch encoder that writes chapters: 0.15 from
// build revision 1 on, or any later minor version. Fields a and c are not compared; a text
// without four numeric fields is refused.
bool IsChapterCapableHcVersion(const std::string& version);

}  // namespace velundra::ui
