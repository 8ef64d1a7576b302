// The locator's automatic path over a wine prefix holding copies of the authoring
// application: the walk, the version sort and the registry values read back.
#include <gtest/gtest.h>

#include <QLabel>

#include <filesystem>
#include <string>
#include <vector>

#include "locator/locator_run.h"
#include "locator/locator_search.h"
#include "locator/version_sort.h"
#include "locator/windows/scan_window.h"
#include "locator_fixture.h"
#include "platform/wine_paths.h"
#include "support/processes.h"
#include "support/qt_application.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using namespace velundra::locator;

// Joins gtest with LocatorFixture, so each test gets its own prefix, settings folder and registry
// store.
class LocatorTest : public ::testing::Test, public LocatorFixture {};

TEST_F(LocatorTest, TheWalkFindsEveryCaseOfTheNameAndEntersNoLinkOrDotFolder) {
    // The tree holds several letter cases of the file name, a comma in a folder name, a dot
    // folder, a .bak copy, a copy on drive C outside Program Files, a link back to a parent and a
    // link to "/".
    Place("v3026", "a,b/scenarist.exe");
    Place("noversion", "Old/Scenarist.exe");
    Place("v2601", "Sonic/Scenarist 2.6/Scenarist.exe");
    Place("v2703", "Sonic/Scenarist 2.7/SCENARIST.EXE");
    Place("v2601", ".hidden/Scenarist.exe");
    Place("v2601", "Sonic/Scenarist 2.6/Scenarist.exe.bak");
    fs::create_directories(DriveC() / "Other");
    fs::copy_file(Fixture("v2601"), DriveC() / "Other/Scenarist.exe");
    fs::create_directory_symlink("..", ProgramFiles() / "Sonic/loop");
    fs::create_directory_symlink("/", ProgramFiles() / "root");

    // entered records each folder as the walk goes into it. Its expectation shows that no dot
    // folder or link was entered and that the start folder itself is not reported.
    std::vector<std::string> entered;
    const std::vector<std::string> hits =
        FindScenaristFiles(ProgramFiles(), [&](const std::string& f) { entered.push_back(f); });

    const std::string pf = ProgramFiles().string() + "/";
    // Every letter case of the name counts, but only the exact name: the .bak copy and the copies
    // outside the start folder or behind links are not hits.
    EXPECT_EQ(hits, (std::vector<std::string>{pf + "a,b/scenarist.exe", pf + "Old/Scenarist.exe",
                                              pf + "Sonic/Scenarist 2.6/Scenarist.exe",
                                              pf + "Sonic/Scenarist 2.7/SCENARIST.EXE"}));
    EXPECT_EQ(entered, (std::vector<std::string>{pf + "a,b", pf + "Old", pf + "Sonic",
                                                 pf + "Sonic/Scenarist 2.6", pf + "Sonic/Scenarist 2.7"}));
    // A prefix without its C: drive names no start folder, which must not mean "/".
    fs::remove(root / "prefix/dosdevices/c:");
    EXPECT_TRUE(FindScenaristFiles(platform::WineNativePath("C:\\Program Files\\")).empty());

    // The scan window shows each folder as it is entered.
    TestApplication();
    // TestApplication must exist before any widget is made. The walk's callback feeds ShowFolder,
    // so afterwards the ScanDir label holds the last folder entered.
    ScanWindow scan;
    scan.show();
    FindScenaristFiles(ProgramFiles(), [&](const std::string& f) { scan.ShowFolder(f); });
    EXPECT_EQ(scan.windowTitle(), "Scanning");
    EXPECT_EQ(scan.findChild<QLabel*>("ScanDir")->text().toStdString(), pf + "Sonic/Scenarist 2.7");
}

// Each copy with a readable version is recorded under that version as a Windows path through drive
// C. The copy without a version is skipped, the looping link adds no duplicate, and Active gets
// the highest version found, 3.0.
TEST_F(LocatorTest, RecordsEachVersionsPathAsWindowsSeesItAndTheNewestAsActive) {
    Place("v3026", "a,b/scenarist.exe");
    Place("noversion", "Old/Scenarist.exe");
    Place("v2601", "Sonic/Scenarist 2.6/Scenarist.exe");
    Place("v2703", "Sonic/Scenarist 2.7/SCENARIST.EXE");
    fs::create_directory_symlink("..", ProgramFiles() / "Sonic/loop");

    EXPECT_EQ(LocateAndRecord(ProgramFiles()), LocatorOutcome::Recorded);
    EXPECT_EQ(Value("2.6"), "C:\\Program Files\\Sonic\\Scenarist 2.6\\Scenarist.exe");
    EXPECT_EQ(Value("2.7"), "C:\\Program Files\\Sonic\\Scenarist 2.7\\SCENARIST.EXE");
    EXPECT_EQ(Value("3.0"), "C:\\Program Files\\a,b\\scenarist.exe");
    EXPECT_EQ(Value("Active"), "3.0");
}

