// The hand-back of the encoded streams into each title set's NEW_M2V.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/job_state.h"
#include "core/settings.h"
#include "pipeline/video/encode_finish_support.h"
#include "pipeline/video/encoded_video.h"

namespace velundra {
namespace {

using testing::FilesIn;
using testing::ReadFile;
using testing::WriteFile;
using Names = std::set<std::string>;
namespace fs = std::filesystem;

// Uses EncodeFinishTest unchanged; the separate name only groups these tests.
class EncodedVideoTest : public testing::EncodeFinishTest {};

TEST_F(EncodedVideoTest, EncodesMoveIntoNewM2vWithTheirSideFiles) {
    VTS_Properties& titleSet = TitleSet(4, 1, "4 : 3");
    titleSet.Vob_Id().Item(2).Dummy = true;
    const std::string fs = Frameserving() + "/";
    // The names cover each case. A .mpv.m2v output and its .vif become .m2v and .m2v.vif. A cell
    // stream is renamed. The stream of dummy VOB id 2, Dummy.mpv, a part file and the index stay
    // behind.
    for (const char* name : {"001.mpv.m2v", "001.mpv.m2v.vif", "003_002.mpv", "003_002.mpv.vif",
                             "001.pt.001.mpv", "002.mpv", "Dummy.mpv", "004.mpv", "001.d2v"}) {
        WriteFile(fs + name, name);
    }
    // A stream already in NEW_M2V under 004's name, so the test shows the encode replacing it.
    WriteFile(NewM2v() + "/004.m2v", "kept source");

    GetEncodedVideo();

    EXPECT_EQ(FilesIn(NewM2v()), (Names{"001.m2v", "001.m2v.vif", "003_002.m2v", "003_002.m2v.vif",
                                        "004.m2v"}));
    EXPECT_EQ(ReadFile(NewM2v() + "/001.m2v"), "001.mpv.m2v");
    EXPECT_EQ(ReadFile(NewM2v() + "/003_002.m2v.vif"), "003_002.mpv.vif");
    EXPECT_EQ(ReadFile(NewM2v() + "/004.m2v"), "004.mpv");
    EXPECT_EQ(FilesIn(Frameserving()), (Names{"001.pt.001.mpv", "002.mpv", "Dummy.mpv", "001.d2v"}));
    EXPECT_TRUE(MainLogHas(fs + "003_002.mpv renamed to : " + NewM2v() + "/003_002.m2v"));
}

TEST_F(EncodedVideoTest, RejigsStreamsComeFromBesideTheDemuxedOnes) {
    RejigFlag = true;
    TitleSet(2, 1, "4 : 3");
    const std::string demuxed = Folder(workdir::TitleSub::Demuxed);
    const std::string cells = Folder(workdir::TitleSub::DemuxedCellId);
    // With RejigFlag set the .mpv streams come from the demux folders. The .M2V source beside them
    // stays, and only the .mpv moves.
    WriteFile(demuxed + "/002.M2V", "source");
    WriteFile(demuxed + "/002.mpv", "rejig");
    WriteFile(cells + "/001_001.mpv", "rejig cell");

    GetEncodedVideo();

    EXPECT_EQ(FilesIn(NewM2v()), (Names{"002.m2v", "001_001.m2v"}));
    EXPECT_EQ(ReadFile(NewM2v() + "/002.m2v"), "rejig");
    EXPECT_EQ(FilesIn(demuxed), (Names{"002.M2V"}));
}

TEST_F(EncodedVideoTest, NothingMovesForAGivenUpTitleSetOrAJobWithoutEncoding) {
    VTS_Properties& titleSet = TitleSet(1, 1, "4 : 3");
    WriteFile(Frameserving() + "/001.mpv", "x");
    // Each of the three conditions is set alone and undone before the next, so each call tests one
    // cause; the single check at the end covers all three.
    titleSet.Abort = true;
    GetEncodedVideo();
    titleSet.Abort = false;
    Options().No_ReEncode = 1;
    GetEncodedVideo();
    Options().No_ReEncode = 0;
    velundra::Run().TemporaryOriginal = true;
    GetEncodedVideo();
    EXPECT_TRUE(FilesIn(NewM2v()).empty());
}

}  // namespace
}  // namespace velundra
