#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundra {

// Drive names and roots are those of platform/drives.h: a drive's name (the mount point,
// or the device of an optical drive with no mounted disc) stands where "D:" stood, its
// root (the name followed by "/") where "D:\" stood.

// The root of the first fixed drive sListAllDrives met: the default output drive.
extern std::string FirstFixedDrive;
// The volume label of the drive last given to volumename.
extern std::string VolumeLabel;
// Free space on the drive last given to FreeSpace, in units of 1024^3 bytes.
extern float FreeGigabytes;

// Stores the drive's volume label in VolumeLabel (empty when there is none or the text is
// no drive).
void volumename(const std::string& driveRoot);

// Stores the space free to the user on the drive holding the path in FreeGigabytes (0 when
// the platform cannot tell). The result means nothing.
std::int32_t FreeSpace(const std::string& driveOrFolder);

// The roots of the machine's drives in order.
std::vector<std::string> fGetDrives();

// "Unknown Drive Type", "Drive does not exist", "Removable Media", "Fixed Drive",
// "Network Drive", "CD Rom" or "Ram Disk".
std::string fDriveType(const std::string& driveRoot);

// Fills the drive selectors: optical drives into the main window's source list (the
// wizard's list when wizardList is set) and the settings' source list, fixed drives into the
// settings' destination list; then, unless skipSelection is set, selects the entries the
// run state and the settings ask for. The run state's TempDrive holds a drive name.
// Indexes beyond a list select nothing.
void sListAllDrives(bool skipSelection, bool wizardList);

}  // namespace velundra
