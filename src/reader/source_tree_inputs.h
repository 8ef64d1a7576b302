#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/currency.h"

namespace velundra {

// Program-wide values that the windows set and the source tree reads (or sets for them).

// The output folder of the next job, shown in the main window's output box; empty: none
// chosen. The run driver takes it as its working directory.
extern std::string ChosenOutputPath;

// What the source tree's reload counted of the source folder (every file, each IFO twice
// for its backup): the bytes a job still has to copy before it rebuilds anything. Every
// job's RemainingFiles starts from it.
extern Currency SourceTreeBytes;

// The source drive an automation start names (a drive name or root, see platform/drives.h);
// empty otherwise. While set, every reload reads this drive.
extern std::string AutomationSourceDrive;

// The menu VOB names (VTS_01_0.VOB ...) that the run being resumed had selected, from
// position 1; position 0 stays empty. Written by the recovery dialog.
extern std::vector<std::string> RecoveryMenuList;

// The automation script's menu-language requests, one column per IFO it names:
// IfoLanguageNames[0][k] the IFO ("VIDEOTS" or the title-set number such as "01"),
// IfoLanguageNames[1][k] the language asked for ("ALL" or a name in capitals). The last
// column stays empty.
inline constexpr int kIfoIdRow = 0;
inline constexpr int kIfoLanguageRow = 1;
extern std::array<std::vector<std::string>, 2> IfoLanguageNames;

}  // namespace velundra
