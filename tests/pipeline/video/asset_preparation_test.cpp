// The per-title asset preparation over a hand-made title set: what it decides per asset,
// what it records in the model, what it keeps in NEW_M2V and which stages it calls.
#include "pipeline/video/asset_preparation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/bits.h"
#include "core/job_state.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/job_reset.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/demux/demux_test_support.h"
#include "pipeline/video/encode_assets.h"

namespace velundra {
namespace {

using testing::FilesIn;
using testing::WriteFile;
using Lines = std::vector<std::string>;

class AssetPreparationTest : public testing::DemuxTest {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        // The run sees PAL and a threshold of 100; in the cases below, 100 frames stay a copy and
        // 101 frames are encoded.
        VideoStandard = "PAL";
        Options().Default_Encode = 100;
        // Each stage is replaced by a lambda that only records a call line in `calls`, with paths
        // made relative to the title folder, so tests compare the order and arguments of stage
        // calls without running any tool.
        stages.audioCheck = [this] { calls.push_back("AudioCheck"); };
        stages.indexCell = [this](const std::string& stream, const std::string& name) {
            calls.push_back("Index " + Rel(stream) + " " + name);
        };
        stages.processVideo = [this](const std::string& d2v, const std::string& vvv,
                                     std::int16_t cell, bool still) {
            calls.push_back("ProcessVideo " + Rel(d2v) + " " + vvv + " " + std::to_string(cell) +
                            (still ? " still" : ""));
            // The stage reports the fixture's `frames` and `fps` as they are at call time, so a
            // test picks the frame count that the threshold sees by setting `frames` before the
            // run.
            return AssetStages::Video{frames, fps};
        };
        stages.makeEcl = [this](const std::string& base, std::int16_t vob, bool still,
                                std::int16_t cell) {
            calls.push_back("MakeECL " + Rel(base) + " " + std::to_string(vob) + " " +
                            std::to_string(cell) + (still ? " still" : ""));
        };
        stages.updateMpv = [this](const std::string& source, const std::string& target,
                                  const std::string& name, std::int16_t index) {
            calls.push_back("UpdateMPV " + Rel(source) + " " + Rel(target) + " " + name + " " +
                            std::to_string(index));
        };
        stages.scanAudio = [this](const std::string& folder, const std::string& vvv,
                                  std::int16_t cell) {
            calls.push_back("Audio " + Rel(folder) + " " + vvv + " " + std::to_string(cell));
        };
        stages.softEncoder = [this] { calls.push_back("SoftEncoder"); };
    }
    void TearDown() override {
        // RejigFlag and VideoStandard are globals that tests here set; they are cleared before the
        // base teardown so the next test starts without them.
        RejigFlag = false;
        VideoStandard.clear();
        DemuxTest::TearDown();
    }
    // A path relative to the title folder.
    std::string Rel(const std::string& path) const {
        // lexically_relative works on the strings alone; for example, TitleFolder +
        // "/DEMUXED_CELLID/001_001.M2V" becomes "DEMUXED_CELLID/001_001.M2V".
        return std::filesystem::path(path).lexically_relative(TitleFolder).generic_string();
    }
    // One VOB id of this type with `cells` cells, each with its demuxed stream.
    VOB_ID_Properties& Vob(const std::string& type, int cells) {
        // Only the first call makes title set 0 with one video entry; later calls add to the same
        // Item(1).
        if (DiscVTS().Count() == 0) {
            MadeTitleSet(0, 0, "").Video().Add();
        }
        VTS_Properties& titleSet = DiscVTS().Item(1);
        // A VOB id is added to the title set, and a matching VobId is added under video item 1, so
        // both lists stay at the same count; the cell loop below uses that count as the index into
        // the video list.
        VOB_ID_Properties& vob = *titleSet.Vob_Id().Add();
        titleSet.Video().Item(1).VobId().Add();
        vob.Vob_Type = type;
        // The name comes from the VOB id count, so the first call gives "001" and the second
        // "002".
        const std::string vvv = CreateVOBName(static_cast<std::int16_t>(titleSet.Vob_Id().Count()));
        // The whole stream is 10 bytes, which is the cFileSize the tests expect.
        WriteFile(Demuxed() / (vvv + ".m2v"), "0123456789");
        for (int c = 1; c <= cells; ++c) {
            // In a "Combo", cell 1 is moving video and every later cell is a "STILL"; any other
            // type gives each cell the VOB id's own type.
            vob.CELL_ID().Add()->VobType = type == "Combo" ? (c == 1 ? "Video" : "STILL") : type;
            titleSet.Video().Item(1).VobId().Item(titleSet.Vob_Id().Count()).CellId().Add();
            // Each cell stream is 5 bytes, named like 001_002.M2V in DEMUXED_CELLID.
            WriteFile(DemuxedCells() / (vvv + "_" + CreateVOBName(static_cast<std::int16_t>(c)) + ".M2V"),
                      "01234");
        }
        return vob;
    }