// B and C both match 2.7, and C, found later, is recorded. 3.0 is not found, so the older saved
// value for it is overwritten with an empty string and Active falls to 2.7.
TEST_F(LocatorTest, VersionsNotFoundAreWrittenEmptyAndALaterCopyWins) {
    Place("v2601", "A/Scenarist.exe");
    Place("v2703", "B/Scenarist.exe");
    Place("v27commas", "C/Scenarist.exe");
    savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "3.0", "C:\\old\\Scenarist.exe");

    EXPECT_EQ(LocateAndRecord(ProgramFiles()), LocatorOutcome::Recorded);
    EXPECT_EQ(Value("2.6"), "C:\\Program Files\\A\\Scenarist.exe");
    EXPECT_EQ(Value("2.7"), "C:\\Program Files\\C\\Scenarist.exe");
    EXPECT_EQ(Value("3.0"), "");
    EXPECT_EQ(Value("Active"), "2.7");
}

// With Program Files empty, and again with copies matching no known version, LocateAndRecord
// returns ManualEntry and leaves the saved values untouched.
TEST_F(LocatorTest, NoSortableCopyOverwritesNothingAndHandsOverToTheManualEntry) {
    savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "2.6", "C:\\mine\\Scenarist.exe");
    savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "Active", "2.6");
    EXPECT_EQ(LocateAndRecord(ProgramFiles()), LocatorOutcome::ManualEntry) << "nothing there";

    Place("noversion", "X/Scenarist.exe");
    Place("v260", "Y/Scenarist.exe");
    EXPECT_EQ(LocateAndRecord(ProgramFiles()), LocatorOutcome::ManualEntry);
    EXPECT_EQ(Value("2.6"), "C:\\mine\\Scenarist.exe");
    EXPECT_EQ(Value("Active"), "2.6");
}

TEST(LocatorVersions, FileVersionsCompareByTheirNumbers) {
    struct Case {
        const char* entry;
        const char* version;  // the first of 2.6, 2.7, 3.0 it matches; "" none
    };
    const std::vector<Case> cases = {
        {"FileVersion: 2.6.0.1", "2.6"},
        {"FileVersion: 2.7.0.3", "2.7"},
        {"FileVersion: 3.0.2.6", "3.0"},  // not 2.6 for its last two fields
        {"FileVersion: 2.60.1.0", ""},
        {"FileVersion: 02.06", "2.6"},
        {"FileVersion: 2, 7, 0, 9", "2.7"},
        {"FileVersion:  3.0", "3.0"},
        {"FileVersion: 3", ""},
        {"FileVersion: Release 3.0 build 2.6", "2.6"},  // text: found anywhere, 2.6 first
        {"FileVersion: v3.0", "3.0"},
        {"FileVersion", ""},
        {"FileVersion: ", ""},
    };
    for (const Case& c : cases) {
        std::string found;
        for (std::string_view v : kVersions) {
            if (VersionMatches(c.entry, v)) {
                found = v;
                break;
            }
        }
        EXPECT_EQ(found, c.version) << c.entry;
    }
}

// Entries come back as "Key: value" text in the block's order, InternalName as its bare key.
// kFileVersionEntry indexes the FileVersion line. No list is returned for an executable without a
// version block, or for a missing file.
TEST(LocatorVersions, TheVersionStringsComeFromTheExecutablesVersionBlock) {
    std::optional<VersionList> list = ReadVersionStrings(LocatorFixture::Fixture("v3026"));
    ASSERT_TRUE(list);
    EXPECT_EQ((*list)[0], "CompanyName: Sample Authoring");
    EXPECT_EQ((*list)[kFileVersionEntry], "FileVersion: 3.0.2.6");
    EXPECT_EQ((*list)[7], "ProductVersion: 9.9");
    EXPECT_EQ((*list)[3], "InternalName");
    EXPECT_FALSE(ReadVersionStrings(LocatorFixture::Fixture("noversion")));
    EXPECT_FALSE(ReadVersionStrings("/nonexistent/Scenarist.exe"));
}

// A path inside drive_c maps through C:. With the z: link removed, a path outside every drive
// still gets Z: as the root drive.
TEST_F(LocatorTest, PathsOutsideThePrefixDrivesGoOnTheRootDrive) {
    EXPECT_EQ(WindowsPathOf(ProgramFiles() / "S/Scenarist.exe"), "C:\\Program Files\\S\\Scenarist.exe");
    fs::remove(root / "prefix/dosdevices/z:");
    EXPECT_EQ(WindowsPathOf("/opt/x/Scenarist.exe"), "Z:\\opt\\x\\Scenarist.exe");
}

// Runs the program at VELUNDRA_TROVIMAR offscreen as its own process. It must exit with 0 after
// recording the one copy as 2.7 and Active, and an empty 2.6.
TEST_F(LocatorTest, TheProgramRecordsWhatItFindsAndEnds) {
    Place("v2703", "Sonic/Scenarist.exe");
    ScopedEnv offscreen("QT_QPA_PLATFORM", "offscreen");
    OutsideProcess program({VELUNDRA_TROVIMAR});
    ASSERT_GT(program.pid(), 0);
    // Running is polled before Wait, so a program that hangs fails the test after 60 seconds
    // instead of blocking it.
    ASSERT_TRUE(WaitUntil([&] { return !Running(program.pid()); }, std::chrono::seconds(60)));
    const int status = program.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Value("2.7"), "C:\\Program Files\\Sonic\\Scenarist.exe");
    EXPECT_EQ(Value("Active"), "2.7");
    EXPECT_EQ(Value("2.6"), "");
}

}  // namespace
}  // namespace velundra::testing
