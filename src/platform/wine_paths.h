#pragma once

#include <filesystem>
#include <string>

namespace velundra::platform {

// Wine's prefix, where its drives are: $WINEPREFIX, else ~/.wine.
std::filesystem::path WinePrefix();

// NativePath (process_runner.h) for a path on any drive of wine's prefix, such as a Windows
// program's folder read from its registry ("C:\Program Files\..."): the drive is the folder
// its link in the prefix's dosdevices leads to. Each name is then found whatever its case, as
// wine finds it; from the first one missing on, the names stay as written.
std::string WineNativePath(const std::string& toolPath);

// The drive ("D:") through which wine shows exactly this folder, as winecfg maps an optical
// drive's mount point; empty when no drive of the prefix leads there.
std::string WineDriveOf(const std::filesystem::path& folder);

}  // namespace velundra::platform
