#pragma once

#include <string>

namespace velundra {

// Whether the program's install folder holds a file of this name, found without regard to
// case as the Windows tools would find it ("Muxman.exe", "revpulldown.exe").
bool InstallFileExists(const std::string& name);

// The dummy sub-picture bitmaps PAL.bmp (720 x 574) and NTSC.bmp (720 x 478) in the install
// folder: four-colour bitmaps (4 bits a pixel, white background, black, red and blue) that
// show nothing. Written when missing; one that is there is left as it is. Throws
// std::system_error when one cannot be written.
void InstallDummyBitmaps();

}  // namespace velundra
