// The encoder control lists as MakeECL writes them for a title set: the golden lists of a
// three-asset title set in every layout, list files by item count, ProCoder's own lists, GOP
// and film rules, chapter lines, preview markers, and a second job starting new lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bits.h"
#include "job/job_reset.h"
#include "pipeline/video/make_ecl.h"
#include "pipeline/video/video_test_support.h"
#include "platform/process_runner.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class MakeEclTest : public VideoStageTest {
protected:
    void SetUp() override {
        VideoStageTest::SetUp();
        Settings_Properties& o = Options();
        // A fixed GOP of m=3 and N=5 is used as given because AutoGopSize is 0; the GOP tests
        // below start from other values or turn AutoGopSize on.
        o.m = 3;
        o.N = 5;
        o.AutoGopSize = 0;
        o.Sequence = 1;
        o.Close_Gops = 1;
        o.Intra = 9;
        o.Compliant = 1;
        o.CCE_Method = 2;
        o.CCE_Average_Bitrate = 5000;
        o.CCE_Q_Factor = 20;
        o.CCE_Passes = 3;
        o.CCE_Matrix = 4;
        o.Quantizer = 16;
        o.ECL_Assets = 0;
        // This name heads every list, as in "; CCE SP -- Encoder Control List".
        velundra::Run().ProductName = "CCE SP";
        TitleSet().Video().Item(1).Display_Mode = "4 : 3";
    }

    // VOB 1: "Video", 25 fps, three cells from frames 0, 250 and 600, 900 frames, one audio
    // stream of 192 kbit/s. VOB 2: "Combo", a video cell of 100 frames and a still cell.
    void ThreeAssets() {
        VOB_ID_Properties& video = *TitleSet().Vob_Id().Add();
        video.Vob_Type = "Video";
        video.Fps = 25.0;
        video.Frames = 900;
        video.Audio().Add("", "")->Bitrate = 192;
        // The cells start at frames 0, 250 and 600, so the chapter test expects chapter lines at
        // 250 and 600 only.
        for (std::int32_t start : {0, 250, 600}) {
            CELL_ID_Properties& cell = *video.CELL_ID().Add();
            cell.StartFrame = start;
            cell.Fps = 25.0;
            cell.VobType = "Video";
        }
        VOB_ID_Properties& combo = *TitleSet().Vob_Id().Add();
        combo.Vob_Type = "Combo";
        combo.Fps = 25.0;
        combo.Field_Order = 1;
        CELL_ID_Properties& moving = *combo.CELL_ID().Add();
        moving.VobType = "Video";
        moving.Fps = 25.0;
        moving.Frames = 100;
        // The still cell has no frame count, unlike the 100-frame moving cell before it.
        CELL_ID_Properties& still = *combo.CELL_ID().Add();
        still.VobType = "StillMenu";
        still.Fps = 25.0;
    }

    // What the per-title preparation passes for each of the three assets.
    void WriteThreeAssets() {
        // MakeECL may rewrite the base it is given, as the conversion test shows, so each call
        // gets a named variable it can update.
        std::string base = Base("001");
        MakeECL(base, 1, false, false, 0);
        base = Base("002_001");
        MakeECL(base, 2, false, false, 1);
        base = Base("002_002");
        // The third call is for the second cell of VOB 2, and its item is named after "002_002".
        MakeECL(base, 2, true, false, 2);
    }
    std::string Base(const std::string& name) const { return (FrameServing() / name).string(); }

    fs::path Ecls() const { return work / "ECLs"; }
    // directory_iterator gives no set order, so the names are sorted; this puts CCE1.ecl before
    // CCE2.ecl in comparisons and in AllLists.
    std::vector<std::string> ListNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Ecls())) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every list in name order, each after a line naming it, with the frame-serving folder
    // as the encoder sees it replaced by @FOLDER@.
    std::string AllLists() const {
        std::string all;
        for (const std::string& name : ListNames()) {
            all += "==> " + name + " <==\r\n" + ReadFile(Ecls() / name);
        }
        // The frame-serving path differs from run to run, so it is replaced in the form the tool
        // sees; this keeps the golden files independent of the temporary folder.
        return Replaced(all, platform::ToolPath(FrameServing().string()), "@FOLDER@");
    }

    // The lists name the encoder's files as it sees them under wine.
    ScopedEnv wineLauncher{"VELUNDRA_LAUNCHER", "wine"};
};

