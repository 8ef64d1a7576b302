// Gathering a job's files for the support mail: the folder checks, the source IFOs in
// ORIGINALS, the counts and the progress, the archive read back, the attachments.
#include "job/support_files.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "core/job_state.h"
#include "core/settings.h"
#include "job/pipeline_state.h"
#include "support/fake_view.h"
#include "support/fresh_settings.h"
#include "support/scripted_folder_picker.h"
#include "support/test_env.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders first, so a nested job path can be written in one call. The stream is
// a temporary, so it is closed and flushed before the statement ends and before the code under
// test reads the file.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Reads an archive back through libzip in read-only mode and returns its entry names as a sorted
// set. An archive that cannot be opened gives an empty set, so the comparison fails instead of the
// test crashing.
std::set<std::string> Entries(const fs::path& archive) {
    std::set<std::string> names;
    int error = 0;
    if (zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error)) {
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
            names.insert(zip_get_name(zip, static_cast<zip_uint64_t>(i), 0));
        }
        // zip_discard closes the archive without writing anything back to it.
        zip_discard(zip);
    }
    return names;
}

// Records every call the code under test makes on its view. status starts as "old line" and
// workingDirText as "kept", so a test can tell whether they were cleared or replaced.
class FakeSupportView : public SupportFilesView {
public:
    void ClearStatus() override { status.clear(); }
    void AddStatus(const std::string& line) override { status.push_back(line); }
    void SetWorkingDirText(const std::string& folder) override { workingDirText = folder; }
    void SetAttachText(const std::string& names) override { attachText = names; }
    void SetProgressRange(std::int32_t minimum, std::int32_t maximum) override {
        progressMin = minimum;
        progressMax = maximum;
    }
    std::int32_t ProgressMaximum() const override { return progressMax; }
    void SetProgressValue(std::int32_t value) override {
        // Each progress value is checked against the maximum the code under test set, so a step
        // past the end of the bar fails the test.
        EXPECT_LE(value, progressMax);
        values.push_back(value);
    }
    void ProcessPendingEvents() override { ++pumps; }
    void ShowZipFailed(const std::string& message) override { failures.push_back(message); }

    std::vector<std::string> status{"old line"};
    std::string workingDirText{"kept"};
    std::string attachText;
    std::int32_t progressMin{0}, progressMax{100};
    std::vector<std::int32_t> values;
    std::vector<std::string> failures;
    int pumps{0};
};

class SupportFilesTest : public ::testing::Test {
protected:
    // WorkingDirectory starts at "/previous/job" and no job runs, so each test can see whether
    // browsing replaced the folder or was refused.
    void SetUp() override {
        FreshSettingsWithMainLog(dir / "test.log");
        WorkingDirectory = "/previous/job";
        JobRunning = false;
        // A job's working folder and the source disc's VIDEO_TS.
        Write(work / "Velundra.LOG", "log");
        Write(work / "Velundra_Recovery.LOG", "#ROOT FOLDER");
        Write(work / "ECLs/VTS_01.ecl", "[item]");
        Write(work / "Scenarist.bat", "bat");
        Write(work / "D_VTS_01_0/FRAMESERVING/VTS_01_001.avs", "avs");
        Write(work / "D_VTS_01_0/FRAMESERVING/VTS_01_001.d2v", "d2v");
        Write(work / "D_VTS_01_0/SUBTITLES/VTS_01_0.VOB", "sub vob");
        Write(work / "D_VTS_01_0/SUBTITLES/menu.scc", "scc");
        // The demuxed video is written but is expected to stay out of the archive.
        Write(work / "D_VTS_01_0/DEMUXED/VTS_01_001.m2v", "video, not packed");
        for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP"}) {
            Write(source / name, std::string("source ") + name);
        }
        // A title VOB lies beside the IFO and BUP files. Only the four IFO and BUP files are
        // expected in ORIGINALS.
        Write(source / "VTS_01_1.VOB", "not copied");
        // The code under test reads the source disc's folder from this view text. The "no source"
        // case below empties it.
        fakeView.SetText(platform::ViewText::SourceFolder, source.string());
    }
    // Clears the shared globals and stops the main log, so the next test starts from SetUp's
    // values.
    void TearDown() override {
        WorkingDirectory.clear();
        JobRunning = false;
        MainLog.Active(false);
    }

    TempDir dir;
    fs::path work = dir / "job";
    fs::path source = dir / "disc/VIDEO_TS";
    FakeView fakeView;
    FakeSupportView view;
    SupportFiles files;
    platform::cZip zip;
};

