/*
 * Runs CreateSCP on small fixture discs and checks what it leaves behind. This covers the batch
 * plan and batch globals, the Batch_n folders and their scripts, and the script name and data
 * format chosen by the version setting. It also covers the progress captions, and the video
 * standard swapped to the target while writing and restored afterwards. The remaining checks are
 * the removal of earlier scripts and error reports, the log, and the exception raised when a batch
 * folder cannot be made. SetUp fixes version 3.0, 25 frames per second and title set index 1, so
 * each test changes only what it needs.
 */
#include "scenarist/create_scp.h"

#include <gtest/gtest.h>

#include "core/progress.h"
#include "script_test_support.h"

namespace velundra::testing {
namespace {

// The exact bytes of the 3.0 Version section, with CRLF line ends and four spaces after the
// closing brace, compared whole in the first test.
const char kVersion30[] =
    "Object=Version\r\n{\r\n\tName=MODIFIER VERSION\r\n\tMajor Version=1\r\n\tMinor Version=2\r\n"
    "\tBug Fix Version=0\r\n\tData Format Version=5\r\n\tBuild Version=19980918\r\n"
    "\tEdition Version=1000\r\n}    \r\n";

class CreateScpTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        Options().ScenaristVersion = "3.0";
        DiscFrameRate = 25;
        CurrentTitleSetIndex = 1;
    }

    // n title sets, each one StillMenu VOB of that many cells (0: no VOB at all).
    void AddTitleSetsOfUnits(const std::vector<int>& units) {
        for (int u : units) {
            // A zero gives an empty VOB list, which makes a title set without VOBs and so without
            // units.
            AddTitleSet(u > 0 ? std::vector<VobSpec>{{"StillMenu", u}} : std::vector<VobSpec>{});
        }
    }

    // The names are sorted because directory_iterator gives no fixed order, and the tests compare
    // the whole list.
    std::vector<std::string> BatchFolders() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(work)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CreateScpTest, OneTitleSetGivesOneWholeScriptInBatch1) {
    AddTitleSet(std::vector<VobSpec>(10, VobSpec{"Video", 2}));
    AddFirstTitle();
    // Ten Video VOBs count 10 units, which makes one batch. The return value is the zero-based
    // index of the last batch, 0 here, matching LastScriptBatch.
    EXPECT_EQ(CreateSCP(), 0);
    ASSERT_EQ(ScriptBatches.size(), 1u);
    EXPECT_EQ(ScriptBatches[0].first, 1);
    EXPECT_EQ(ScriptBatches[0].last, 1);
    EXPECT_EQ(LastScriptBatch, 0);
    EXPECT_EQ(BatchFirstTitleSet, 1);
    EXPECT_EQ(BatchLastTitleSet, 1);
    EXPECT_EQ(ScriptBatchNumber, 1);
    EXPECT_EQ(BatchFolders(), std::vector<std::string>{"Batch_1"});
    const auto script = work / "Batch_1" / "ScenaristScript30_1.SCP";
    ASSERT_TRUE(ScriptIsValid(script));
    EXPECT_EQ(CheckScriptFile(script).SectionBytes("Version"), kVersion30);
}

TEST_F(CreateScpTest, TheVersionSettingNamesTheScriptAndItsDataFormat) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"3.0", "ScenaristScript30_1.SCP", "Data Format Version=5"},
        {"2.7", "ScenaristScript27_1.SCP", "Data Format Version=4"},
        {"2.6", "ScenaristScript26_1.SCP", "Data Format Version=4"},
        {"", "ScenaristScript26_1.SCP", "Data Format Version=4"},
    };
    AddTitleSet({{"Video", 1}});
    AddFirstTitle();
    for (const auto& [version, name, format] : cases) {
        SCOPED_TRACE(version);
        // Clearing Batch_1 on each pass lets the count at the end show that exactly one script was
        // written for this version. Only 3.0 gives data format 5, and every other setting gives 4.
        std::filesystem::remove_all(work / "Batch_1");
        Options().ScenaristVersion = version;
        EXPECT_EQ(CreateSCP(), 0);
        const auto script = work / "Batch_1" / name;
        ASSERT_TRUE(ScriptIsValid(script));
        EXPECT_NE(CheckScriptFile(script).SectionBytes("Version").find("\t" + format + "\r\n"),
                  std::string::npos);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work / "Batch_1"),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST_F(CreateScpTest, BatchesOfTheUnitExampleGiveThreeScripts) {
    AddTitleSetsOfUnits({550, 100, 700, 10});
    AddFirstTitle();
    // Units 550, 100, 700 and 10 plan as (1,1), (2,2) and (3,4), so the index returned for the
    // last batch is 2.
    EXPECT_EQ(CreateSCP(), 2);
    ASSERT_EQ(ScriptBatches.size(), 3u);
    EXPECT_EQ(ScriptBatches[1].first, 2);
    EXPECT_EQ(ScriptBatches[1].last, 2);
    EXPECT_EQ(ScriptBatches[2].first, 3);
    EXPECT_EQ(ScriptBatches[2].last, 4);
    // The batch values hold the last batch afterwards.
    EXPECT_EQ(BatchFirstTitleSet, 3);
    EXPECT_EQ(BatchLastTitleSet, 4);
    EXPECT_EQ(ScriptBatchNumber, 3);
    EXPECT_EQ(BatchFolders(), (std::vector<std::string>{"Batch_1", "Batch_2", "Batch_3"}));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(ScriptIsValid(Script(n)));
    }
}

