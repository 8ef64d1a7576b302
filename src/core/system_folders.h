#pragma once

#include <string>

namespace velundra {

// The Windows folder and the system folder that the outside programs see: those of the
// launcher's prefix ($WINEPREFIX, else ~/.wine), as native paths without a trailing slash.
std::string GetWinDir();
std::string GetSystemDir();

}  // namespace velundra
