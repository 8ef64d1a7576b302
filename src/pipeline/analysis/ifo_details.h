#pragma once

#include <string>

namespace velundra {

// Reads every IFO of the source folder into DiscVTS, VIDEO_TS.IFO first and then the title
// sets in order, one for each entry of SelectedIfoFlags: entry i with the i-th IFO, its
// flag (read the menus) and its menu language. folder is the source folder, with or
// without a trailing "/"; IFO names are matched without regard to case.
void GetIFODetails(const std::string& folder);

}  // namespace velundra
