#include "job/recovery_log.h"

#include <functional>

#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

using testing::PipelineTest;

using RecoveryLogTest = PipelineTest;

TEST_F(RecoveryLogTest, GateAnswersOnlyForARestartAndUpToTheChosenStage) {
    struct Case {
        bool recover;
        std::int16_t recoveryVts, recoveryModule, index, stage;
        bool skipped;
    };
    const Case cases[] = {
        // Without Recover nothing is skipped, whatever the other fields hold.
        {false, 3, 4, 1, 0, false},
        {false, 3, 4, 3, 0, false},
        {false, 0, 0, 0, 0, false},
        // RecoveryVTS 3, RecoveryModule 4: an earlier title set is done whole ...
        {true, 3, 4, 2, 0, true},
        {true, 3, 4, 2, 6, true},
        // ... the chosen one up to and including its stage ...
        {true, 3, 4, 3, 0, true},
        {true, 3, 4, 3, 4, true},
        {true, 3, 4, 3, 5, false},
        {true, 3, 4, 3, 6, false},
        // ... and a later one not at all.
        {true, 3, 4, 4, 0, false},
        // The video manager's "DEMUXED VOB ID": only its demux and renaming.
        {true, 1, 0, 1, 0, true},
        {true, 1, 0, 1, 1, false},
        {true, 1, 0, 2, 0, false},
        // "VTS12 - MPV ENCODED": title set 12 is index 13; the encoding gate after the loop.
        {true, 13, 6, 13, 6, true},
        {true, 13, 6, 12, 6, true},
        {true, 13, 6, 14, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "recover " << c.recover << " vts " << c.recoveryVts << " module "
                     << c.recoveryModule << " index " << c.index << " stage " << c.stage);
        velundra::Run().Recover = c.recover;
        velundra::Run().RecoveryVTS = c.recoveryVts;
        velundra::Run().RecoveryModule = c.recoveryModule;
        CurrentTitleSetIndex = c.index;
        EXPECT_EQ(StageAlreadyDone(c.stage), c.skipped);
    }
}

TEST_F(RecoveryLogTest, StagesAndTagsMapBothWays) {
    const std::vector<std::string> tags = {"DEMUXED VOB ID", "VOBSUB",          "VSCONV",
                                           "DVD2AVI",        "DEMUXED CELL ID", "PROCESSASSETS",
                                           "MPV ENCODED",    "WRITTEN BACK"};
    for (std::int16_t s = 0; s <= kLastStage; ++s) {
        EXPECT_EQ(StageTag(s), tags[static_cast<std::size_t>(s)]);
        EXPECT_EQ(StageOfTag(tags[static_cast<std::size_t>(s)]), s);
    }
    EXPECT_EQ(StageTag(8), "");
    EXPECT_EQ(StageTag(-1), "");
    // Tags are matched exactly; no tag reads as a header, separator or marker line.
    EXPECT_EQ(StageOfTag("vobsub"), std::nullopt);
    EXPECT_EQ(StageOfTag("VTS1"), std::nullopt);
    for (const std::string& tag : tags) {
        EXPECT_FALSE(tag.starts_with("#") || tag.starts_with("-") || tag.starts_with("VTS") ||
                     tag.starts_with("VID"))
            << tag;
    }
}

TEST_F(RecoveryLogTest, HeaderMarkersAndTagsAreWrittenAsBareLines) {
    WriteRecoveryHeader({"English", "/work/My Disc", "MY_DISC", true, true, "/media/dvd/VIDEO_TS"});
    WriteTitleStart(1);
    WriteStageTag(kStageDemuxVobId);
    WriteStageTag(kStageSubpictureRip);
    WriteTitleStart(13);
    WriteTitleStart(2);
    WriteStageTag(kStageProcessAssets);
    WriteStageTag(kStageEncoded);
    EXPECT_EQ(RecoveryLogText(),
              "#LANGUAGE: English\r\n"
              "#ROOT FOLDER: /work/My Disc\r\n"
              "#VOLUME NAME: MY_DISC\r\n"
              "#CONVERSION\r\n"
              "#MUXMAN\r\n"
              "#FOLDER: /media/dvd/VIDEO_TS\r\n"
              "-----\r\n"
              "VID\r\n"
              "DEMUXED VOB ID\r\n"
              "VOBSUB\r\n"
              "-----\r\n"
              "VTS12\r\n"
              "-----\r\n"
              "VTS1\r\n"
              "PROCESSASSETS\r\n"
              "MPV ENCODED\r\n");
}

// A stop may cut a stage short however its code returns: once a stop is confirmed, in the
// stage or while the disk takes its files before the line, the log takes no line, so that a
// resumed job does that stage again. The next job's log takes lines again.
TEST_F(RecoveryLogTest, OnceAStopIsConfirmedTheLogTakesNoLine) {
    WriteRecoveryHeader({"English", "/w", "DISC", false, true, "/s"});
    WriteTitleStart(2);
    const std::string before = RecoveryLogText();
    struct Case {
        const char* name;
        std::function<void()> stop;  // before the stage's line, or while its files are flushed
    };
    const Case cases[] = {
        {"stopped in the stage", [] { StopFlag = true; }},
        {"stopped while the files are flushed",
         [this] { view.onEvents = [] { StopFlag = true; }; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StopFlag = false;
        view.onEvents = nullptr;
        c.stop();
        WriteStageTag(kStageProcessAssets);
        WriteTitleStart(3);
        EXPECT_TRUE(StopFlag);
        EXPECT_EQ(RecoveryLogText(), before);
    }
    view.onEvents = nullptr;
    StopFlag = false;
    WriteStageTag(kStageProcessAssets);
    EXPECT_EQ(RecoveryLogText(), before + "PROCESSASSETS\r\n");
}

TEST_F(RecoveryLogTest, AScenaristJobWithoutConversionHasNoConversionLine) {
    WriteRecoveryHeader({"", "/w", "", false, false, "/s"});
    EXPECT_EQ(Lines(RecoveryLogText()),
              (std::vector<std::string>{"#LANGUAGE: ", "#ROOT FOLDER: /w",
                                        "#VOLUME NAME: ", "#SCENARIST", "#FOLDER: /s"}));
}

TEST_F(RecoveryLogTest, MarkersNumberTitleSetsWithoutLeadingZeros) {
    EXPECT_EQ(TitleMarker(1), "VID");
    EXPECT_EQ(TitleMarker(2), "VTS1");
    EXPECT_EQ(TitleMarker(13), "VTS12");
    EXPECT_EQ(TitleMarker(100), "VTS99");
}

}  // namespace
}  // namespace velundra
