// The confirmation after the encoder runs: the repair list of the CCE lists, the repair
// runs of the encoders that walk the plan, and the fall-back to the source streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "pipeline/video/encode_finish_support.h"
#include "pipeline/video/encoder_dispatch.h"
#include "pipeline/video/encoding_confirmation.h"
#include "platform/process_runner.h"

namespace velundra {
namespace {

using testing::ReadFile;
using testing::ReadLines;
using testing::ScopedEnv;
using testing::WriteFile;
namespace fs = std::filesystem;

// SetUp gives each test an EclCCE.exe in the install folder and an ECLs folder in the work folder,
// which is where the CCE lists and Repair.ecl are read and written.
class ConfirmationTest : public testing::EncodeFinishTest {
protected:
    void SetUp() override {
        EncodeFinishTest::SetUp();
        Options().QuencPath = testing::Standin("QuEnc.exe");
        // The retry of the CCE family is launched from the install folder, as the expected run
        // line starting with "EclCCE.exe" shows.
        fs::create_symlink(testing::Standin("EclCCE.exe"), install / "EclCCE.exe");
        fs::create_directories(work / "ECLs");
    }
    std::string Ecls() const { return (work / "ECLs").string(); }
    // Each line is one recorded encoder run, with its arguments separated by tabs.
    std::vector<std::string> EncodeRuns() const { return ReadLines(dir / "encode_args.txt"); }
    // Cell c of a still VOB id planned for the encoder: its demuxed stream (25 frames), a
    // script reading it and the output the plan expects.
    std::string PlanCell(VOB_ID_Properties& vob, const std::string& name, int c) {
        const std::string source =
            CopyMedia("dummy_pal.m2v", Folder(workdir::TitleSub::DemuxedCellId) + "/" + name + ".m2v");
        CELL_ID_Properties& cell = vob.CELL_ID().Item(c);
        cell.VobType = vob.Vob_Type;
        // Marking the cell as encoded is what makes the confirmation look for its CCE_AVS output.
        cell.CCE_Encoded = true;
        cell.QuencAVS = Frameserving() + "/" + name + ".avs";
        WriteFile(cell.QuencAVS, "MPEG2Source(\"" + platform::ToolPath(source) + "\")\r\nAddAudio()\r\n");
        cell.CCE_AVS = Frameserving() + "/" + name + ".mpv";
        // The source path is returned so a test can compare a fallback copy with it byte for byte.
        return source;
    }
};

TEST_F(ConfirmationTest, NothingIsConfirmedWhenNothingWasReEncoded) {
    TitleSet(1, 1, "4 : 3");
    // Each pass has exactly one skipping condition: c=0 a temporary original, c=1 No_ReEncode, c=2
    // no encoder. Every pass must answer false.
    for (int c = 0; c < 3; ++c) {
        JobEncoder = c == 2 ? VideoEncoder::None : VideoEncoder::Quenc;
        velundra::Run().TemporaryOriginal = c == 0;
        Options().No_ReEncode = c == 1 ? 1 : 0;
        EXPECT_FALSE(ConfirmAssetEncoding(1)) << c;
    }
    // No repair list is written and nothing is logged in any of the three skipped cases.
    EXPECT_FALSE(fs::exists(work / "ECLs" / "Repair.ecl"));
    EXPECT_TRUE(view.logLines.empty());
    EXPECT_TRUE(MainLogLines().empty());
}

TEST_F(ConfirmationTest, TheRepairListHoldsTheMissingItemsOfTheCceLists) {
    JobEncoder = VideoEncoder::CCE;
    velundra::Run().CCEVersion = "2.67";
    TitleSet(1, 1, "4 : 3");
    // One CCE list entry: the script as title and the expected output as vid_file0, both in the
    // tool's path form.
    const auto item = [&](const std::string& n) {
        return "[item]\r\ntitle=" + platform::ToolPath(Frameserving() + "/" + n + ".avs") +
               "\r\nvid_file0=" + platform::ToolPath(Frameserving() + "/" + n + ".mpv") + "\r\n\r\n";
    };
    WriteFile(Ecls() + "/CCE1.ecl", "; Velundra -- Encoder Control List\r\n\r\n" + item("001") +
                                         item("002") + item("003"));
    // Item 004 has no output either, yet the expected repair list leaves it out, so entries in
    // this file are not gathered.
    WriteFile(Ecls() + "/OriginalCCE1.ecl", item("004"));
    // Outputs exist for 001 and 003 only, so 002 is the one missing entry.
    WriteFile(Frameserving() + "/001.mpv", "x");
    WriteFile(Frameserving() + "/003.mpv", "x");
    ScopedEnv fail{"STANDIN_ENCODE_FAIL", "all"};

    // The attempt number passed in is the one named in the main log and the retry log line.
    EXPECT_TRUE(ConfirmAssetEncoding(3));

    // The first list's header is kept, the line after it holds a single space, and only the
    // missing item follows.
    EXPECT_EQ(ReadFile(work / "ECLs" / "Repair.ecl"),
              "; Velundra -- Encoder Control List\r\n \r\n" + item("002"));
    EXPECT_TRUE(MainLogHas("ASSETS WERE NOT ENCODED - RECREATED ECL FILE TO RETRY RUN#3"));
    EXPECT_EQ(LogTexts().back(), "\t*Retrying Encoding - Attempt #3");
    EXPECT_EQ(EncodeRuns(), (std::vector<std::string>{
                                "EclCCE.exe\t-ecl\t" + platform::ToolPath(Ecls() + "/Repair.ecl") +
                                "\t-batch\t-nocancel\t-hideshutdown"}));
    // The Encoding flag is cleared again once the retry run returns.
    EXPECT_FALSE(velundra::Run().Encoding);

    WriteFile(Frameserving() + "/002.mpv", "x");
    // With 002 written, nothing is missing: the check answers false, deletes the empty Repair.ecl
    // and starts no new run, so the run count stays at one.
    EXPECT_FALSE(ConfirmAssetEncoding(4));
    EXPECT_FALSE(fs::exists(work / "ECLs" / "Repair.ecl"));
    EXPECT_TRUE(MainLogHas("Removing this ECL - nothing written to it: Repair.ecl"));
    EXPECT_EQ(EncodeRuns().size(), 1u);
}

// Once only the CCE family was confirmed: a missing encode of any other encoder went on
// unnoticed to authoring. Here QuEnc leaves one cell out once (repaired by the retry) and
// another every time (its source stream stands in).
TEST_F(ConfirmationTest, EveryEncoderIsRetriedAndFallsBackToTheSource) {
    JobEncoder = VideoEncoder::Quenc;
    VTS_Properties& titleSet = TitleSet(1, 3, "4 : 3");
    VOB_ID_Properties& stills = titleSet.Vob_Id().Item(1);
    stills.Vob_Type = "StillMenu";
    PlanCell(stills, "001_001", 1);
    const std::string lost = PlanCell(stills, "001_002", 2);
    PlanCell(stills, "001_003", 3);
    WriteFile(dir / "once.txt", "001_001.m2v\n");
    ScopedEnv once{"STANDIN_ENCODE_SKIP_ONCE", (dir / "once.txt").string()};
    ScopedEnv always{"STANDIN_ENCODE_SKIP", "001_002.m2v"};

    EnableVideoEncoding();
    std::vector<bool> answers;
    bool missing = true;
    // Up to four attempts, stopping early as soon as a check finds nothing missing; here 001_002
    // keeps every attempt answering true.
    for (std::int16_t attempt = 1; attempt <= 4 && missing; ++attempt) {
        missing = ConfirmAssetEncoding(attempt);
        answers.push_back(missing);
    }
    ASSERT_TRUE(missing);
    // After the last attempt ConfirmEncoding replaces what is still missing with its source
    // stream.
    ConfirmEncoding();

    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true}));
    // The first run encodes all three, the first retry the two missing, the others one.
    EXPECT_EQ(EncodeRuns().size(), 3u + 2u + 3u);
    // 001_001 was skipped only once, so a retry produced a real 25-frame encode.
    EXPECT_EQ(ProbeOf(Frameserving() + "/001_001.mpv").frames, 25);
    // The fallback output is a byte-for-byte copy of the demuxed source stream.
    EXPECT_EQ(ReadFile(Frameserving() + "/001_002.mpv"), ReadFile(lost));
    EXPECT_TRUE(MainLogHas("CCE ERROR - FILE 001_002 NOT ENCODED - USING ORIGINAL"));
    EXPECT_FALSE(MainLogHas("CCE ERROR - FILE 001_001 NOT ENCODED - USING ORIGINAL"));
    for (int c = 1; c <= 3; ++c) {
        // The flag stays set on every cell, the fallback cell included.
        EXPECT_TRUE(stills.CELL_ID().Item(c).CCE_Encoded) << c;
    }
}

