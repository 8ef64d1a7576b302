/*
 * Storage for the program-wide source tree values; both lists start with an empty position 0.
 */
#include "reader/source_tree_inputs.h"

namespace velundra {

std::string ChosenOutputPath;
Currency SourceTreeBytes;
std::string AutomationSourceDrive;
std::vector<std::string> RecoveryMenuList{""};
std::array<std::vector<std::string>, 2> IfoLanguageNames{{{""}, {""}}};

}  // namespace velundra