    AssetStages stages;
    Lines calls;
    std::int32_t frames{101};
    double fps{25};
};

// The threshold rule of a whole "Video" VOB id, and the plan it records.
TEST_F(AssetPreparationTest, AVideoVobIdIsEncodedAboveTheThresholdOrInAConversion) {
    // Per case: the frames the stage reports, the No_ReEncode and Conversion options, whether the
    // VOB id is encoded, and the planned output name.
    struct Case {
        std::int32_t frames;
        std::int16_t noReEncode, conversion;
        bool encoded;
        const char* output;
    };
    const Case cases[] = {
        {100, 0, 0, false, ""},
        {101, 0, 0, true, "001.mpv"},
        {101, 1, 0, false, ""},
        {50, 1, 1, true, "001.Conversion.mpv"},
        // Values only an edited registry holds convert nothing: the plan names what the
        // encoders write for them.
        {101, 0, 2, true, "001.mpv"},
        {101, 0, -1, true, "001.mpv"},
        {50, 1, 2, false, ""},
    };
    for (const Case& c : cases) {
        // The pointer difference gives the case's index, so a failure names the row.
        SCOPED_TRACE(static_cast<int>(&c - cases));
        // Each case starts from a fresh job state and an emptied, recreated NEW_M2V, so the files
        // kept there and the calls recorded belong to this case alone.
        ResetJobState();
        std::filesystem::remove_all(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::NewM2v));
        workdir::CreateTitleFolders(TitleFolder);
        calls.clear();
        frames = c.frames;
        Options().No_ReEncode = c.noReEncode;
        Options().Conversion = c.conversion;
        VOB_ID_Properties& vob = Vob("Video", 1);

        NewDVD2AVIProc(stages);

        EXPECT_EQ(vob.CCE_Encoded, c.encoded);
        EXPECT_EQ(vob.Frames, c.frames);
        EXPECT_EQ(vob.cFileSize, Currency::FromInteger(10));
        // A whole VOB id is processed with cell 0, and its audio is scanned in DEMUXED rather than
        // DEMUXED_CELLID.
        const Lines common = {"AudioCheck", "ProcessVideo FRAMESERVING/001.d2v 001 0",
                              "Audio DEMUXED 001 0"};
        if (c.encoded) {
            EXPECT_EQ(vob.CCE_AVS, TitleFolder + "/FRAMESERVING/" + c.output);
            // The name is tied to ConversionSuffix(); by the rows above, only Conversion 1 yields
            // ".Conversion", while 2 and -1 give plain "001.mpv".
            EXPECT_EQ(c.output, "001" + ConversionSuffix() + ".mpv");
            EXPECT_EQ(vob.CCE_ECL, TitleFolder + "/FRAMESERVING/001.ecl");
            EXPECT_EQ(vob.QuencAVS, TitleFolder + "/FRAMESERVING/001.avs");
            Lines expected = common;
            // MakeECL gets base FRAMESERVING/001, VOB id 1 and cell 0.
            expected.push_back("MakeECL FRAMESERVING/001 1 0");
            EXPECT_EQ(calls, expected);
            // An encoded asset leaves NEW_M2V empty; a copied one leaves exactly 001.m2v there.
            EXPECT_TRUE(FilesIn(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::NewM2v)).empty());
        } else {
            EXPECT_EQ(calls, common);
            EXPECT_EQ(FilesIn(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::NewM2v)),
                      std::set<std::string>{"001.m2v"});
            EXPECT_TRUE(MainLogHas("\tUnder threshold or No encoding option selected - original copied"));
        }
    }
}