TEST_F(CreateScpTest, TwoBatchesJoinWithoutGapOrOverlapAndNameTheirOwnFolders) {
    // Over 600 units: 400 and 300 cells, a title set without menus, then 100 cells.
    AddTitleSetsOfUnits({400, 300, 0, 100});
    AddFirstTitle();
    ASSERT_EQ(CreateSCP(), 1);
    ASSERT_EQ(ScriptBatches.size(), 2u);
    EXPECT_EQ(ScriptBatches[0].first, 1);
    EXPECT_EQ(ScriptBatches[1].first, ScriptBatches[0].last + 1);
    EXPECT_EQ(ScriptBatches[1].last, DiscVTS().Count());
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(ScriptIsValid(Script(n)));
        const ScriptCheck check = CheckScriptFile(Script(n));
        const ScriptNode* layout = check.Section("Project Info")->Child("Layout Information");
        // Each layout path is the batch folder in Windows form: "Z:", then the path with slashes
        // turned into backslashes, ending in a backslash.
        const std::string batch = "Z:" + (work / ("Batch_" + std::to_string(n))).string();
        std::string windows = batch;
        std::replace(windows.begin(), windows.end(), '/', '\\');
        EXPECT_EQ(layout->Get("Target Directory"), windows + "\\");
        EXPECT_EQ(layout->Get("Multiplexer Directory"), windows + "\\mux_data\\");
        EXPECT_EQ(layout->Get("DVD Root Directory"), windows + "\\0\\");
        // Every IFO of the disc has its copy-control item in every batch.
        const ScriptNode* cmi =
            check.Section("Project Info")->Child("Encryption Information")->Child("Title CMI");
        EXPECT_EQ(cmi->Children("Item", "CMI Information").size(), 4u);
    }
}

TEST_F(CreateScpTest, ProgressRunsOverBothBatchesWithTheCaptionOfEachSection) {
    // Units 700 and 10 give two batches, each updating progress once per section caption. That
    // makes 16 updates of 6.25 each, so the bar climbs once across both batches rather than
    // restarting. The Default Info caption appears twice in a row.
    AddTitleSetsOfUnits({700, 10});
    struct Update {
        std::string caption;
        double value;
        std::string standard;
    };
    std::vector<Update> updates;
    view.onEvents = [&] {
        updates.push_back(
            {view.Text(platform::ViewText::Status), ProgressBar1.Value(), VideoStandard});
    };
    ASSERT_EQ(CreateSCP(), 1);
    const std::vector<std::string> captions = {
        "Script Creation Video Data",   "Script Creation Audio Data",
        "Script Creation Sub Data",     "Script Creation Track Data",
        "Script Creation Scenario",     "Script Creation Default Info",
        "Script Creation Default Info", "Script Creation - Palette"};
    ASSERT_GE(updates.size(), 16u);
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(updates[i].caption, captions[i % 8]);
        EXPECT_NEAR(updates[i].value, (i + 1) * 100.0 / 16, 1e-4);
    }
    EXPECT_EQ(velundra::Run().Progress, 5);
}

TEST_F(CreateScpTest, TheTargetStandardHoldsWhileWritingAndTheSourceComesBack) {
    struct Case {
        std::int16_t rate;
        std::int16_t conversion;
        std::string target;
        std::string separator;
        std::string source;
    };
    const std::vector<Case> cases = {
        {25, 0, "PAL", ";", "PAL"},  {25, 1, "NTSC", ":", "PAL"}, {30, 0, "NTSC", ":", "NTSC"},
        {30, 1, "PAL", ";", "NTSC"}, {0, 0, "NTSC", ":", "NTSC"},  // anything but 25 is an NTSC
                                                                   // source
    };
    AddTitleSet({{"Video", 1}});
    std::string whileWriting;
    view.onEvents = [&] { whileWriting = VideoStandard; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + "/" + std::to_string(c.conversion));
        DiscFrameRate = c.rate;
        Options().Conversion = c.conversion;
        // VideoStandard is set to a value matching neither standard, so the check after the call
        // shows CreateSCP sets the source standard from the rate rather than leaving it alone.
        VideoStandard = "unchanged";
        whileWriting.clear();
        ASSERT_EQ(CreateSCP(), 0);
        EXPECT_EQ(TargetStandard, c.target);
        EXPECT_EQ(FrameSeparator, c.separator);
        EXPECT_EQ(whileWriting, c.target);
        EXPECT_EQ(VideoStandard, c.source);
        const ScriptCheck check = CheckScriptFile(Script(1));
        EXPECT_EQ(check.Section("Default Setting")
                      ->Child("Default Setting of Data Editor")
                      ->Get("Resolution"),
                  c.target);
    }
}

