// The road's frame: the size list in place of a run, output folders that must be made
// afresh before a run and never at the file system's root, the splice step, and the
// failure flags a new job clears.
#include <gtest/gtest.h>

#include <fstream>

#include "job/job_reset.h"
#include "muxman/muxman_layout.h"
#include "muxman_test_support.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using muxman::GenerateMUXMANLayout;
using muxman::RunMuxman;

class MuxmanLayoutTest : public MuxmanTest {
protected:
    void SetUp() override {
        MuxmanTest::SetUp();
        fs::create_symlink(Standin("Muxman.exe"), install / "Muxman.exe");
    }

    // Items of one "Video" VOB ID each, whose stream is that many sectors of payload.
    void Items(const std::vector<int>& sectors) {
        for (int k : sectors) {
            VTS_Properties& item = AddItem({{"Video", 1}});
            MakeFile(fs::path(item.OutputDir) / "NEW_M2V" / "001.m2v", 2012 * k);
            MakeFile(fs::path(item.OutputDir) / "NEW_M2V" / "Dummy.M2V", 10);
        }
    }

    bool Started() const { return fs::exists(calls); }

    fs::path calls{dir / "calls.txt"};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    ScopedEnv callsFile{"STANDIN_CALLS", calls.string()};
};

TEST_F(MuxmanLayoutTest, ScenaidModeWritesTheProjectAndTheSizesOfTheAuthoredSetsAndRunsNothing) {
    Options().SingleMXP = 1;
    Options().ScenaidMode = 1;
    Items({1, 2, 3, 4});
    DiscVTS().Item(3).Authored = false;
    EXPECT_FALSE(GenerateMUXMANLayout());
    EXPECT_FALSE(Started());
    EXPECT_EQ(ReadFile(work / "Scenaid.dat"), Text({"VMG;2048", "VTS001;4096", "VTS003;8192"}));
    EXPECT_EQ(ProjectFaults(work / "Muxman.MXP", "--whole"), "");
    EXPECT_TRUE(fs::is_directory(work / "Batch_1" / "0" / "VIDEO_TS"));
}

TEST_F(MuxmanLayoutTest, TheLastRunsOutputIsDeletedBeforeARunOrTheRunFails) {
    Options().SingleMXP = 1;
    Items({1});
    const fs::path videoTs = work / "Batch_1" / "0" / "VIDEO_TS";
    MakeFile(videoTs / "VIDEO_TS.IFO", 100);
    MakeFile(work / "Batch_1" / "kept.txt", 1);
    // Deletion works: the old disc is gone, the folders above it stay; Muxman is not
    // installed, so the run fails.
    fs::remove(install / "Muxman.exe");
    EXPECT_TRUE(GenerateMUXMANLayout());
    EXPECT_TRUE(fs::is_directory(videoTs));
    EXPECT_TRUE(fs::is_empty(videoTs));
    EXPECT_TRUE(fs::exists(work / "Batch_1" / "kept.txt"));
    EXPECT_NE(MainLogText().find("Muxman.exe is not in"), std::string::npos);

    // A deletion the working folder checks refuse: the old IFO must not pass for the new.
    fs::create_symlink(Standin("Muxman.exe"), install / "Muxman.exe");
    MakeFile(videoTs / "VIDEO_TS.IFO", 100);
    WorkingDirectory = (dir / "elsewhere").string();
    fs::create_directories(WorkingDirectory);
    EXPECT_TRUE(GenerateMUXMANLayout());
    EXPECT_FALSE(Started());
    EXPECT_NE(MainLogText().find("MUXMAN ERROR - could not delete the earlier output"),
              std::string::npos);

    const fs::path out = fs::path(DiscVTS().Item(1).OutputDir) / "MUXMAN" / "001";
    MakeFile(out / "VIDEO_TS.IFO", 100);
    EXPECT_TRUE(RunMuxman((out.parent_path() / "Muxman001.MXP").string(), 1, 1));
    EXPECT_FALSE(Started());
    EXPECT_EQ(fs::file_size(out / "VIDEO_TS.IFO"), 100u);
}

TEST_F(MuxmanLayoutTest, ARunNeedsATitleSetFolderToPutItsOutputIn) {
    Items({1});
    const char* folders[] = {"", "relative/D_VIDEO_TS", "/nonexistent/D_VIDEO_TS"};
    for (const char* folder : folders) {
        SCOPED_TRACE(folder);
        DiscVTS().Item(1).OutputDir = folder;
        EXPECT_TRUE(RunMuxman((work / "Muxman001.MXP").string(), 1, 1));
        EXPECT_FALSE(Started());
        EXPECT_FALSE(fs::exists("/MUXMAN"));
    }
    DiscVTS().Item(1).Root.clear();
    Options().SingleMXP = 1;
    EXPECT_TRUE(GenerateMUXMANLayout());
    EXPECT_NE(MainLogText().find("MUXMAN ERROR - no working directory to author into"),
              std::string::npos);
}

TEST_F(MuxmanLayoutTest, ThePerVobRoadFailsWhenItsSpliceFindsNoNavigationPack) {
    Options().SingleMXP = 0;
    AddItem({});
    EXPECT_TRUE(GenerateMUXMANLayout());
    EXPECT_TRUE(MuxSpliceFailed);
    EXPECT_NE(MainLogText().find("no navigation pack in the Muxman output"), std::string::npos);
    MuxSpliceFailed = false;
    int splices = 0;
    EXPECT_FALSE(GenerateMUXMANLayout({[&] { ++splices; }}));
    EXPECT_EQ(splices, 1);
    EXPECT_FALSE(Started());
}

TEST_F(MuxmanLayoutTest, ANewJobClearsTheFailuresOfTheLast) {
    MuxRunFailed = true;
    MuxSpliceFailed = true;
    ResetJobState();
    EXPECT_FALSE(MuxRunFailed);
    EXPECT_FALSE(MuxSpliceFailed);
}

}  // namespace
}  // namespace velundra::testing
