#pragma once

namespace velundra::ui {

// Reads the CCE program's path from EclCCE.ini in the program folder into the options and
// the run state, with the program's version, description and edition; tells the user when
// that program is not there. Without the file nothing changes.
void OpenECLFile();

}  // namespace velundra::ui