TEST_F(SupportFilesTest, APickedWorkingFolderIsZippedWithTheSourceIfosAndAttached) {
    // The picker answers each folder request with the job folder and keeps the requests, so the
    // dialog title and the number of asks can be checked.
    ScriptedFolderPicker picker(work.string());
    BrowseForSupportFiles(files, view, zip);

    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].title, "Select the Working Directory");
    EXPECT_EQ(WorkingDirectory, work.string());
    EXPECT_EQ(view.workingDirText, work.string());
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VTS_01_0.IFO", "VTS_01_0.BUP"}) {
        EXPECT_EQ(ReadFile(work / "ORIGINALS" / name), std::string("source ") + name);
    }
    // "ALL": 1 ecl, 2 logs, 1 bat, 1 avs, 1 d2v (and no vob in the folder's own SUBTITLES);
    // "MOUNTEDFOLDERS": two IFO and two BUP files of the source.
    EXPECT_EQ(view.status, (std::vector<std::string>{
                               "Total number of files to include in zipped folder is : 10",
                               "Zipping Files if not already done", "Zip Complete"}));
    // The bar's maximum is set to the counted 10 before zipping starts.
    EXPECT_EQ(view.progressMax, 10);
    // The ten entries are the job's own files, including the SUBTITLES VOB and scc, plus the two
    // IFOs from ORIGINALS. The BUP copies and the demuxed m2v are not packed.
    EXPECT_EQ(Entries(work / "Velundra_Files.zip"),
              (std::set<std::string>{"D_VTS_01_0/FRAMESERVING/VTS_01_001.avs",
                                     "D_VTS_01_0/FRAMESERVING/VTS_01_001.d2v",
                                     "D_VTS_01_0/SUBTITLES/VTS_01_0.VOB", "D_VTS_01_0/SUBTITLES/menu.scc",
                                     "ECLs/VTS_01.ecl", "ORIGINALS/VIDEO_TS.IFO", "ORIGINALS/VTS_01_0.IFO",
                                     "Scenarist.bat", "Velundra.LOG", "Velundra_Recovery.LOG"}));
    // One step per packed file, the bar back at 0 at the end.
    EXPECT_EQ(velundra::Run().ZipCount, 10);
    // There are ten steps from 1 to 10, then 0 once the zip is complete.
    EXPECT_EQ(view.values, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0}));
    // The attachment keeps the full path, while the view shows only the file name.
    EXPECT_EQ(files.attachments, std::vector<std::string>{(work / "Velundra_Files.zip").string()});
    EXPECT_EQ(view.attachText, "Velundra_Files.zip");
    EXPECT_TRUE(view.failures.empty());

    // The same folder again: a second attachment, and the archive does not pack itself.
    BrowseForSupportFiles(files, view, zip);
    // A second browse appends to the attachments instead of replacing them, and the view joins the
    // names with ";".
    EXPECT_EQ(files.attachments.size(), 2u);
    EXPECT_EQ(view.attachText, "Velundra_Files.zip;Velundra_Files.zip");
    EXPECT_EQ(Entries(work / "Velundra_Files.zip").count("Velundra_Files.zip"), 0u);
}

