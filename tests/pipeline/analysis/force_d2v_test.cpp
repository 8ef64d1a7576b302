// ForceD2V over a demuxed cell: the indexer runs it asks for, stills and moving cells, an
// earlier script that gave the error clip, and the manual transfer of the index files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pipeline/analysis/force_d2v.h"
#include "pipeline/video/video_test_support.h"
#include "platform/main_view.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class ForceD2VTest : public VideoStageTest {
protected:
    void SetUp() override {
        VideoStageTest::SetUp();
        InstallIndexers();
        fs::remove_all(FrameServing());  // made on demand
        VideoStandard = "PAL";
        Options().Avisynth_Header = "# header";
        Options().Avisynth_Normal = "# normal";
        TitleSet().Vob_Id().Add()->CELL_ID().Add();
    }
    // The class stream demuxed as cell 2 of VOB 1.
    std::string Cell(const std::string& stream) {
        const fs::path demuxed = fs::path(TitleFolder) / "DEMUXED_CELLID" / "001_002.M2V";
        fs::copy_file(ClassStream(stream), demuxed, fs::copy_options::overwrite_existing);
        return demuxed.string();
    }
    fs::path Script() const { return FrameServing() / "001_002.avs"; }
};

TEST_F(ForceD2VTest, AMovingCellIsIndexedTwiceClassifiedAndGetsItsScript) {
    EXPECT_EQ(ForceD2V(Cell("pal_progressive"), 1, 2), 0);
    EXPECT_EQ(IndexerRuns(), (std::vector<std::string>{"dvd2avirb.exe", "dvd2avidg.exe"}));
    // Written, not finished: no footer, no marker.
    EXPECT_EQ(ReadFile(Script()), "# header\r\nMpeg2Source(\"" +
                                      platform::ToolPath((FrameServing() / "001_002.d2v").string()) +
                                      "\")\r\n# normal\r\n");
    EXPECT_NE(MainLogText().find("Running DVD2AVI for : 001\r\n"), std::string::npos);
    EXPECT_EQ(view.texts[platform::ViewText::Vob], "001");
    // Asked again, the script that is there now answers with its frames.
    EXPECT_EQ(ForceD2V(Cell("pal_progressive"), 1, 2), ClassManifest().Number("pal_progressive.frames"));
}

TEST_F(ForceD2VTest, DgIndexRunsOnceWhenChosen) {
    Options().DGDecode = 1;
    ForceD2V(Cell("pal_progressive"), 1, 2);
    EXPECT_EQ(IndexerRuns(), (std::vector<std::string>{"dgindex.exe"}));
}

TEST_F(ForceD2VTest, ACellOfOneFrameOrNoLogIsAStill) {
    {
        ScopedEnv noLog{"STANDIN_INDEX_FAIL", "nolog"};
        EXPECT_EQ(ForceD2V(Cell("pal_progressive"), 1, 2), 1);
    }
    // The log the user placed reads one frame, or none.
    velundra::Run().ManualTransfer = true;
    for (const char* frames : {"1", "0"}) {
        std::ofstream(FrameServing() / "001_002.log") << "D2V Frames=" << frames << "\r\n";
        EXPECT_EQ(ForceD2V(Cell("pal_progressive"), 1, 2), 1) << frames;
    }
    EXPECT_FALSE(fs::exists(Script()));
}

TEST_F(ForceD2VTest, AnEarlierScriptThatGaveTheErrorClipIsRewrittenInItsFallbackForm) {
    VideoStandard = "NTSC";
    ForceD2V(Cell("ntsc_interlaced"), 1, 2);
    std::ofstream(Script(), std::ios::app) << "NoSuchFilter()\r\n";
    EXPECT_EQ(ForceD2V(Cell("ntsc_interlaced"), 1, 2), 99999);
    EXPECT_NE(ReadFile(Script()).find("\r\nFieldDeinterlace()\r\n"), std::string::npos);
    EXPECT_NE(MainLogText().find("Creating New AVS Script to correct AVS ERROR"), std::string::npos);
}

TEST_F(ForceD2VTest, ManualTransferAsksOnceAndReadsTheFilesTheUserPlaced) {
    velundra::Run().ManualTransfer = true;
    EXPECT_EQ(ForceD2V(Cell("pal_progressive"), 1, 2), 1);  // nothing placed yet
    fs::create_directories(FrameServing());
    std::ofstream(FrameServing() / "001_002.log") << "D2V Frames=50\r\n";
    std::ofstream(FrameServing() / "001_002.d2v") << "";
    EXPECT_EQ(ForceD2V(Cell("pal_progressive"), 1, 2), 0);
    EXPECT_TRUE(IndexerRuns().empty());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text, "TRANSFER FRAMESERVING FILES NOW");
    EXPECT_EQ(velundra::Run().ManualTransferCount, 1);
}

}  // namespace
}  // namespace velundra::testing
