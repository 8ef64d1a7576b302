#pragma once

namespace velundra::ui {

// Reads the CCE program's path from EclCCE.ini in the program folder into the options and
// the run state, with the program's version, description and edition; tells the user when
// that program is not there. Without the file nothing changes.
void OpenECLFile();

// The first activation's look at the control file while CCE is the chosen encoder: a file
// only in the Windows folder is copied into the program folder (read at the next start);
// with none at all the log list says CCE is not the default encoder. Otherwise the file is
// read, unless the load has read it already (loadReadIt). Called once.
void CheckEclFileAtActivation(bool loadReadIt);

}  // namespace velundra::ui