TEST_F(AssetPreparationTest, RejigAssetsGetTheirStreamsAndNoList) {
    // With RejigFlag on, assets point at their demuxed streams through Rejig_File_Path instead of
    // getting an encode plan.
    RejigFlag = true;
    VOB_ID_Properties& video = Vob("Video", 1);
    VOB_ID_Properties& combo = Vob("Combo", 2);
    // EncodeStills is set after the assets are built; only its value during NewDVD2AVIProc is
    // checked here.
    Options().EncodeStills = 1;

    NewDVD2AVIProc(stages);

    EXPECT_TRUE(video.Rejig_Encoded);
    EXPECT_FALSE(video.CCE_Encoded);
    EXPECT_EQ(video.Rejig_File_Path, TitleFolder + "/DEMUXED/001");
    EXPECT_TRUE(video.QuencAVS.empty());
    EXPECT_EQ(combo.CELL_ID().Item(2).Rejig_File_Path, TitleFolder + "/DEMUXED_CELLID/002_002.M2V");
    // Three assets exist here: the whole video VOB id and the two combo cells.
    EXPECT_EQ(velundra::Run().VideoCount, 3);
    for (const std::string& call : calls) {
        // rfind with position 0 is a prefix test; no call may start with MakeECL.
        EXPECT_NE(call.rfind("MakeECL", 0), 0u) << call;
    }
}

// The cells of a "Combo" VOB id: the moving cell by the threshold, the still by EncodeStills;
// the still's audio is scanned (only a "StillMenu" cell has none), a dummy cell is passed by.
TEST_F(AssetPreparationTest, ComboCellsAndStillVobIds) {
    Options().EncodeStills = 1;
    VOB_ID_Properties& combo = Vob("Combo", 3);
    // Cell 3 is still processed as a still, but no Audio call is made for it.
    combo.CELL_ID().Item(3).VobType = "StillMenu";
    // Cell 2 of the combo gets no Index or ProcessVideo call, and no copy of it reaches NEW_M2V.
    DiscVTS().Item(1).Video().Item(1).VobId().Item(1).CellId().Item(2).DummyCell = true;
    VOB_ID_Properties& menu = Vob("StillMenu", 1);
    VOB_ID_Properties& show = Vob("SlideShow", 1);
    // The run sees EncodeStills 0, so no still is encoded and "Encoding Stills skipped" is logged.
    Options().EncodeStills = 0;
    frames = 50;  // under the threshold

    NewDVD2AVIProc(stages);

    // Cells are indexed one at a time from DEMUXED_CELLID with their cell number; the StillMenu
    // VOB id 002 gets no Audio call, while the SlideShow VOB id 003 does.
    EXPECT_EQ(calls, (Lines{"AudioCheck",
                            "Index DEMUXED_CELLID/001_001.M2V 001_001",
                            "ProcessVideo FRAMESERVING/001.d2v 001 1",
                            "Audio DEMUXED_CELLID 001 1",
                            "Index DEMUXED_CELLID/001_003.M2V 001_003",
                            "ProcessVideo FRAMESERVING/001.d2v 001 3 still",
                            "Index DEMUXED_CELLID/002_001.M2V 002_001",
                            "ProcessVideo FRAMESERVING/002.d2v 002 1 still",
                            "Index DEMUXED_CELLID/003_001.M2V 003_001",
                            "ProcessVideo FRAMESERVING/003.d2v 003 1 still",
                            "Audio DEMUXED_CELLID 003 1"}));
    EXPECT_EQ(combo.CELL_ID().Item(1).Frames, 50);
    // A still cell records 1 frame even though the stage reported 50; its Fps is still taken from
    // the stage.
    EXPECT_EQ(combo.CELL_ID().Item(3).Frames, 1);
    EXPECT_EQ(combo.CELL_ID().Item(3).Fps, 25);
    EXPECT_EQ(combo.cFileSize, Currency::FromInteger(10));  // the dummy's stream not counted
    EXPECT_FALSE(menu.CELL_ID().Item(1).CCE_Encoded);
    EXPECT_FALSE(show.CELL_ID().Item(1).CCE_Encoded);
    // Combo cells are copied with a lower-case .m2v, while still VOB ids keep their .M2V name.
    EXPECT_EQ(FilesIn(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::NewM2v)),
              (std::set<std::string>{"001_001.m2v", "001_003.m2v", "002_001.M2V", "003_001.M2V"}));
    EXPECT_TRUE(MainLogHas("\tEncoding Stills skipped"));
}