TEST_F(CreateScpTest, NothingAuthoredWritesNothingAndCannotPassForAFirstBatch) {
    // With no title set authored, CreateSCP returns kNoScriptWritten. It makes no folder and
    // leaves every batch global and both standards as they were, so a caller cannot take the
    // result for a batch index.
    AddTitleSet({{"Video", 1}}).Authored = false;
    AddTitleSet({{"Video", 1}}).Authored = false;
    TargetStandard = "before";
    ScriptBatches = {{7, 8}};
    LastScriptBatch = 3;
    BatchFirstTitleSet = 7;
    ScriptBatchNumber = 4;
    VideoStandard = "NTSC";
    EXPECT_EQ(CreateSCP(), kNoScriptWritten);
    EXPECT_TRUE(BatchFolders().empty());
    EXPECT_EQ(TargetStandard, "before");
    EXPECT_EQ(ScriptBatches.size(), 1u);
    EXPECT_EQ(LastScriptBatch, 3);
    EXPECT_EQ(BatchFirstTitleSet, 7);
    EXPECT_EQ(ScriptBatchNumber, 4);
    EXPECT_EQ(VideoStandard, "NTSC");
    const std::string log = MainLogText();
    EXPECT_NE(log.find("Scenarist Version Chosen = 3.0\r\n"), std::string::npos);
    EXPECT_NE(log.find("No title set is marked for authoring: no script written\r\n"),
              std::string::npos);
    // The version line is logged before authoring is checked, but "Authored Found" is not logged
    // when nothing is authored.
    EXPECT_EQ(log.find("Authored Found"), std::string::npos);
}

TEST_F(CreateScpTest, EarlierScriptsAndErrorReportsOfTheBatchGoFirst) {
    AddTitleSet({{"Video", 1}});
    AddFirstTitle();
    const auto batch1 = work / "Batch_1";
    const auto batch2 = work / "Batch_2";
    const auto sentinel = dir / "sentinel";
    std::filesystem::create_directories(batch1);
    std::filesystem::create_directories(batch2);
    std::filesystem::create_directories(sentinel);
    // Batch 1 gets scripts of two versions and error reports in both letter cases, all of which
    // must go. A file of another name must stay. Batch 2 is not part of this one-batch job, and
    // the sentinel folder lies outside the working folder.
    for (const auto& file :
         {batch1 / "ScenaristScript30_1.SCP", batch1 / "ScenaristScript27_1.SCP",
          batch1 / "scenaristscript30_1_error.txt", batch1 / "ScenaristScript26_1_ERROR.txt",
          batch1 / "keep.txt", batch2 / "ScenaristScript30_2.SCP",
          sentinel / "ScenaristScript30_1_ERROR.txt"}) {
        std::ofstream(file) << "from an earlier job";
    }
    ASSERT_EQ(CreateSCP(), 0);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(batch1)) {
        left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"ScenaristScript30_1.SCP", "keep.txt"}));
    EXPECT_TRUE(ScriptIsValid(batch1 / "ScenaristScript30_1.SCP"));
    // Only the batches of this job are touched, and nothing outside the working folder.
    EXPECT_TRUE(std::filesystem::exists(batch2 / "ScenaristScript30_2.SCP"));
    EXPECT_TRUE(std::filesystem::exists(sentinel / "ScenaristScript30_1_ERROR.txt"));
}

TEST_F(CreateScpTest, LogsTheVersionAlwaysAndTheStepsWhenLoggingIsOn) {
    AddTitleSet({{"Video", 1}});
    // With logging off, only the version line is written.
    Options().Default_Enable_Log = 0;
    ASSERT_EQ(CreateSCP(), 0);
    EXPECT_EQ(MainLogText(), "Scenarist Version Chosen = 3.0\r\n");

    Options().Default_Enable_Log = 1;
    // The log is deleted so that the second text holds only the second run.
    std::filesystem::remove(dir / "Velundra.LOG");
    ASSERT_EQ(CreateSCP(), 0);
    const std::string log = MainLogText();
    std::size_t at = 0;
    for (const char* line : {"Scenarist Version Chosen = 3.0", "\tAuthored Found",
                             "\tProcessing Batch 1", "\tRemoved earlier ScenaristScript30_1.SCP",
                             "Generating Version", "Generating Palette"}) {
        // Each search starts where the last one matched, so the lines must appear in this order.
        at = log.find(std::string(line) + "\r\n", at);
        EXPECT_NE(at, std::string::npos) << line << "\n" << log;
    }
}

TEST_F(CreateScpTest, AFolderThatCannotBeMadeEndsTheProgramWithTheSourceStandardBack) {
    AddTitleSet({{"Video", 1}});
    // A file in place of Batch_1 makes the folder impossible to create.
    std::ofstream(work / "Batch_1") << "a file where the folder belongs";
    Options().Conversion = 1;
    EXPECT_THROW(CreateSCP(), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("Scenarist_Build.CreateSCP"), std::string::npos)
        << view.errors[0];
    // Conversion 1 with a 25 frame rate made the target NTSC, yet the PAL source standard is back
    // after the exception.
    EXPECT_EQ(VideoStandard, "PAL");
}

}  // namespace
}  // namespace velundra::testing
