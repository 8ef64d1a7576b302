// The video folder of the data section: the worked example as golden text, each asset kind
// on the NTSC and PAL test discs with their streams behind them, and the walk's rules.
#include <gtest/gtest.h>

#include "core/job_state.h"
#include "data_folder_support.h"
#include "platform/file_search.h"
#include "scenarist/asset_files.h"
#include "scenarist/script_names.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

using Keys = std::vector<std::string>;

// Takes the head by value, so the shared key lists below are never changed; the result is the
// head's keys followed by the tail's, which is how each asset kind's key order is built.
Keys Concat(Keys head, const Keys& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The keys every non-dummy video asset opens with, in this order; LineKeys is compared with whole
// vectors, so both order and count matter.
const Keys kHead = {"Place Holder",    "Comment",       "Name", "Resolution",   "Drop Type",
                    "Data Start Time", "Data End Time", "File", "Width",        "Height",
                    "Is Encoded",      "Encode Type",   "Size", "Aspect Ratio", "Picture Structure",
                    "GOP Size",        "GOP Structure"};
const Keys kLine21 = {"Line21 Switch1", "Line21 File1", "Line21 Switch2", "Line21 File2"};
const Keys kMotion = Concat(
    Concat(kHead, {"Bit rate", "Average Bitrate", "Minimum Bitrate", "Bitrate Type", "Icon Time"}),
    kLine21);
// Differs from kMotion only in placing Bit rate after Average Bitrate and Minimum Bitrate.
const Keys kComboMotion = Concat(
    Concat(kHead, {"Average Bitrate", "Minimum Bitrate", "Bit rate", "Bitrate Type", "Icon Time"}),
    kLine21);
const Keys kComboStill = Concat(kHead, {"Average Bitrate", "Minimum Bitrate", "Bit rate"});
const Keys kStill = Concat(kHead, {"Bit rate", "Average Bitrate", "Minimum Bitrate"});
const Keys kDummy = {"Place Holder",
                     "Comment",
                     "Name",
                     "File",
                     "Aspect Ratio",
                     "Resolution",
                     "Drop Type",
                     "Data Start Time",
                     "Data End Time",
                     "Width",
                     "Height",
                     "Is Encoded",
                     "Encode Type",
                     "Size",
                     "Picture Structure",
                     "GOP Size",
                     "GOP Structure",
                     "Bit rate",
                     "Average Bitrate",
                     "Minimum Bitrate"};

class VideoDataTest : public DataFolderTest {};

TEST_F(VideoDataTest, TheWorkedExampleStillIsWrittenAsGiven) {
    // The two flagged VOB IDs yield no assets of their own, so only VOB ID 3's two cells are
    // listed before the dummies.
    VTS_Properties& vmg =
        AddTitleSet({{"StillMenu", 1, true}, {"StillMenu", 1, true}, {"StillMenu", 2}});
    // The output folder is fixed here rather than taken from the work folder, because the asset is
    // compared byte for byte with the golden text.
    vmg.OutputDir = "D:\\Work\\D_VIDEO_TS";
    Video_Properties& video = vmg.Video().Item(1);
    video.Size = "720 x 576";
    video.Mpeg_Type = "MPEG 2";
    video.Display_Mode = "4 : 3";
    Target("PAL");

    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();
    EXPECT_EQ(Names(Assets(check, "Video Assets")),
              (Keys{"VID_003_001", "VID_003_002", "VID_Dummy", "Title_Dummy"}));
    const ScriptNode* asset = Asset(check, "VID_003_002");
    ASSERT_NE(asset, nullptr);
    // NodeBytes covers the asset's whole block, including tabs and CR LF endings.
    EXPECT_EQ(check.NodeBytes(*asset), ReadFile(GoldenFile("still_asset_worked_example.txt")));
}

// One type of each kind per title set: VOB ID 1 "Video", 2 "Combo" (a motion cell, then
// stills), 3 "StillMenu", any further "SlideShow".
void TypeEveryVob(ModelBuilder& model) {
    // Types are chosen by position, so a title set with three or more VOB IDs gets a Video, a
    // Combo and a StillMenu.
    for (std::int16_t v = 1; v <= model.TitleSetCount(); ++v) {
        for (std::int16_t o = 1; o <= model.TitleSet(v).Vob_Id().Count(); ++o) {
            const char* type = o == 1   ? "Video"
                               : o == 2 ? "Combo"
                               : o == 3 ? "StillMenu"
                                        : "SlideShow";
            // Only the Combo gets the cell type list "Video", "STILL".
            model.VobType(v, o, type, o == 2 ? Keys{"Video", "STILL"} : Keys{});
        }
    }
}

class VideoAssetsOnDiscs : public VideoDataTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(VideoAssetsOnDiscs, EachKindHasItsLinesInItsOrderAndNamesItsStream) {
    ModelBuilder model(GetParam(), work);
    TypeEveryVob(model);
    // Each asset's File is later checked to exist as a regular file, so the builder fills scene
    // times and video streams before the write.
    model.SceneTimes().VideoStreams();
    const bool ntsc = model.Standard() == "NTSC";
    Target(model.Standard());
    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();
    // The manifest supplies the expected Width of each title set's menu video.
    const KeyValues manifest = TestDisc(GetParam()).Manifest();

    // Counts of assets seen by kind: 0 whole Video VOB ID, 1 Combo motion cell, 2 Combo still
    // cell, 3 any other cell.
    int kinds[4] = {};
    for (std::int16_t v = 1; v <= model.TitleSetCount(); ++v) {
        const Video_Properties& video = model.TitleSet(v).Video().Item(1);
        // Keys in the manifest: title set 1 is "vmg", and title set 3, for example, is "vts[2]".
        const std::string prefix =
            v == 1 ? std::string("vmg") : "vts[" + std::to_string(v - 1) + "]";
        for (std::int16_t o = 1; o <= model.TitleSet(v).Vob_Id().Count(); ++o) {
            VOB_ID_Properties& vob = model.Vob(v, o);
            const std::int16_t cells = static_cast<std::int16_t>(vob.CELL_ID().Count());
            // A Video VOB ID is one asset named for the VOB, so the loop runs once; every other
            // kind gives one asset per cell.
            for (std::int16_t c = 1; c <= (vob.Vob_Type == "Video" ? 1 : cells); ++c) {
                const bool whole = vob.Vob_Type == "Video";
                const std::string name = whole ? VideoAssetName(v, o) : CellAssetName(v, o, c);
                SCOPED_TRACE(name);
                const ScriptNode* asset = Asset(check, name);
                ASSERT_NE(asset, nullptr);
                const bool motion = whole || vob.CELL_ID().Item(c).VobType == "Video";
                const bool combo = vob.Vob_Type == "Combo";
                // For example, a Combo cell typed "Video" is kind 1, a Combo still is kind 2, and
                // a StillMenu cell is kind 3.
                const int kind = whole ? 0 : combo ? (motion ? 1 : 2) : 3;
                ++kinds[kind];
                const Keys* expected[] = {&kMotion, &kComboMotion, &kComboStill, &kStill};
                EXPECT_EQ(LineKeys(*asset), *expected[kind]);
                // A cell typed "Video" outside a Combo is motion for its keys and times, but it is
                // still written as "Encoded Still".
                EXPECT_EQ(asset->value, motion && (whole || combo) ? "Video" : "Encoded Still");

                EXPECT_EQ(asset->Get("Resolution"), model.Standard());
                // NTSC times use ':' before the frame count and PAL times use ';'.
                EXPECT_EQ(asset->Get("Data Start Time"), ntsc ? "00:00:00:00" : "00:00:00;00");
                EXPECT_EQ(asset->Get("Height"), ntsc ? "480" : "576");
                EXPECT_EQ(asset->Get("Size"), ntsc ? "720 x 480" : "720 x 576");
                EXPECT_EQ(asset->Get("Width"), manifest.Get(prefix + ".menu.video.width"));
                EXPECT_EQ(asset->Get("Encode Type"), "MPEG 2");
                EXPECT_EQ(asset->Get("Aspect Ratio"), video.Display_Mode);
                // A whole-VOB asset takes its end time from the VOB's last cell; a cell asset
                // takes it from its own cell.
                const std::int16_t last = whole ? cells : c;
                if (motion) {
                    EXPECT_EQ(asset->Get("Drop Type"), ntsc ? "Drop frame" : "Non-drop frame");
                    EXPECT_EQ(asset->Get("Data End Time"), model.Cell(v, o, last).Data_End_Time);
                    EXPECT_EQ(asset->Get("Bit rate"), "9800000");
                    EXPECT_EQ(asset->Get("Icon Time"), ntsc ? "00:00:00:00" : "00:00:00;00");
                } else {
                    EXPECT_EQ(asset->Get("Drop Type"), "Non-drop frame");
                    // A still ends one frame short of ten seconds: frame 29 at 30 frames per
                    // second, frame 24 at 25.
                    EXPECT_EQ(asset->Get("Data End Time"), ntsc ? "00:00:09:29" : "00:00:09;24");
                    EXPECT_EQ(asset->Get("Bit rate"), "4587200");
                }
                const std::filesystem::path file = NativePath(asset->Get("File"));
                EXPECT_EQ(file, whole ? VideoStreamFile(model.TitleSet(v).OutputDir, o)
                                      : CellStreamFile(model.TitleSet(v).OutputDir, o, c));
                EXPECT_TRUE(std::filesystem::is_regular_file(file));
            }
        }
        // Each title set in the walk also declares a dummy with its own key order, whose file is
        // found among the tool files.
        const ScriptNode* dummy = Asset(check, TitleSetDummyName(v));
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(LineKeys(*dummy), kDummy);
        EXPECT_TRUE(ToolFileExists(dummy->Get("File")));
    }
    EXPECT_GT(kinds[0], 0);
    EXPECT_GT(kinds[1], 0);
    EXPECT_GT(kinds[3], 0);
    if (GetParam() == "ntsc") {
        // Kind 2 needs a Combo with a second cell, which only the NTSC disc provides.
        EXPECT_GT(kinds[2], 0);  // the PAL disc has no menu VOB ID of two cells
    }
    const ScriptNode* title = Asset(check, "Title_Dummy");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(NativePath(title->Get("File")), work / "Title_Dummy.m2v");
    // Title_Dummy closes the asset list and is read from the work folder.
    EXPECT_EQ(Names(Assets(check, "Video Assets")).back(), "Title_Dummy");
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, VideoAssetsOnDiscs, ::testing::Values("ntsc", "pal"));

TEST_F(VideoDataTest, AConvertedRunWritesTheTargetsEndTime) {
    // A PAL disc converted to NTSC: the end time in the target's form.
    AddTitleSet({{"Video", 2}});
    // PAL form in; only the separator is expected to change, so 12;12 becomes 12:12.
    DiscVTS().Item(1).Vob_Id().Item(1).CELL_ID().Item(2).Data_End_Time = "00:00:12;12";
    Options().Conversion = 1;
    Target("NTSC");
    const ScriptCheck check = WriteDataFolder();
    const ScriptNode* asset = Asset(check, "VID_001");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->Get("Data End Time"), "00:00:12:12");
}

