/*
 * Tests the drive helpers against a fake drive list. SetUp installs a drive source that returns
 * the fixture's `drives` vector, so each folder made by AddDrive in a temporary tree is reported
 * as a drive, and InsertDvd writes VIDEO_TS files into a folder so it looks like a loaded disc.
 * Results are read back from the FakeView's per-list drive names and selections and from globals
 * such as FirstFixedDrive, VolumeLabel and FreeGigabytes. AppSettings and RunState are added
 * before each test and cleared after it. TearDown resets the drive source to nullptr so no later
 * test sees the fake list.
 */
#include "core/drive_helpers.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/settings.h"
#include "platform/drives.h"
#include "support/fake_view.h"
#include "support/iso_image.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using platform::Drive;
using platform::DriveListId;
using platform::DriveType;
using testing::TempDir;
using Names = std::vector<std::string>;

// Drives are folders of a temporary tree, so that discs can be put into them.
class DriveHelpersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AppSettings.Add();
        RunState.Add();
        FirstFixedDrive.clear();
        // The lambda captures `this` and returns `drives` at each call, so drives added after
        // SetUp still appear in later listings.
        platform::SetDriveSource([this] { return drives; });
    }
    void TearDown() override {
        // Passing nullptr restores the real platform listing; the next test's SetUp installs its
        // own source again.
        platform::SetDriveSource(nullptr);
        AppSettings.Clear();
        RunState.Clear();
    }
    std::string AddDrive(const std::string& folder, DriveType type, std::string device = {}) {
        fs::create_directories(dir / folder);
        std::string name = (dir / folder).string();
        // The device defaults to "/dev/" plus the folder name, e.g. AddDrive("sr0", Optical) gives
        // device "/dev/sr0". The returned name is the full folder path without a trailing slash,
        // the form the view lists use.
        drives.push_back(Drive{name, device.empty() ? "/dev/" + folder : device, "", type});
        return name;
    }
    void InsertDvd(const std::string& name, const char* videoTs = "VIDEO_TS") {
        for (const char* ifo : {"VIDEO_TS.IFO", "VTS_01_0.IFO"}) {
            // The folder name is a parameter so a test can insert a disc whose VIDEO_TS folder is
            // spelt in another case; create_directories does nothing on the second pass.
            fs::create_directories(fs::path(name) / videoTs);
            std::ofstream(fs::path(name) / videoTs / ifo) << "x";
        }
    }
    int Selected(DriveListId list) const {
        auto it = view.selectedDrive.find(list);
        // -1 means the list got no selection at all, which keeps it apart from a selection of
        // index 0.
        return it == view.selectedDrive.end() ? -1 : it->second;
    }
    // Two disc drives, a disc only in the second; a stick, two fixed drives and a share.
    void MakeDesktop() {
        // The order of these calls fixes the list order the tests expect: disc drives e then f,
        // fixed drives fixed1 then fixed2. Only f gets a disc, so f is index 1 of the disc lists.
        fixed1 = AddDrive("root", DriveType::Fixed);
        e = AddDrive("sr0", DriveType::Optical);
        AddDrive("stick", DriveType::Removable);
        f = AddDrive("sr1", DriveType::Optical);
        fixed2 = AddDrive("home", DriveType::Fixed);
        AddDrive("share", DriveType::Network);
        InsertDvd(f);
    }

    TempDir dir;
    std::vector<Drive> drives;
    testing::FakeView view;
    testing::CatchProgramEnd catchEnd;
    // Set only by MakeDesktop; e and f are the two optical drives, fixed1 and fixed2 the fixed
    // ones.
    std::string e, f, fixed1, fixed2;
};

TEST_F(DriveHelpersTest, DriveTypeTexts) {
    struct Case {
        DriveType type;
        const char* text;
    } cases[] = {
        {DriveType::Unknown, "Unknown Drive Type"},
        {DriveType::Removable, "Removable Media"},
        {DriveType::Fixed, "Fixed Drive"},
        {DriveType::Network, "Network Drive"},
        {DriveType::Optical, "CD Rom"},
        {DriveType::Ram, "Ram Disk"},
    };
    for (const Case& c : cases) {
        // The folder is named after the enum value, e.g. "d2", so each case gets a drive of its
        // own.
        std::string name = AddDrive("d" + std::to_string(static_cast<int>(c.type)), c.type);
        // The type must be found whether or not the path ends in a slash.
        EXPECT_EQ(fDriveType(name + "/"), c.text);
        EXPECT_EQ(fDriveType(name), c.text);
    }
    EXPECT_EQ(fDriveType((dir / "nothing").string()), "Drive does not exist");
    EXPECT_EQ(fDriveType(""), "Drive does not exist");
}

TEST_F(DriveHelpersTest, DrivesAreListedAsRoots) {
    MakeDesktop();
    auto roots = fGetDrives();
    // All six drives are listed, removable and network ones included, each as a root ending in
    // "/".
    ASSERT_EQ(roots.size(), 6u);
    EXPECT_EQ(roots[0], fixed1 + "/");
    EXPECT_EQ(roots[1], e + "/");
}

TEST_F(DriveHelpersTest, ListsDiscDrivesAndSelectsTheOneWithADvd) {
    MakeDesktop();
    // The first argument skips the selection and the second fills the wizard list instead of the
    // main one; here both are off.
    sListAllDrives(false, false);
    EXPECT_EQ(view.drives[DriveListId::Source], (Names{e, f}));
    EXPECT_EQ(view.drives[DriveListId::SettingsSource], (Names{e, f}));
    EXPECT_EQ(view.drives[DriveListId::SettingsDestination], (Names{fixed1, fixed2}));
    // FirstFixedDrive keeps the trailing slash, unlike the entries of the lists.
    EXPECT_EQ(FirstFixedDrive, fixed1 + "/");
    // The main source list selects the drive holding a DVD, f at index 1, while both settings
    // lists fall back to index 0.
    EXPECT_EQ(Selected(DriveListId::Source), 1);
    EXPECT_EQ(Selected(DriveListId::SettingsSource), 0);
    EXPECT_EQ(Selected(DriveListId::SettingsDestination), 0);
}