// One list layout. The name picks the golden file ecl_<name>.txt and the case's test name. version
// and basic go into the run state, and procoder turns on UseProcoder.
struct LayoutCase {
    const char* name;
    const char* version;
    bool basic;
    bool procoder;
};

// Lets gtest print a case by its name, not by its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class EclLayoutTest : public MakeEclTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(EclLayoutTest, ThreeAssetTitleSetMatchesItsGoldenLists) {
    const LayoutCase& c = GetParam();
    velundra::Run().CCEVersion = c.version;
    velundra::Run().CCEBasic = c.basic;
    Options().UseProcoder = c.procoder ? 1 : 0;
    Options().Procoder_CQ = 60;
    Options().ECL_Assets = 5;
    ThreeAssets();
    WriteThreeAssets();
    EXPECT_EQ(AllLists(), ReadFile(VideoGoldenFile(std::string("ecl_") + c.name + ".txt")));
    // After the three MakeECL calls, VideoCount and CCEBatch both read 3.
    EXPECT_EQ(velundra::Run().VideoCount, 3);
    EXPECT_EQ(velundra::Run().CCEBatch, 3);
}

// The lambda names each case after its param, for example
// Layouts/EclLayoutTest.ThreeAssetTitleSetMatchesItsGoldenLists/2_5.
INSTANTIATE_TEST_SUITE_P(Layouts, EclLayoutTest,
                         ::testing::Values(LayoutCase{"2_5", "2.50.01", false, false},
                                           LayoutCase{"2_6", "2.62", false, false},
                                           LayoutCase{"2_67", "", false, false},
                                           LayoutCase{"2_7", "2.70.02", false, false},
                                           LayoutCase{"basic", "2.70", true, false},
                                           LayoutCase{"procoder", "2.70", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ECL_Assets is 3, so five 300-frame assets put three items in CCE1.ecl and the other two in
// CCE2.ecl, and each list file opens with its own header.
TEST_F(MakeEclTest, ThreeItemsPerListStartAnotherListWithItsOwnHead) {
    Options().ECL_Assets = 3;
    for (int v = 0; v < 5; ++v) {
        VOB_ID_Properties& vob = *TitleSet().Vob_Id().Add();
        vob.Vob_Type = "Video";
        vob.Fps = 29.97;
        vob.Frames = 300;
        vob.CELL_ID().Add();
    }
    for (std::int16_t v = 1; v <= 5; ++v) {
        std::string base = Base(CreateVOBName(v));
        MakeECL(base, v, false, false, 0);
    }
    EXPECT_EQ(ListNames(), (std::vector<std::string>{"CCE1.ecl", "CCE2.ecl"}));
    // Counts the "[item]" occurrences; resuming the search at at + 1 counts each match once and
    // never finds the same one twice.
    const auto countItems = [](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = text.find("[item]"); at != std::string::npos; at = text.find("[item]", at + 1)) {
            ++n;
        }
        return n;
    };
    const std::string first = ReadFile(Ecls() / "CCE1.ecl");
    const std::string second = ReadFile(Ecls() / "CCE2.ecl");
    EXPECT_EQ(countItems(first), 3u);
    EXPECT_EQ(countItems(second), 2u);
    EXPECT_TRUE(first.starts_with("; CCE SP -- Encoder Control List\r\n\r\n[item]\r\n"));
    EXPECT_TRUE(second.starts_with("; CCE SP -- Encoder Control List\r\n\r\n[item]\r\n"));
    // CCEInstance reads 2 for the two files, and CCEBatchPath names the later one.
    EXPECT_EQ(velundra::Run().CCEInstance, 2);
    EXPECT_EQ(velundra::Run().CCEBatchPath, (Ecls() / "CCE2.ecl").string());
}

// m=1 with N=5 gives a product of 1 × 5 = 5. MakeECL logs this as corrected and replaces it with
// m=2 and N=3, and the options still hold these after all three calls.
TEST_F(MakeEclTest, ShortGopIsCorrectedForThisAndLaterItems) {
    Options().m = 1;
    Options().N = 5;
    ThreeAssets();
    WriteThreeAssets();
    EXPECT_NE(MainLogText().find("\tCorrecting Gop Length N*M=5\r\n"), std::string::npos);
    EXPECT_EQ(Options().m, 2);
    EXPECT_EQ(Options().N, 3);
    const std::string list = ReadFile(Ecls() / "CCE1.ecl");
    // The list's GOP lines carry the corrected pair, followed by gop_hdr=12.
    EXPECT_NE(list.find("gop_m=2\r\ngop_nm=3\r\ngop_hdr=12\r\n"), std::string::npos);
}

// With AutoGopSize on, the first asset is marked PalOrFilm and gets N=4, and the NTSC second asset
// gets m=3 and N=5. Here N holds the N/M value that the log lines print.
TEST_F(MakeEclTest, AutomaticGopFollowsPalOrFilm) {
    Options().AutoGopSize = 1;
    ThreeAssets();
    TitleSet().Vob_Id().Item(1).PalOrFilm = true;
    std::string base = Base("001");
    MakeECL(base, 1, false, false, 0);
    // N is checked after each call because the second call overwrites the same options.
    EXPECT_EQ(Options().N, 4);
    base = Base("002_001");
    MakeECL(base, 2, false, false, 1);
    EXPECT_EQ(Options().m, 3);
    EXPECT_EQ(Options().N, 5);
    const std::string log = MainLogText();
    EXPECT_NE(log.find("\tSetting AUTO GOPSize: M=3, N/M=4 for PAL/FILM"), std::string::npos);
    EXPECT_NE(log.find("\tSetting AUTO GOPSize: M=3, N/M=5 for NTSC"), std::string::npos);
}

// A 23.976 fps asset flagged for pulldown is written in the 2.70 layout. MakeECL clears
// vob.Pulldown in the model itself, and the list holds frame_rate_idx=1 with a height of 480.
TEST_F(MakeEclTest, FilmInTheNewestLayoutLosesItsPulldownFlag) {
    velundra::Run().CCEVersion = "2.70";
    VOB_ID_Properties& vob = *TitleSet().Vob_Id().Add();
    vob.Vob_Type = "Video";
    vob.Fps = 23.976;
    vob.Frames = 240;
    vob.Pulldown = true;
    vob.CELL_ID().Add()->Fps = 23.976;
    std::string base = Base("001");
    MakeECL(base, 1, false, false, 0);
    EXPECT_FALSE(vob.Pulldown);
    const std::string list = ReadFile(Ecls() / "CCE1.ecl");
    EXPECT_NE(list.find("\r\nframe_rate_idx=1\r\n"), std::string::npos);
    EXPECT_NE(list.find("\r\nheight=480\r\n"), std::string::npos);
}

// The first cell starts the item, so only the other two cells give chapter lines, and these follow
// encode_last=900.
TEST_F(MakeEclTest, ChapterLinesNameEveryCellAfterTheFirst) {
    ThreeAssets();
    std::string base = Base("001");
    MakeECL(base, 1, false, false, 0);
    const std::string list = ReadFile(Ecls() / "CCE1.ecl");
    EXPECT_TRUE(list.ends_with("encode_last=900\r\nchapter=250:\r\nchapter=600:\r\n"));
    CELL_ID& cells = TitleSet().Vob_Id().Item(1).CELL_ID();
    // Each cell's ChapterPoint holds the start of the next cell. Cell 1 gets 250 and cell 2 gets
    // 600, and the last cell, with no cell after it, gets 0.
    EXPECT_EQ(cells.Item(1).ChapterPoint, 250);
    EXPECT_EQ(cells.Item(2).ChapterPoint, 600);
    EXPECT_EQ(cells.Item(3).ChapterPoint, 0);
}

TEST_F(MakeEclTest, FilmChaptersAreCountedInFilmFrames) {
    VOB_ID_Properties& vob = *TitleSet().Vob_Id().Add();
    vob.Vob_Type = "Video";
    vob.Fps = 23.976;
    vob.Frames = 500;
    for (std::int32_t start : {0, 13}) {
        vob.CELL_ID().Add()->StartFrame = start;
    }
    std::string base = Base("001");
    MakeECL(base, 1, false, false, 0);
    // 13 video frames are two pulldown groups and three frames: 8 + 2 film frames, and the
    // cell starts inside a group.
    EXPECT_TRUE(ReadFile(Ecls() / "CCE1.ecl").ends_with("chapter=10:\r\n"));
    // Because the cell starts inside a group, both the cell and its VOB get the PulldownType "
    // -3_2", leading space included.
    EXPECT_EQ(vob.CELL_ID().Item(2).PulldownType, " -3_2");
    EXPECT_EQ(vob.PulldownType, " -3_2");
}

// With PreviewVOBS on, the list opens with a "#000" line before its header. Marker lines come
// before each item: "#VTS002" then "#VOB001" for the first asset, and "#VTS002" then
// "#CELL002_002" for the cell written under base 002_002.
TEST_F(MakeEclTest, PreviewMarkersTieTheItemToItsTitleSetAndCell) {
    Options().PreviewVOBS = 1;
    Options().ECL_Assets = 3;
    ThreeAssets();
    WriteThreeAssets();
    const std::string list = ReadFile(Ecls() / "CCE1.ecl");
    EXPECT_TRUE(list.starts_with("#000\r\n; CCE SP -- Encoder Control List\r\n\r\n#VTS002\r\n#VOB001\r\n[item]\r\n"));
    EXPECT_NE(list.find("\r\n\r\n#VTS002\r\n#CELL002_002\r\n[item]\r\n"), std::string::npos);
}

TEST_F(MakeEclTest, ConversionRenamesTheAssetAndRetimesItsLastCell) {
    Options().Conversion = 1;
    VideoStandard = "PAL";
    ThreeAssets();
    std::string base = Base("001");
    MakeECL(base, 1, false, false, 0);
    // MakeECL rewrites base to the converted asset's name, and the list then uses that name for
    // its .avs title.
    EXPECT_EQ(base, Base("001") + ".Conversion");
    const std::string list = ReadFile(Ecls() / "CCE1.ecl");
    EXPECT_NE(list.find("title=" + platform::ToolPath(Base("001.Conversion.avs")) + "\r\n"),
              std::string::npos);
    // 900 frames at 25 become 1079 at 29.97; the NTSC output counts at 29.97 frames a second.
    EXPECT_NE(list.find("\r\nframe_rate_idx=4\r\n"), std::string::npos);
    // 900 × 29.97 / 25 = 1078.92, written as 1079; the same value becomes the last cell's
    // EndFrame.
    EXPECT_NE(list.find("\r\nencode_last=1079\r\n"), std::string::npos);
    EXPECT_EQ(TitleSet().Vob_Id().Item(1).CELL_ID().Item(3).EndFrame, 1079);
}

// ResetJobState clears the list counters and path. After MakeModel points the job at a new root,
// the first item opens a fresh CCE1.ecl there, with its own header.
TEST_F(MakeEclTest, ASecondJobStartsNewListsInsteadOfAppendingToTheFirst) {
    ThreeAssets();
    WriteThreeAssets();
    ResetJobState();
    EXPECT_EQ(velundra::Run().CCEBatch, 0);
    EXPECT_EQ(velundra::Run().CCEInstance, 0);
    EXPECT_EQ(velundra::Run().CCEBatchPath, "");
    EXPECT_EQ(velundra::Run().VideoCount, 0);

    const fs::path secondRoot = dir / "second";
    fs::create_directories(secondRoot);
    MakeModel(secondRoot);
    ThreeAssets();
    std::string base = Base("001");
    MakeECL(base, 1, false, false, 0);
    // ECLs sits directly under the new root, as it sits under work for the first job.
    EXPECT_EQ(velundra::Run().CCEBatchPath, (secondRoot / "ECLs" / "CCE1.ecl").string());
    const std::string list = ReadFile(secondRoot / "ECLs" / "CCE1.ecl");
    EXPECT_TRUE(list.starts_with("; CCE SP -- Encoder Control List\r\n"));
}

}  // namespace
}  // namespace velundra::testing