// Title sets 3 to 5 are walked, and their assets are named by the title set number minus one; the
// dummies of title sets 1 to 4, VID_Dummy and Title_Dummy are declared all the same.
TEST_F(VideoDataTest, TheWalkTakesTheBatchButDeclaresEveryDummy) {
    AddTitleSet({{"Video", 1}});
    AddTitleSet({{"Video", 1}});
    // The flagged second VOB ID is skipped; the Combo's cells and the whole third VOB ID become
    // the first three assets.
    AddTitleSet({{"Combo", 2}, {"StillMenu", 2, true}, {"Video", 1}});
    AddTitleSet({{"SlideShow", 2}});
    AddTitleSet({});
    Target("PAL");
    BatchFirstTitleSet = 3;
    BatchLastTitleSet = 5;
    DiscVTS().Item(3).Vob_Id().Item(1).CELL_ID().Item(1).VobType = "Video";
    // Title set 4's cell typed "Video" still makes a still asset, as its VOB ID is a SlideShow.
    DiscVTS().Item(4).Vob_Id().Item(1).CELL_ID().Item(1).VobType = "Video";  // not a combo

    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();
    const std::vector<const ScriptNode*> assets = Assets(check, "Video Assets");
    EXPECT_EQ(Names(assets), (Keys{"VTS_2_001_001", "VTS_2_001_002", "VTS_2_003", "VTS_3_001_001",
                                   "VTS_3_001_002", "VID_Dummy", "VTS1_Dummy", "VTS2_Dummy",
                                   "VTS3_Dummy", "VTS4_Dummy", "Title_Dummy"}));
    EXPECT_EQ(assets[0]->value, "Video");
    EXPECT_EQ(assets[1]->value, "Encoded Still");
    EXPECT_EQ(LineKeys(*assets[3]),
              kStill);  // a slide show's cells are stills, whatever their type
    const std::string log = MainLogText();
    // The log lists title set 3's VOB ID 1 with both cells, then VOB ID 3 with no cell lines.
    EXPECT_NE(log.find("\tVTS=3, Vob=1\r\n\t\tCellId=1\r\n\t\tCellId=2\r\n\tVTS=3, Vob=3\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Vob=2"), std::string::npos);  // the dummy VOB ID
    EXPECT_EQ(log.find("VTS=1,"), std::string::npos);
    // Title set 4's slide show VOB ID is logged without cell lines below it.
    EXPECT_EQ(log.find("\tVTS=4, Vob=1\r\n\t\tCellId"), std::string::npos);
}

