/*
 * Finds the machine's drives from /proc/self/mountinfo. ParseMountInfo unescapes each line's
 * source, mount point and type, and MachineDrives turns /dev links into real device paths and
 * drops mounts on non-folders. DrivesFrom keeps the last mount on each folder, leaves out kernel
 * and system mounts, classes the rest with facts read from sysfs, and adds each unmounted /dev/srN
 * drive. ListDrives uses a function set with SetDriveSource instead when there is one. Volume
 * labels come from libblkid or the by-label links, and free space comes from statvfs.
 */
#include "platform/drives.h"

#include <blkid/blkid.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;

// clang-format off
constexpr std::array kPseudoTypes = {
    "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "pstore", "bpf",
    "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs", "binfmt_misc",
    "efivarfs", "nsfs", "rpc_pipefs", "selinuxfs", "nfsd",
    // Read-only package images (snaps): one mount per package, none a place for files.
    "squashfs",
    // The desktop's own views of other places.
    "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs",
};

// MachineDrives never checks the mount point of these types, and ClassifyMount classes them as
// Network.
constexpr std::array kNetworkTypes = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "9p", "afs", "ceph", "glusterfs", "davfs",
    "fuse.sshfs", "sshfs", "fuse.rclone", "fuse.s3fs",
};
// clang-format on

template <std::size_t N>
bool OneOf(const std::array<const char*, N>& names, std::string_view value) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return value == n; });
}

// "/proc" and "/proc/1" are under "/proc"; "/process" is not.
bool Under(std::string_view path, std::string_view folder) {
    return path == folder ||
           (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

// mountinfo writes space, tab, newline and backslash in names as three octal digits.
std::string DecodeOctal(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Example: "my\040disk" holds octal 040, which is 32, a space, so it gives "my disk". A
        // backslash without three octal digits after it is kept as it stands.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<long>(i) + 1,
                        field.begin() + static_cast<long>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                            (field[i + 3] - '0')));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

// Only the first line is read; a missing file gives an empty value, which never equals "1" or "5".
std::string ReadTrimmed(const fs::path& file) {
    std::ifstream in(file);
    std::string value;
    std::getline(in, value);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\n')) {
        value.pop_back();
    }
    return value;
}

