#pragma once

#include <string>

namespace velundra {

// Whether the folder is the source disc's: the folder of a source IFO read into DiscVTS, or
// the main window's source folder. The IFO correction and the sector update write into the
// folders they are given and never into the source disc.
bool IsSourceDiscFolder(const std::string& folder);

// Raises an error naming what was to be written when the folder is the source disc's.
void RefuseSourceDiscFolder(const std::string& folder, const std::string& what);

}  // namespace velundra
