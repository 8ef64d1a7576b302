/*
 * Tests drive discovery on Linux. ParseMountInfo turns mountinfo-format text into mount entries,
 * and DrivesFrom turns those, a list of disc devices and a callback giving facts about a device
 * into typed Drive records, in mount order with unmounted disc devices last. ListDrives, FindDrive
 * and FreeBytes are checked on the running machine, so those tests depend on the host. The volume
 * label tests read labels from ISO and UDF images and from a folder of udev by-label links.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "support/iso_image.h"
#include "support/test_env.h"

namespace velundra::platform {
namespace {

using testing::TempDir;

// A desktop with a disc in the first drive, a second empty drive, a USB stick, a share, a
// container's bound file and the kernel's own mounts.
constexpr const char* kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "29 28 8:3 / /home rw,relatime shared:2 - btrfs /dev/sda3 rw\n"
    "30 28 0:40 / /tmp rw - tmpfs tmpfs rw\n"
    "31 28 11:0 / /media/anna/MY\\040MOVIE ro,nosuid shared:5 - udf /dev/sr0 ro\n"
    "32 28 8:17 / /media/anna/STICK rw shared:6 - vfat /dev/sdb1 rw\n"
    "33 28 0:50 / /mnt/share rw - cifs //server/films rw\n"
    "34 28 0:51 / /mnt/box rw - fuse.sshfs anna@box: rw\n"
    "35 28 0:52 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
    "36 28 7:0 / /snap/core/123 ro - squashfs /dev/loop0 ro\n"
    "37 28 7:1 / /mnt/image ro - iso9660 /dev/loop1 ro\n"
    "38 28 0:53 / /mnt/other rw - fuse.mystery x rw\n"
    "not a mount line\n";

// Known devices get fixed facts; any other device gets default-constructed DeviceFacts.
DeviceFacts FakeFacts(const std::string& device) {
    static const std::map<std::string, DeviceFacts> facts = {
        {"/dev/sr0", {true, true}},
        {"/dev/sr1", {true, true}},
        {"/dev/sdb1", {false, true}},
    };
    auto it = facts.find(device);
    return it == facts.end() ? DeviceFacts{} : it->second;
}

TEST(ParseMountInfo, ReadsFieldsAroundTheOptionalOnes) {
    auto mounts = ParseMountInfo(kMountInfo);
    // The text has 15 lines, and only the last, which has no mount fields, is dropped.
    ASSERT_EQ(mounts.size(), 14u);  // the broken line is skipped
    // Entry 3 has the optional field "shared:1" before the "-" separator, yet its filesystem type
    // and device are still read from after it.
    EXPECT_EQ(mounts[3].mountPoint, "/");
    EXPECT_EQ(mounts[3].device, "/dev/sda2");
    EXPECT_EQ(mounts[3].fsType, "ext4");
    EXPECT_EQ(mounts[6].mountPoint, "/media/anna/MY MOVIE");  // \040 decoded
    EXPECT_EQ(mounts[8].device, "//server/films");
}

// Of the 14 mounts, proc, sysfs, /dev/shm, the gvfs mount and the squashfs snap are dropped,
// leaving 9. The unmounted /dev/sr1 is then added last, for 10 drives in all.
TEST(DrivesFrom, MapsWhatLinuxKnowsToDriveTypes) {
    auto drives = DrivesFrom(ParseMountInfo(kMountInfo), {"/dev/sr0", "/dev/sr1"}, FakeFacts);
    struct Expected {
        const char* name;
        DriveType type;
    } expected[] = {
        {"/", DriveType::Fixed},
        {"/home", DriveType::Fixed},
        {"/tmp", DriveType::Ram},
        {"/media/anna/MY MOVIE", DriveType::Optical},
        {"/media/anna/STICK", DriveType::Removable},
        {"/mnt/share", DriveType::Network},
        {"/mnt/box", DriveType::Network},
        {"/mnt/image", DriveType::Optical},  // a mounted disc image acts as a disc drive
        {"/mnt/other", DriveType::Unknown},
        {"/dev/sr1", DriveType::Optical},  // no disc mounted: named by its device
    };
    ASSERT_EQ(drives.size(), std::size(expected));
    for (std::size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].name, expected[i].name) << i;
        EXPECT_EQ(drives[i].type, expected[i].type) << drives[i].name;
    }
    EXPECT_EQ(drives[3].device, "/dev/sr0");
    EXPECT_EQ(drives.back().fsType, "");
}

// The two mounts on /media/disc give one drive, taken from the later mount, and /dev/shm is
// dropped. An empty device list and callback still give the iso9660 mount the Optical type.
TEST(DrivesFrom, LaterMountOnTheSameFolderWins) {
    std::vector<MountEntry> mounts = {
        {"/dev/sda2", "/", "ext4"},
        {"/dev/sdc1", "/media/disc", "ext4"},
        {"/dev/sr0", "/media/disc", "iso9660"},
        {"tmpfs", "/dev/shm", "tmpfs"},
    };
    auto drives = DrivesFrom(mounts, {}, {});
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[1].device, "/dev/sr0");
    EXPECT_EQ(drives[1].type, DriveType::Optical);
}

// DriveName drops a trailing slash but keeps the root, so "//" becomes "/". DriveRoot adds one
// slash, and an empty name stays empty.
TEST(DriveNames, RootsAndNamesConvert) {
    EXPECT_EQ(DriveName("/media/x/"), "/media/x");
    EXPECT_EQ(DriveName("/"), "/");
    EXPECT_EQ(DriveName("//"), "/");
    EXPECT_EQ(DriveRoot("/media/x"), "/media/x/");
    EXPECT_EQ(DriveRoot("/"), "/");
    EXPECT_EQ(DriveRoot(""), "");
}

TEST(ListDrives, ThisMachineListsItsDrivesAndCopesWithoutDiscDrives) {
    SetDriveSource(nullptr);
    auto drives = ListDrives();
    // Disc drives are only ruled out when /dev has no entry starting with "sr".
    bool hasOpticalDevice = false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
        hasOpticalDevice |= entry.path().filename().string().starts_with("sr");
    }
    for (const Drive& d : drives) {
        EXPECT_FALSE(d.name.empty());
        EXPECT_FALSE(d.name.starts_with("/proc") || d.name.starts_with("/sys")) << d.name;
        if (!hasOpticalDevice) {
            EXPECT_NE(d.type, DriveType::Optical) << d.name;
        }
    }
    EXPECT_TRUE(FindDrive("/").has_value());
    EXPECT_FALSE(FindDrive("/no/such/drive").has_value());
}

TEST(ReadVolumeLabel, ReadsTheIsoPrimaryVolumeDescriptor) {
    TempDir dir;
    testing::WriteIsoImage(dir / "disc.iso", "MY_DISC");
    EXPECT_EQ(ReadVolumeLabel((dir / "disc.iso").string()), "MY_DISC");
    // A missing image gives an empty label, not an error.
    EXPECT_EQ(ReadVolumeLabel((dir / "missing.iso").string()), "");
}

// DVD-Video discs carry UDF and ISO 9660 side by side; the label comes from the UDF side.
TEST(ReadVolumeLabel, ReadsAUdfBridgeImage) {
    // The test is skipped rather than failed when the image tool is absent.
    std::string genisoimage = testing::FindGenisoimage();
    if (genisoimage.empty()) {
        GTEST_SKIP() << "genisoimage is not installed (scripts/setup.sh installs it)";
    }
    TempDir dir;
    std::filesystem::create_directories(dir / "disc" / "VIDEO_TS");
    std::ofstream(dir / "disc" / "VIDEO_TS" / "VIDEO_TS.IFO") << "x";
    // The label has a blank, and the image carries a UDF side next to the ISO side.
    std::string command = genisoimage + " -quiet -udf -V 'Film Night' -o '" +
                          (dir / "disc.iso").string() + "' '" + (dir / "disc").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadVolumeLabel((dir / "disc.iso").string()), "Film Night");
}

// Only the link that resolves to the device counts, and its \x20 is decoded to a blank. A device
// with no link gives "".
TEST(LabelFromLinks, DecodesUdevEscapes) {
    TempDir dir;
    std::ofstream(dir / "device") << "";
    std::filesystem::create_directory(dir / "by-label");
    std::filesystem::create_symlink(dir / "other", dir / "by-label" / "OTHER");
    std::filesystem::create_symlink(dir / "device", dir / "by-label" / "MY\\x20DISC");
    EXPECT_EQ(LabelFromLinks((dir / "by-label").string(), (dir / "device").string()), "MY DISC");
    EXPECT_EQ(LabelFromLinks((dir / "by-label").string(), (dir / "nothing").string()), "");
}

TEST(FreeBytes, OnlyForPathsOnAFileSystem) {
    TempDir dir;
    auto free = FreeBytes(dir.path().string());
    ASSERT_TRUE(free.has_value());
    EXPECT_GT(*free, 0u);
    EXPECT_FALSE(FreeBytes((dir / "missing").string()).has_value());
    // /dev/null exists but gives no value.
    EXPECT_FALSE(FreeBytes("/dev/null").has_value());  // a device, not a mounted drive
}

}  // namespace
}  // namespace velundra::platform