// "sr0" and "sr12" pass; "sr" alone and "sr0a" do not.
bool IsOpticalDeviceName(std::string_view name) {
    return name.size() > 2 && name.starts_with("sr") &&
           std::all_of(name.begin() + 2, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

DeviceFacts SysfsFacts(const std::string& device) {
    DeviceFacts facts;
    // Shares, tmpfs and other sources outside /dev get no facts, all of them false.
    if (!device.starts_with("/dev/")) {
        return facts;
    }
    std::error_code ec;
    std::string base = fs::path(device).filename().string();
    facts.optical = IsOpticalDeviceName(base);
    // canonical follows the /sys/class/block link to the device's folder; a partition's folder
    // holds a partition file and sits inside its disk's folder.
    fs::path sys = fs::canonical(fs::path("/sys/class/block") / base, ec);
    if (ec) {
        return facts;
    }
    if (fs::exists(sys / "partition", ec)) {
        sys = sys.parent_path();  // removability belongs to the whole disk
    }
    facts.removable = ReadTrimmed(sys / "removable") == "1";
    // SCSI peripheral type 5: a CD/DVD device, whatever the kernel named it.
    facts.optical = facts.optical || ReadTrimmed(sys / "device" / "type") == "5";
    return facts;
}

std::vector<std::string> OpticalDevices() {
    std::vector<std::pair<long, std::string>> found;
    std::error_code ec;
    for (fs::directory_iterator it("/dev", ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (IsOpticalDeviceName(name)) {
            // The devices are sorted by number, not by text, so sr2 comes before sr10.
            found.emplace_back(std::stol(name.substr(2)), it->path().string());
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> devices;
    for (auto& f : found) {
        devices.push_back(std::move(f.second));
    }
    return devices;
}

std::vector<Drive> MachineDrives() {
    std::ifstream in("/proc/self/mountinfo");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<MountEntry> mounts;
    for (MountEntry& m : ParseMountInfo(text)) {
        std::error_code ec;
        if (m.device.starts_with("/dev/")) {
            fs::path real = fs::canonical(m.device, ec);  // /dev/cdrom -> /dev/sr0
            if (!ec) {
                m.device = real.string();
            }
        }
        // Containers bind single files (/etc/hosts); a drive is a folder. Network mounts
        // are not asked: a stale share can hang the question.
        if (!IsPseudoMount(m) && !OneOf(kNetworkTypes, m.fsType) &&
            !fs::is_directory(m.mountPoint, ec)) {
            // Mounts whose folder cannot be looked at are dropped too, since is_directory is false
            // on error; pseudo mounts kept here are dropped later by DrivesFrom.
            continue;
        }
        mounts.push_back(std::move(m));
    }
    return DrivesFrom(mounts, OpticalDevices(), SysfsFacts);
}

std::function<std::vector<Drive>()>& Source() {
    // The function stays empty until SetDriveSource is called; ListDrives reads the machine while
    // it is empty.
    static std::function<std::vector<Drive>()> source;
    return source;
}

// udev files labels with "\xHH" for characters a file name cannot hold plainly.
std::string DecodeHexEscapes(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Example: "My\x20Disk" gives "My Disk"; a backslash not followed by x and two hex digits
        // stays as it is.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
            out.push_back(
                static_cast<char>(std::stoi(std::string(name.substr(i + 2, 2)), nullptr, 16)));
            i += 3;
        } else {
            out.push_back(name[i]);
        }
    }
    return out;
}

}  // namespace

std::vector<MountEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountEntry> mounts;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words),
                                        std::istream_iterator<std::string>()};
        // id parent major:minor root mount-point options [optional...] - type source super
        auto dash = std::find(fields.begin(), fields.end(), "-");
        // A line needs at least six fields before the lone "-" and at least two fields after it;
        // shorter lines are skipped. Splitting on blanks is sound because mountinfo escapes the
        // blanks in names.
        if (std::distance(fields.begin(), dash) < 6 || std::distance(dash, fields.end()) < 3) {
            continue;
        }
        // The source after the type, field 4 (the mount point) and the type right after the dash,
        // each unescaped.
        mounts.push_back(
            MountEntry{DecodeOctal(*(dash + 2)), DecodeOctal(fields[4]), DecodeOctal(*(dash + 1))});
    }
    return mounts;
}

bool IsPseudoMount(const MountEntry& mount) {
    // A tmpfs at /dev/shm is dropped for its place even though its type is not on the list.
    return OneOf(kPseudoTypes, mount.fsType) || Under(mount.mountPoint, "/proc") ||
           Under(mount.mountPoint, "/sys") || Under(mount.mountPoint, "/dev");
}

DriveType ClassifyMount(const MountEntry& mount, const DeviceFacts& facts) {
    const std::string& type = mount.fsType;
    // Checks run in this order, so optical wins over removable, and a removable fuse mount is
    // Removable. For example, a vfat stick with removable 1 is Removable, ext4 on a fixed disk is
    // Fixed, and a plain fuse mount is Unknown.
    if (facts.optical || type == "iso9660" || type == "udf") {
        return DriveType::Optical;
    }
    if (OneOf(kNetworkTypes, type)) {
        return DriveType::Network;
    }
    if (type == "tmpfs" || type == "ramfs") {
        return DriveType::Ram;
    }
    if (facts.removable) {
        return DriveType::Removable;
    }
    if (type == "fuse" || type.starts_with("fuse.")) {
        return DriveType::Unknown;
    }
    return DriveType::Fixed;
}

std::vector<Drive> DrivesFrom(const std::vector<MountEntry>& mounts,
                              const std::vector<std::string>& opticalDevices,
                              const DeviceProbe& probe) {
    // A later mount on the same folder hides the earlier one.
    std::vector<MountEntry> visible;
    std::map<std::string, std::size_t> position;
    for (const MountEntry& m : mounts) {
        // For two mounts on /mnt, the later entry takes the first one's slot, so drives keep the
        // order in which each folder first appeared.
        auto [it, added] = position.try_emplace(m.mountPoint, visible.size());
        if (added) {
            visible.push_back(m);
        } else {
            visible[it->second] = m;
        }
    }
    std::vector<Drive> drives;
    for (const MountEntry& m : visible) {
        if (IsPseudoMount(m)) {
            continue;
        }
        // An empty probe gives every mount all-false facts.
        DeviceFacts facts = probe ? probe(m.device) : DeviceFacts{};
        drives.push_back(
            Drive{DriveName(m.mountPoint), m.device, m.fsType, ClassifyMount(m, facts)});
    }
    for (const std::string& device : opticalDevices) {
        // Matching is on the device text, which is why MachineDrives turns /dev links into their
        // targets first.
        bool mounted = std::any_of(drives.begin(), drives.end(),
                                   [&](const Drive& d) { return d.device == device; });
        if (!mounted) {
            // An unmounted drive is named by its device path and has an empty type.
            drives.push_back(Drive{device, device, "", DriveType::Optical});
        }
    }
    return drives;
}

