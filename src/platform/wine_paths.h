#pragma once

#include <filesystem>
#include <string>

namespace velundra::platform {

// Wine's prefix, where its drives are: $WINEPREFIX, else ~/.wine.
std::filesystem::path WinePrefix();

// The native path of a path written as a Windows tool sees it ("D:\VIDEO_TS\VTS_01_0.VOB"):
// the drive is the folder its link in the prefix's dosdevices leads to (Z: without such a
// link is the root), and each name after it is found whatever its case; names not found are
// kept as written. A path that is not a Windows path comes back unchanged.
std::string NativePath(const std::string& toolPath);

// The drive ("D:") through which wine shows exactly this folder, as winecfg maps an optical
// drive's mount point; empty when no drive of the prefix leads there.
std::string WineDriveOf(const std::filesystem::path& folder);

}  // namespace velundra::platform