TEST_F(VideoDataTest, AKeptSourceRunMakesPlaceHoldersOfAllButTheDummies) {
    AddTitleSet({{"Video", 1}, {"StillMenu", 1}});
    Target("NTSC");
    // In this mode, every asset whose name does not end in "Dummy" is written as a place holder.
    velundra::Run().SpecialTestMode = true;
    const ScriptCheck check = WriteDataFolder();
    for (const ScriptNode* asset : Assets(check, "Video Assets")) {
        SCOPED_TRACE(asset->Get("Name"));
        const bool dummy = asset->Get("Name").ends_with("Dummy");
        EXPECT_EQ(asset->Get("Place Holder"), dummy ? "No" : "Yes");
    }
}

TEST_F(VideoDataTest, LineTwentyOneFollowsTheSwitchesAndRejigOnNtsc) {
    struct Case {
        std::string standard;
        bool rejig, switch1, switch2;
        Keys lines;  // Switch1, File1, Switch2, File2
    };
    const std::string caption = (std::filesystem::path("/cc") / "001.scc").string();
    // With rejig on NTSC, both switches read Yes even when they are off, yet no file is named; on
    // PAL, rejig has no effect, and File1 is named only when switch 1 is on.
    const std::vector<Case> cases = {
        {"NTSC", true, false, false, {"Yes", "", "Yes", ""}},
        {"PAL", true, false, false, {"No", "", "No", ""}},
        {"NTSC", false, false, false, {"No", "", "No", ""}},
        {"PAL", false, true, false, {"Yes", "Z:\\cc\\001.scc", "No", ""}},
        {"NTSC", false, false, true, {"No", "", "Yes", ""}},
    };
    AddTitleSet({{"Video", 1}});
    DiscVTS().Item(1).Vob_Id().Item(1).Line_21_FilePath_1 = caption;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.standard + (c.rejig ? " rejig" : "") + (c.switch1 ? " 1" : "") +
                     (c.switch2 ? " 2" : ""));
        Target(c.standard);
        RejigFlag = c.rejig;
        DiscVTS().Item(1).Video().Item(1).Line_21_Switch_1 = c.switch1;
        DiscVTS().Item(1).Video().Item(1).Line_21_Switch_2 = c.switch2;
        const ScriptCheck check = WriteDataFolder();
        const ScriptNode* asset = Asset(check, "VID_001");
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ((Keys{asset->Get("Line21 Switch1"), asset->Get("Line21 File1"),
                        asset->Get("Line21 Switch2"), asset->Get("Line21 File2")}),
                  c.lines);
    }
    // RejigFlag is shared state, so it is reset to keep later tests from seeing it.
    RejigFlag = false;
}