std::vector<Drive> ListDrives() {
    return Source() ? Source()() : MachineDrives();
}

void SetDriveSource(std::function<std::vector<Drive>()> source) {
    Source() = std::move(source);
}

std::string DriveName(std::string_view nameOrRoot) {
    if (nameOrRoot.empty()) {
        return {};
    }
    // "/media/x//" becomes "/media/x", while "///" keeps one "/" so the root stays named.
    while (nameOrRoot.size() > 1 && nameOrRoot.back() == '/') {
        nameOrRoot.remove_suffix(1);
    }
    return std::string(nameOrRoot);
}

std::string DriveRoot(std::string_view nameOrRoot) {
    std::string name = DriveName(nameOrRoot);
    // "/media/x" gives "/media/x/"; "/" and the empty name stay as they are.
    return name.empty() || name == "/" ? name : name + "/";
}

std::optional<Drive> FindDrive(std::string_view nameOrRoot) {
    std::string name = DriveName(nameOrRoot);
    if (name.empty()) {
        return std::nullopt;
    }
    // Each call lists the drives again and compares the trimmed name exactly.
    for (Drive& d : ListDrives()) {
        if (d.name == name) {
            return std::move(d);
        }
    }
    return std::nullopt;
}

std::string ReadVolumeLabel(const std::string& device) {
    // Only devices and image files: a share's "//server/x" or a tmpfs's "tmpfs" are no
    // files, and a pipe would block the open.
    struct stat st {};
    // stat follows links, so /dev/cdrom counts as the block device it names.
    if (!device.starts_with('/') || ::stat(device.c_str(), &st) != 0 ||
        !(S_ISBLK(st.st_mode) || S_ISREG(st.st_mode))) {
        return {};
    }
    std::string label;
    // The by-label links are read only when libblkid cannot open the device; a probe that finds no
    // label returns empty.
    if (blkid_probe pr = blkid_new_probe_from_filename(device.c_str())) {
        std::unique_ptr<std::remove_pointer_t<blkid_probe>, void (*)(blkid_probe)> guard(
            pr, blkid_free_probe);
        blkid_probe_enable_superblocks(pr, 1);
        blkid_probe_set_superblocks_flags(pr, BLKID_SUBLKS_LABEL);
        const char* value = nullptr;
        // blkid_do_safeprobe gives 0 only when it found exactly one superblock, so an ambiguous
        // device gets no label.
        if (blkid_do_safeprobe(pr) == 0 &&
            blkid_probe_lookup_value(pr, "LABEL", &value, nullptr) == 0 && value != nullptr) {
            label = value;
        }
        return label;
    }
    return LabelFromLinks("/dev/disk/by-label", device);
}

std::string LabelFromLinks(const std::string& linkFolder, const std::string& device) {
    std::error_code ec;
    fs::path wanted = fs::canonical(device, ec);
    if (ec) {
        return {};
    }
    for (fs::directory_iterator it(linkFolder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::error_code linkError;
        // Both sides are canonical paths, so a link matches however the device was spelt; links
        // that cannot be resolved never match.
        if (fs::canonical(it->path(), linkError) == wanted && !linkError) {
            return DecodeHexEscapes(it->path().filename().string());
        }
    }
    return {};
}

std::optional<std::uint64_t> FreeBytes(const std::string& path) {
    struct stat st {};
    // Device nodes are refused, because statvfs would measure the file system that holds /dev, not
    // the disk.
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISBLK(st.st_mode) ||
        S_ISCHR(st.st_mode)) {
        return std::nullopt;
    }
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0) {
        return std::nullopt;
    }
    // Blocks free to ordinary users times the fragment size: 1000 blocks of 4096 bytes give
    // 4096000.
    return static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

}  // namespace velundra::platform
