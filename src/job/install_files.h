#pragma once

#include <string>

namespace velundra {

// Whether the program's install folder holds a file of this name, found without regard to
// case as the Windows tools would find it ("Muxman.exe", "revpulldown.exe").
bool InstallFileExists(const std::string& name);

}  // namespace velundra
