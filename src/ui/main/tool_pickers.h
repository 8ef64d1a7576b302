#pragma once

#include <string>

#include "ui/main/encoder_choice.h"
#include "ui/main/menu_marks.h"

namespace velundra::ui {

// Whether a picked file is the CCE encoder itself: its name (not its folders) holds "cce",
// "cct" or "ccspt" but not "ecl" (EclCCE, the front end), in any case.
bool IsCceProgramName(const std::string& path);
// The picked CCE program identified: the run state's product, version and edition, the path
// in the options and in EclCCE.ini. Returns "description version" for a summary.
std::string IdentifyCce(const std::string& path);

// Runs SoftEncode's stability test and shows its result in the SoftError mark.
void RunSoftEncodeTest(MenuMarks& marks);

}  // namespace velundra::ui
