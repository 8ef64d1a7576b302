#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velundra::platform {

// The machine's drives, as the drive selectors and the drive helpers see them.
//
// A drive's NAME stands where a drive letter ("D:") stands on Windows: the folder where its
// file system is mounted ("/", "/media/anna/MY_MOVIE"), without a trailing "/" except for
// "/" itself; an optical drive with no mounted disc is named by its device ("/dev/sr0").
// Its ROOT ("D:\" on Windows) is the name followed by "/" ("/" for "/"), so that root +
// "VIDEO_TS/VIDEO_TS.IFO" is the disc's file. Helpers accept either form.

// Numbered as the drive-type codes that the program's type texts are keyed by.
enum class DriveType : int {
    Unknown = 0,
    Missing = 1,  // no such drive
    Removable = 2,
    Fixed = 3,
    Network = 4,
    Optical = 5,  // a CD/DVD drive, or a mounted disc image
    Ram = 6,
};

struct Drive {
    std::string name;
    std::string device;  // "/dev/sr0", "/dev/sda1", "server:/share", an image file ...
    std::string fsType;  // empty for an optical drive with no mounted disc
    DriveType type{DriveType::Unknown};
};

// One line of /proc/self/mountinfo.
struct MountEntry {
    std::string device;
    std::string mountPoint;
    std::string fsType;
};

// Parses the text of /proc/self/mountinfo (octal escapes such as "\040" decoded). Lines it
// cannot read are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// What the block layer tells about a device; devices it does not know are neither.
struct DeviceFacts {
    bool optical{false};
    bool removable{false};
};
using DeviceProbe = std::function<DeviceFacts(const std::string& device)>;

// True for the kernel's and the desktop's own file systems and mounts under /proc, /sys and
// /dev: they hold no user files and are no drives.
bool IsPseudoMount(const MountEntry& mount);

// optical device or disc file system -> Optical; nfs, cifs, sshfs ... -> Network; tmpfs,
// ramfs -> Ram; a removable device -> Removable; another fuse file system -> Unknown;
// everything else -> Fixed.
DriveType ClassifyMount(const MountEntry& mount, const DeviceFacts& facts);

// The drive list from the mounts (in mount order, pseudo mounts left out, a mount point
// mounted over counting once, as its latest mount), followed by the optical devices that no
// listed mount uses.
std::vector<Drive> DrivesFrom(const std::vector<MountEntry>& mounts,
                              const std::vector<std::string>& opticalDevices,
                              const DeviceProbe& probe);

// The machine's drives now: /proc/self/mountinfo, /dev/sr*, sysfs. Tests replace the source
// with SetDriveSource (an empty function restores the machine's).
std::vector<Drive> ListDrives();
void SetDriveSource(std::function<std::vector<Drive>()> source);

// The drive of the list with this name or root; none when it is not a drive.
std::optional<Drive> FindDrive(std::string_view nameOrRoot);
// The name of a root or name ("/media/x/" -> "/media/x", "/" -> "/").
std::string DriveName(std::string_view nameOrRoot);
std::string DriveRoot(std::string_view nameOrRoot);

// The volume label of the file system on a device or disc image (ISO 9660, UDF and every
// type libblkid knows); when the device cannot be read, the name udev filed it under in
// /dev/disk/by-label. Empty when neither gives one.
std::string ReadVolumeLabel(const std::string& device);
// The by-label lookup on its own, for any folder laid out like /dev/disk/by-label.
std::string LabelFromLinks(const std::string& linkFolder, const std::string& device);

// Bytes free to the user on the file system holding the path; none when the path is
// missing or is a device (an unmounted drive holds no file system).
std::optional<std::uint64_t> FreeBytes(const std::string& path);

}  // namespace velundra::platform