TEST_F(AssetPreparationTest, StillsAreEncodedWhenAskedFor) {
    // With EncodeStills 1, stills are encoded even at 50 frames, while the moving cell still falls
    // under the threshold.
    Options().EncodeStills = 1;
    VOB_ID_Properties& combo = Vob("Combo", 2);
    VOB_ID_Properties& show = Vob("SlideShow", 1);
    frames = 50;

    NewDVD2AVIProc(stages);

    EXPECT_FALSE(combo.CELL_ID().Item(1).CCE_Encoded);  // moving, under the threshold
    EXPECT_TRUE(combo.CELL_ID().Item(2).CCE_Encoded);
    // A cell's script is named after its VOB id and cell, as in 001_002.avs.
    EXPECT_EQ(combo.CELL_ID().Item(2).QuencAVS, TitleFolder + "/FRAMESERVING/001_002.avs");
    EXPECT_TRUE(show.CELL_ID().Item(1).CCE_Encoded);
    // MakeECL for a still cell: base 001_002, VOB id 1, cell 2, marked still.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "MakeECL FRAMESERVING/001_002 1 2 still"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "MakeECL FRAMESERVING/002_001 2 1 still"), calls.end());
}

// A restart past the stage: no index runs and no copies, but the plan and lists again; the
// pulldown pass instead of a copy; a target already there is left alone.
TEST_F(AssetPreparationTest, KeptStreamsAndRestarts) {
    Vob("Video", 1);
    Vob("Combo", 1);
    frames = 10;
    // With ProcessAssets 1, the 10-frame video goes through UpdateMPV into NEW_M2V, with the
    // current title set index, instead of being copied.
    Options().ProcessAssets = 1;
    // A Soft.bat planted beforehand must be gone after the run, which ends with SoftEncoder when
    // AudioChannels is "YES".
    WriteFile(DemuxedCells().parent_path() / "FRAMESERVING" / "Soft.bat", "x");
    velundra::Run().AudioChannels = "YES";
    NewDVD2AVIProc(stages);
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "UpdateMPV DEMUXED/001.M2V NEW_M2V/001.m2v 001.m2v " +
                            std::to_string(CurrentTitleSetIndex)),
              calls.end());
    EXPECT_EQ(calls.back(), "SoftEncoder");
    EXPECT_FALSE(std::filesystem::exists(DemuxedCells().parent_path() / "FRAMESERVING" / "Soft.bat"));

    calls.clear();
    // A recovery point is armed for the current title set and the model is rebuilt, so the second
    // run restarts with the same two assets.
    ArmRecovery(CurrentTitleSetIndex, 5);
    ResetJobState();
    Vob("Video", 1);
    Vob("Combo", 1);
    Options().ProcessAssets = 0;
    // At 200 frames the video VOB id is over the threshold, so MakeECL still appears even though
    // no Index call may run.
    frames = 200;
    NewDVD2AVIProc(stages);
    for (const std::string& call : calls) {
        EXPECT_NE(call.rfind("Index", 0), 0u) << call;
    }
    EXPECT_NE(std::find(calls.begin(), calls.end(), "MakeECL FRAMESERVING/001 1 0"), calls.end());
    DisarmRecovery();
}

}  // namespace
}  // namespace velundra
