#include "pipeline/demux/cell_audio.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/model.h"
#include "pipeline/demux/demux_test_support.h"

namespace velundra {
namespace {

using Names = std::set<std::string>;
using testing::FilesIn;
using testing::ReadFile;
using testing::WriteFile;

class MoveCellAudioTest : public testing::DemuxTest {};

TEST_F(MoveCellAudioTest, StillMenusAndSlideShowsGetTheStreamsOfTheirFirstCell) {
    VTS_Properties& titleSet = MadeTitleSet(5, 1, "AC3");
    const char* types[] = {"Video", "StillMenu", "SlideShow", "SlideShow", "SlideShow"};
    for (int v = 1; v <= 5; ++v) {
        titleSet.Vob_Id().Item(v).Vob_Type = types[v - 1];
    }
    // DVD Decrypter's names for 001 and 002; PgcDemux's for 003, its MPEG audio as .mpa; a
    // slide show whose cell names are taken already (whatever their case); and one whose
    // demuxer wrote no video.
    for (const char* name : {"001.M2V", "001-80-DELAY[0].AC3", "001.VOB", "002.M2V",
                             "002-80-DELAY[0].AC3", "002.VOB", "003.m2v", "003DELAY[0].mpa",
                             "003DELAY[0].wav", "004.M2V", "004DELAY[0].MP2", "005DELAY[0].WAV"}) {
        WriteFile(Demuxed() / name, name);
    }
    WriteFile(DemuxedCells() / "004_001.m2v", "older");
    WriteFile(DemuxedCells() / "004_001delay[0].mp2", "older");

    MoveCellAudio();

    EXPECT_EQ(FilesIn(Demuxed()), (Names{"001.M2V", "001-80-DELAY[0].AC3", "001.VOB", "002.VOB",
                                         "004.M2V", "004DELAY[0].MP2"}));
    EXPECT_EQ(FilesIn(DemuxedCells()),
              (Names{"002_001.M2V", "002_001-80-DELAY[0].AC3", "003_001.M2V", "003_001DELAY[0].mpa",
                     "003_001DELAY[0].wav", "004_001.m2v", "004_001delay[0].mp2",
                     "005_001DELAY[0].WAV"}));
    EXPECT_EQ(ReadFile(DemuxedCells() / "003_001.M2V"), "003.m2v");
    EXPECT_EQ(ReadFile(DemuxedCells() / "004_001.m2v"), "older");
    EXPECT_TRUE(MainLogHas("\tNo video to move for VOB 005"));
    EXPECT_EQ(view.texts[platform::ViewText::Status], "Moving Cells");
    ASSERT_GE(view.logLines.size(), 2u);
    EXPECT_NE(view.logLines.front().find("Moving Audio if Required"), std::string::npos);
    EXPECT_NE(view.logLines[view.logLines.size() - 2].find("Moving Audio if Required is complete"),
              std::string::npos);

    // Run again, as a resumed run does: nothing left to move, nothing lost.
    MoveCellAudio();
    EXPECT_EQ(FilesIn(DemuxedCells()).size(), 8u);
}

}  // namespace
}  // namespace velundra