TEST_F(ConfirmationTest, AMissingSourceIsOnlyLogged) {
    JobEncoder = VideoEncoder::CCE;
    // A nonzero ECL_Index is set so the test can see the error path reset it.
    Options().ECL_Index = 3;
    VTS_Properties& titleSet = TitleSet(2, 1, "4 : 3");
    VOB_ID_Properties& video = titleSet.Vob_Id().Item(1);
    video.Vob_Type = "Video";
    video.CCE_Encoded = true;
    video.CCE_AVS = Frameserving() + "/001.mpv";
    VOB_ID_Properties& dummy = titleSet.Vob_Id().Item(2);
    dummy.Vob_Type = "Video";
    // A dummy VOB is left out of the missing-output log even though its output is missing too.
    dummy.Dummy = true;
    dummy.CCE_Encoded = true;
    dummy.CCE_AVS = Frameserving() + "/002.mpv";

    ConfirmEncoding();

    EXPECT_TRUE(MainLogHas("CCE ERROR - FILE 001 NOT ENCODED - USING ORIGINAL"));
    EXPECT_FALSE(MainLogHas("CCE ERROR - FILE 002 NOT ENCODED - USING ORIGINAL"));
    // No demuxed source was made for 001, so nothing is copied to its output.
    EXPECT_FALSE(fs::exists(Frameserving() + "/001.mpv"));
    EXPECT_TRUE(MainLogHas("*****CCE ERRORS - SETTING ASSETS PER ECL TO = 1*****"));
    EXPECT_EQ(Options().ECL_Index, 0);
}

}  // namespace
}  // namespace velundra