TEST_F(DriveHelpersTest, LoadOnlySelectsTheDriveOfTheCommandLine) {
    MakeDesktop();
    velundra::Run().LoadOnly = true;
    // The command-line drive is given with its trailing slash. It wins over the drive with the
    // disc, and the call clears LoadOnly afterwards.
    velundra::Run().TempDrive = e + "/";
    sListAllDrives(false, false);
    EXPECT_EQ(Selected(DriveListId::Source), 0);
    EXPECT_FALSE(velundra::Run().LoadOnly);
}

TEST_F(DriveHelpersTest, SettingsChooseTheirEntries) {
    MakeDesktop();
    // Both disc drives hold a DVD in this test, so the index 1 chosen for the main list comes from
    // the settings, not from the disc search.
    Options().SourceDrive = 1;
    Options().SourceSet = 1;
    Options().DestDrive = 1;
    InsertDvd(e);  // would otherwise win the main list
    sListAllDrives(false, false);
    EXPECT_EQ(Selected(DriveListId::Source), 1);
    EXPECT_EQ(Selected(DriveListId::SettingsSource), 1);
    EXPECT_EQ(Selected(DriveListId::SettingsDestination), 1);
}

TEST_F(DriveHelpersTest, WizardGetsTheDiscDrives) {
    MakeDesktop();
    sListAllDrives(false, true);
    EXPECT_EQ(view.drives[DriveListId::Wizard], (Names{e, f}));
    // In wizard mode the main source list is left empty, and the wizard list selects the drive
    // with the disc.
    EXPECT_EQ(view.DriveCount(DriveListId::Source), 0);
    EXPECT_EQ(Selected(DriveListId::Wizard), 1);
}

TEST_F(DriveHelpersTest, DiscNamesInLowerCaseStillCount) {
    MakeDesktop();
    // Swapping the upper-case folder for a lower-case one shows that the disc check does not
    // depend on the case of the names.
    fs::remove_all(fs::path(f) / "VIDEO_TS");
    InsertDvd(f, "video_ts");
    sListAllDrives(false, false);
    EXPECT_EQ(Selected(DriveListId::Source), 1);
}

TEST_F(DriveHelpersTest, SkipSelectionOnlyFills) {
    MakeDesktop();
    sListAllDrives(true, false);
    EXPECT_EQ(view.DriveCount(DriveListId::Source), 2);
    // With the first argument set, the lists are filled but no list gets any selection.
    EXPECT_TRUE(view.selectedDrive.empty());
}

// No selection may point past a list: a machine without disc drives, or settings saved
// on a machine with more drives.
TEST_F(DriveHelpersTest, NoSelectionBeyondTheLists) {
    // With only a fixed drive the disc lists are empty, and the saved indices 3 and 5 point past
    // every list. Neither call may select anything or report an error.
    AddDrive("root", DriveType::Fixed);
    Options().SourceDrive = 3;
    Options().SourceSet = 1;
    Options().DestDrive = 5;
    sListAllDrives(false, false);
    sListAllDrives(false, true);
    EXPECT_EQ(view.DriveCount(DriveListId::Source), 0);
    EXPECT_EQ(view.DriveCount(DriveListId::Wizard), 0);
    EXPECT_TRUE(view.selectedDrive.empty());
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(DriveHelpersTest, ThisMachinesDrivesFillTheListsWithoutFault) {
    // Dropping the fake source makes the listing use the real machine, so the checks must hold for
    // whatever drives it has.
    platform::SetDriveSource(nullptr);
    bool discDrives = false;
    for (const Drive& d : platform::ListDrives()) {
        discDrives |= d.type == DriveType::Optical;
    }
    sListAllDrives(false, false);
    EXPECT_TRUE(view.errors.empty());
    // The main and settings source lists both hold the disc drives, so their counts match on any
    // machine.
    EXPECT_EQ(view.DriveCount(DriveListId::Source), view.DriveCount(DriveListId::SettingsSource));
    if (!discDrives) {
        EXPECT_EQ(view.DriveCount(DriveListId::Source), 0);
        EXPECT_EQ(Selected(DriveListId::Source), -1);
    }
}

TEST_F(DriveHelpersTest, VolumeNameReadsTheDisc) {
    testing::WriteIsoImage(dir / "disc.iso", "HOLIDAY_2009");
    // The drive's device is the image file, so volumename reads the label from the image rather
    // than from the folder.
    std::string name = AddDrive("sr0", DriveType::Optical, (dir / "disc.iso").string());
    volumename(name + "/");
    EXPECT_EQ(VolumeLabel, "HOLIDAY_2009");
    // A path that is no drive leaves VolumeLabel empty instead of keeping the label read before.
    volumename((dir / "not-a-drive").string());
    EXPECT_EQ(VolumeLabel, "");
}

TEST_F(DriveHelpersTest, FreeSpaceInGigabytes) {
    FreeSpace(dir.path().string());
    EXPECT_GT(FreeGigabytes, 0.0f);
    // A missing folder gives zero rather than an error.
    FreeSpace((dir / "missing").string());
    EXPECT_EQ(FreeGigabytes, 0.0f);
}

}  // namespace
}  // namespace velundra
