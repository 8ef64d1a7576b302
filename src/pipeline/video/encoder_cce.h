#pragma once

#include <string>

namespace velundra {

// The control-list encoders. EnableCCEProcess runs CCE over the job's shared lists
// ECLs/CCE1.ecl, CCE2.ecl, ... (CCE itself for version 2.7 and the basic edition, else
// through EclCCE). EnableEncodingProcess runs an encoder that takes one list per asset (the
// CCE basic edition, or ProCoder) over ECLs/CCE.(VTSttt)vvv[_ccc].ecl: a "Video" VOB id
// cell by cell on its script trimmed to the cell, the parts joined by JoinM2V.bat. A cell
// whose encode left nothing is logged and its VOB id left without output, for the
// confirmation to retry or replace; the job goes on.
void EnableCCEProcess();
void EnableEncodingProcess(const std::string& encoder);

}  // namespace velundra