// Each refused case must leave no archive, no ORIGINALS folder and no attachment, with ZipCount at
// 0. Each case uses a fresh view that starts with "old line", so an empty expected status shows
// the list was cleared.
TEST_F(SupportFilesTest, RefusedFoldersAndCancelsMakeNoArchive) {
    struct Case {
        const char* what;
        std::string picked;
        std::string sourceFolder;
        bool jobRunning;
        std::vector<std::string> status;
        std::string workingDirText;
        std::string workingDirectory;
    };
    // "too short" stores "/ab" as WorkingDirectory but blanks the shown text, "no source" stores
    // the picked folder, and a running job keeps both values and never asks the picker.
    const std::vector<Case> cases = {
        {"cancelled", "", source.string(), false, {}, "kept", "/previous/job"},
        {"too short", "/ab", source.string(), false, {"Incorrect Folder - ReTry"}, "", "/ab"},
        {"no source", work.string(), "", false, {"Main image drive has not been set"}, "", work.string()},
        {"a job runs", work.string(), source.string(), true,
         {"A job is running: its working folder cannot be changed now"}, "kept", "/previous/job"},
    };
    for (const Case& c : cases) {
        FakeSupportView fresh;
        WorkingDirectory = "/previous/job";
        JobRunning = c.jobRunning;
        // ZipCount is set to 5 so each case proves it is reset to 0 even when nothing is zipped.
        velundra::Run().ZipCount = 5;
        fakeView.SetText(platform::ViewText::SourceFolder, c.sourceFolder);
        ScriptedFolderPicker picker(c.picked);
        BrowseForSupportFiles(files, fresh, zip);
        EXPECT_EQ(fresh.status, c.status) << c.what;
        EXPECT_EQ(fresh.workingDirText, c.workingDirText) << c.what;
        EXPECT_EQ(WorkingDirectory, c.workingDirectory) << c.what;
        EXPECT_EQ(velundra::Run().ZipCount, 0) << c.what;
        EXPECT_EQ(picker.requests.size(), c.jobRunning ? 0u : 1u) << c.what;
        EXPECT_FALSE(fs::exists(work / "Velundra_Files.zip")) << c.what;
        EXPECT_FALSE(fs::exists(work / "ORIGINALS")) << c.what;
        EXPECT_TRUE(files.attachments.empty()) << c.what;
    }
}

TEST_F(SupportFilesTest, AFailedArchiveAttachesNothing) {
    // A folder with the archive's name makes writing the archive fail.
    fs::create_directories(work / "Velundra_Files.zip");  // the archive cannot be put there
    ScriptedFolderPicker picker(work.string());
    BrowseForSupportFiles(files, view, zip);
    EXPECT_EQ(view.failures, std::vector<std::string>{"Zipping failed."});
    EXPECT_TRUE(files.attachments.empty());
    EXPECT_TRUE(view.attachText.empty());
    EXPECT_TRUE(fs::is_directory(work / "ORIGINALS")) << "made before the archive";
    EXPECT_NE(view.status.back(), "Zip Complete");
}

// Only lines starting with "  adding:" in lower case step the count. The warning and "  Adding:"
// do not, so the five lines give 3. With a maximum of 2, the bar takes 1 and 2 and then stops
// while the count goes on.
TEST(SupportZipProgress, OnlyAddingLinesCountAndTheBarStopsAtItsMaximum) {
    FakeSupportView view;
    view.progressMax = 2;
    AppSettings.Clear();
    RunState.Clear();
    // Adds the run whose ZipCount Run() returns. After Clear, the count starts from nothing, as
    // the expected 3 shows.
    RunState.Add();
    for (const char* text : {"  adding: a.log", "zip warning: x", "  adding: b.log", "  adding: c.log",
                             "  Adding: d.log"}) {
        StepZipProgress(text, view);
    }
    EXPECT_EQ(velundra::Run().ZipCount, 3);
    EXPECT_EQ(view.values, (std::vector<std::int32_t>{1, 2}));
    // At 32767, one more adding line leaves the count unchanged rather than wrapping.
    velundra::Run().ZipCount = 32767;
    StepZipProgress("  adding: e.log", view);
    EXPECT_EQ(velundra::Run().ZipCount, 32767);
    RunState.Clear();
}

}  // namespace
}  // namespace velundra::testing
