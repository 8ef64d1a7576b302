/*
 * Checks how a recovery log's text is read back into offers. Header lines fill the read's
 * language, folders, road flags and menu VOB list, and each tag under a title's separator becomes
 * one offer carrying that title's number and the tag's stage. Choosing an offer through
 * ArmRecoveryAt sets the run's recovery flag, title and stage. The tests cover a log written by
 * the job's own writers, odd line forms, and a tag that no stage matches.
 */
#include "pipeline/recovery_offers.h"

#include <gtest/gtest.h>

#include "core/log_writers.h"
#include "job/recovery_log.h"
#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

using RecoveryLogReading = testing::PipelineTest;

// Keeps the offers in their order, so comparing these lists also checks that the offers follow the
// log line by line.
std::vector<std::string> Texts(const RecoveryLogRead& read) {
    std::vector<std::string> texts;
    for (const RecoveryOffer& offer : read.offers) {
        texts.push_back(offer.Text());
    }
    return texts;
}

// A log as a job writes it, read back: what the recovery dialog shows and what choosing
// each offer arms.
TEST_F(RecoveryLogReading, TheOffersOfAJobsLogAreItsTitlesStepsWithWhereToResume) {
    WriteRecoveryHeader({"English", "/work/job one", "MY DISC", true, true, "/discs/A/VIDEO_TS"});
    RLOG("#VIDEO_TS.VOB");
    RLOG("#VTS_12_0.VOB");
    WriteTitleStart(1);
    WriteStageTag(kStageDemuxVobId);
    WriteStageTag(kStageVobTypes);
    WriteTitleStart(13);
    WriteStageTag(kStageDemuxVobId);
    WriteStageTag(kStageDemuxCellId);
    WriteStageTag(kStageProcessAssets);
    WriteStageTag(kStageEncoded);

    const RecoveryLogRead read = RecoveryOffers(RecoveryLogText());

    EXPECT_EQ(read.language, "English");
    EXPECT_EQ(read.rootFolder, "/work/job one");
    EXPECT_EQ(read.volumeName, "MY DISC");
    EXPECT_EQ(read.folder, "/discs/A/VIDEO_TS");
    EXPECT_TRUE(read.conversion);
    EXPECT_TRUE(read.muxman);
    EXPECT_FALSE(read.scenarist);
    EXPECT_EQ(read.menuVobs, (std::vector<std::string>{"VIDEO_TS.VOB", "VTS_12_0.VOB"}));
    // Title 1 is labelled VID and title 13 is labelled VTS12: the label counts one below the title
    // number that the offer keeps.
    EXPECT_EQ(Texts(read),
              (std::vector<std::string>{"VID - DEMUXED VOB ID", "VID - DVD2AVI",
                                        "VTS12 - DEMUXED VOB ID", "VTS12 - DEMUXED CELL ID",
                                        "VTS12 - PROCESSASSETS", "VTS12 - MPV ENCODED"}));
    struct Expected {
        std::int16_t vts, module;
    };
    // Each pair is the offer's recoveryVTS and recoveryModule; each tag maps to a fixed module
    // number, for example DEMUXED CELL ID to 4 and MPV ENCODED to 6.
    const std::vector<Expected> expected = {{1, 0}, {1, 3}, {13, 0}, {13, 4}, {13, 5}, {13, 6}};
    ASSERT_EQ(read.offers.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(read.offers[k].Text());
        EXPECT_EQ(read.offers[k].recoveryVTS, expected[k].vts);
        EXPECT_EQ(read.offers[k].recoveryModule, expected[k].module);
    }

    // Choosing one arms the next job, and its gate skips what the log shows done.
    ArmRecoveryAt(read.offers[3]);
    // Offer 3 is "VTS12 - DEMUXED CELL ID", so the run resumes at title 13 at the demux-by-cell
    // stage.
    EXPECT_TRUE(velundra::Run().Recover);
    EXPECT_EQ(velundra::Run().RecoveryVTS, 13);
    EXPECT_EQ(velundra::Run().RecoveryModule, kStageDemuxCellId);
}

TEST_F(RecoveryLogReading, OddLinesAreReadByTheFormatsRules) {
    const std::string log =
        "#LANGUAGE: \r\n"
        "\r\n"
        "LOST TAG\r\n"          // before the first separator: never offered
        "#VOLUME NAME: VTS\r\n" // "#VOLUME" before the menu lines' "#V"
        "#SCENARIST\n"          // a line ended by LF alone
        "#VTS_01_0.VOB\r\n"
        "#NOTES\r\n"            // another header line: nothing
        "-----\r\n"
        "VTS1\r\n"
        "DEMUXED VOB ID\r\n"
        "SOMETHING NEW\r\n"     // an unknown tag: offered, choosing it keeps RecoveryModule
        "-----\r\n"
        "VID\r\n"
        "VOBSUB";               // a last line without its end
    const RecoveryLogRead read = RecoveryOffers(log);
    EXPECT_EQ(read.language, "");
    EXPECT_EQ(read.volumeName, "VTS");
    EXPECT_TRUE(read.scenarist);
    EXPECT_EQ(read.menuVobs, (std::vector<std::string>{"VTS_01_0.VOB"}));
    EXPECT_EQ(Texts(read), (std::vector<std::string>{"VTS1 - DEMUXED VOB ID",
                                                     "VTS1 - SOMETHING NEW", "VID - VOBSUB"}));
    ASSERT_EQ(read.offers.size(), 3u);
    // "VTS1" resumes at title 2, one above its label, just as "VTS3" gives 4 in the next test.
    EXPECT_EQ(read.offers[1].recoveryVTS, 2);
    // No stage is known for the new tag, so its offer carries none, and arming it leaves the run's
    // stage alone.
    EXPECT_EQ(read.offers[1].recoveryModule, std::nullopt);
    EXPECT_EQ(read.offers[2].recoveryModule, kStageSubpictureRip);

    EXPECT_TRUE(RecoveryOffers("").offers.empty());
}

TEST_F(RecoveryLogReading, AnUnknownTagResumesAtItsTitleWithTheStageLeftAsItWas) {
    // Set beforehand to a stage other than the default, so a stage left unchanged by arming can be
    // told apart from one that was reset.
    velundra::Run().RecoveryModule = kStageVobTypes;
    const RecoveryLogRead read = RecoveryOffers("-----\r\nVTS3\r\nSOMETHING NEW\r\n");
    ASSERT_EQ(read.offers.size(), 1u);
    ArmRecoveryAt(read.offers[0]);
    EXPECT_EQ(velundra::Run().RecoveryVTS, 4);
    EXPECT_EQ(velundra::Run().RecoveryModule, kStageVobTypes);
}

}  // namespace
}  // namespace velundra