TEST_F(VideoDataTest, TheDummyStillsAspectAndFileFollowTheTitleSet) {
    // Pan-scan is kept on 4 : 3 and dropped on 16 : 9; an empty mode is written as 16 : 9.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"4 : 3", "4 : 3"},   {"4 : 3 (Pan-scan)", "4 : 3 (Pan-scan)"},
        {"16 : 9", "16 : 9"}, {"16 : 9 (Pan-scan)", "16 : 9"},
        {"", "16 : 9"},
    };
    for (const auto& [mode, aspect] : cases) {
        AddTitleSet({}).Video().Item(1).Display_Mode = mode;
    }
    // Title set 5 has no menu video attributes, so its dummy matches Title_Dummy below: 4 : 3
    // (Pan-scan), the shared file and NTSC times.
    VTS_Properties& bare = *DiscVTS().Add(0, "", "", "");  // no menu video attributes
    bare.OutputDir = (work / "D_VTS_05_0").string();
    for (std::int16_t v = 1; v <= 5; ++v) {
        DiscVTS().Item(v).OutputDir = (work / ("D_" + std::to_string(v))).string();
    }
    // The dummy paths are checked under the work folder; the working directory is cleared at the
    // end so it does not carry into other tests.
    WorkingDirectory = work.string();
    Target("NTSC");
    const ScriptCheck check = WriteDataFolder();
    ASSERT_TRUE(check.Ok()) << check.Report();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto v = static_cast<std::int16_t>(i + 1);
        SCOPED_TRACE(cases[i].first);
        const ScriptNode* dummy = Asset(check, TitleSetDummyName(v));
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(dummy->Get("Aspect Ratio"), cases[i].second);
        EXPECT_EQ(NativePath(dummy->Get("File")),
                  work / ("D_" + std::to_string(v)) / "NEW_M2V" / "Dummy.m2v");
    }
    for (const char* name : {"VTS5_Dummy", "Title_Dummy"}) {
        const ScriptNode* dummy = Asset(check, name);
        ASSERT_NE(dummy, nullptr);
        EXPECT_EQ(dummy->Get("Aspect Ratio"), "4 : 3 (Pan-scan)");
        EXPECT_EQ(NativePath(dummy->Get("File")), work / "Title_Dummy.m2v");
        EXPECT_EQ(dummy->Get("Data End Time"), "00:00:09:29");
        EXPECT_EQ(dummy->Get("Height"), "480");
    }
    WorkingDirectory.clear();
}

TEST_F(VideoDataTest, AVideoVobWithoutCellsEndsTheProgramWithTheLinesSoFar) {
    // The StillMenu VOB ID comes first so that its cell asset is written before the empty Video
    // VOB ID is reached.
    AddTitleSet({{"StillMenu", 1}, {"Video", 0}});
    Target("PAL");
    const auto file = dir / "broken.SCP";
    {
        // The ScriptFile is closed at the end of this scope, before the file is read back.
        ScriptFile script(file);
        EXPECT_THROW(GenerateVideoData(script), ProgramEnded);
    }
    // Ending the program also records an error in the view; the text keeps VID_001_001 but nothing
    // of VID_002.
    EXPECT_FALSE(view.errors.empty());
    const std::string text = ReadFile(file);
    EXPECT_NE(text.find("Name=VID_001_001"), std::string::npos);
    EXPECT_EQ(text.find("VID_002"), std::string::npos);
}

}  // namespace
}  // namespace velundra::testing
