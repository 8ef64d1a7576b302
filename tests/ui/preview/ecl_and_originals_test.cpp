// Closing the preview: the encoder control lists corrected for what was stripped and the
// chosen bitrate (lists as the encoding stage writes them), and the source streams of kept
// assets put into NEW_M2V when the user keeps the original assets.
#include <gtest/gtest.h>

#include "core/job_state.h"
#include "job/job_reset.h"
#include "pipeline/video/make_ecl.h"
#include "ui/preview/ecl_correction.h"
#include "ui/preview/keep_originals.h"
#include "ui/preview/preview_model.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

class EclCorrectionTest : public testing::PreviewJobTest {
protected:
    fs::path Ecls() const { return root / "ECLs"; }
    void WriteList(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        std::ofstream(Ecls() / name, std::ios::binary) << text;
    }
    std::int16_t vtsItem = 1;
};

TEST_F(EclCorrectionTest, ListsWrittenByTheEncodingStageLoseStrippedItems) {
    // The video manager: 1 a stripped intro, 2 a kept menu. Title set 1: 1 a stripped still
    // menu of two cells, 2 a kept menu. Two items a list.
    Options().PreviewVOBS = 1;
    Options().ECL_Assets = 2;
    Options().CCE_Method = 2;
    velundra::Run().ProductName = "CCE SP";
    for (std::int64_t t : {1, 2}) {
        TitleSet(t).Video().Add()->Display_Mode = "4 : 3";
        for (const char* type : {"Video", "Video"}) {
            VOB_ID_Properties& vob = Vob(t, type, 1);
            vob.Fps = 25;
            vob.Frames = 100;
            vob.CELL_ID().Item(1).Fps = 25;
        }
    }
    VOB_ID_Properties& still = DiscVTS().Item(2).Vob_Id().Item(1);
    still.Vob_Type = "StillMenu";
    still.CELL_ID().Add()->Fps = 25;
    const struct {
        std::int16_t titleSet, vob, cell;
        const char* base;
    } items[] = {{1, 1, 0, "vmgIntro"},
                 {1, 2, 0, "vmgMenu"},
                 {2, 1, 1, "stillOne"},
                 {2, 1, 2, "stillTwo"},
                 {2, 2, 0, "vtsMenu"}};
    for (const auto& item : items) {
        CurrentTitleSetIndex = item.titleSet;
        std::string base = (fs::path(TitleSet(item.titleSet).OutputDir) / "FRAMESERVING" /
                            item.base).string();
        MakeECL(base, item.vob, item.cell > 0, false, item.cell);
    }
    std::map<std::string, std::string> written;
    for (const auto& entry : fs::directory_iterator(Ecls())) {
        written[entry.path().filename().string()] = ReadFile(entry.path());
    }
    ASSERT_EQ(written.size(), 3u);
    DiscVTS().Item(1).Vob_Id().Item(1).Dummy = true;
    still.Dummy = true;

    CorrectECL("4321", vtsItem);

    for (const auto& [name, text] : written) {
        EXPECT_EQ(ReadFile(Ecls() / ("Original" + name)), text) << name;  // byte for byte
    }
    EXPECT_FALSE(fs::exists(Ecls() / "CCE2.ecl"));  // both cells of the stripped still
    EXPECT_NE(MainLogText().find("Removing this ECL - nothing written to it: CCE2.ecl"),
              std::string::npos);
    const struct {
        const char* list;
        const char* kept;
        const char* dropped;
    } lists[] = {{"CCE1.ecl", "vmgMenu", "vmgIntro"}, {"CCE3.ecl", "vtsMenu", "stillTwo"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list);
        const std::string text = ReadFile(Ecls() / l.list);
        EXPECT_NE(text.find(l.kept), std::string::npos);
        EXPECT_EQ(text.find(l.dropped), std::string::npos);
        EXPECT_EQ(text.find("\n#"), std::string::npos);
        EXPECT_NE(text.find("vbr_brate_avg=4321\r\n"), std::string::npos);
        EXPECT_EQ(text.find("vbr_brate_avg=6000"), std::string::npos);
        EXPECT_NE(text.find("\r\n"), std::string::npos);
    }
    EXPECT_EQ(vtsItem, 2);

    // A backup is no list of its own: a second showing does not correct it.
    CorrectECL("4321", vtsItem);
    EXPECT_FALSE(fs::exists(Ecls() / "OriginalOriginalCCE1.ecl"));
}

TEST_F(EclCorrectionTest, MarkerLinesChooseWhatIsCopied) {
    TitleSet(1);
    Vob(2, "Video", 1);
    Vob(2, "Video", 1).Dummy = true;
    Vob(2, "StillMenu", 3);
    Vob(2, "Video", 1);
    // The copy switch carries from one list to the next (names are taken in order).
    WriteList("A.ecl", {"#000", "; comment", "#VTS002", "#VOB001", "[item]", "vbr_brate_avg=6000",
                        "#VTS002", "#VOB002", "[item]", "x vbr_brate_avg=6000"});
    WriteList("B.ecl", {"lead", "#VTS002", "#CELL003_002", "[item]", "  vbr_brate_avg=1"});
    WriteList("C.ecl", {"lead", "#VTS002", "#CELL012_003", "[item]"});
    WriteList("OriginalA.ecl", {"an old backup"});
    for (int v = 5; v <= 12; ++v) {
        Vob(2, "Video", 1);
    }
    DiscVTS().Item(2).Vob_Id().Item(12).Dummy = true;

    CorrectECL("4500", vtsItem);

    EXPECT_EQ(ReadFile(Ecls() / "A.ecl"), "; comment\r\n[item]\r\nvbr_brate_avg=4500\r\n");
    EXPECT_EQ(ReadFile(Ecls() / "OriginalA.ecl"),
              "#000\r\n; comment\r\n#VTS002\r\n#VOB001\r\n[item]\r\nvbr_brate_avg=6000\r\n"
              "#VTS002\r\n#VOB002\r\n[item]\r\nx vbr_brate_avg=6000\r\n");
    // A ended with the switch off: B's leading line goes; its cell of a kept VOB stays.
    EXPECT_EQ(ReadFile(Ecls() / "B.ecl"), "[item]\r\nvbr_brate_avg=4500\r\n\r\n");
    // B ended with the switch on: C's leading line is copied, but all of C's items belong to
    // stripped VOB 12 (whatever the cell), so C goes.
    EXPECT_FALSE(fs::exists(Ecls() / "C.ecl"));
    EXPECT_TRUE(fs::exists(Ecls() / "OriginalC.ecl"));
}

TEST_F(EclCorrectionTest, AFolderWithoutListsIsLeftAlone) {
    TitleSet(1);
    std::ofstream(Ecls() / "notes.txt") << "x";
    CorrectECL("4500", vtsItem);
    EXPECT_EQ(std::distance(fs::directory_iterator(Ecls()), fs::directory_iterator()), 1);
}

TEST_F(EclCorrectionTest, KeepOriginalsCaptionToggles) {
    const std::string keep = kKeepOriginalsCaption;
    const std::string encode = kEncodeAssetsCaption;
    KeepChoice choice = ToggleKeepOriginals(keep, keep, encode);
    EXPECT_TRUE(choice.keep);
    EXPECT_EQ(choice.caption, encode);
    choice = ToggleKeepOriginals(choice.caption, keep, encode);
    EXPECT_FALSE(choice.keep);
    EXPECT_EQ(choice.caption, keep);
    choice = ToggleKeepOriginals("Something else", keep, encode);
    EXPECT_FALSE(choice.keep);
    EXPECT_EQ(choice.caption, keep);
}

TEST_F(EclCorrectionTest, KeptAssetsGetTheirSourceStreams) {
    // VOB 1 video with no new stream, 2 video already encoded, 3 still menu of four cells,
    // 4 combo of four cells, 5 a dummy.
    Vob(2, "Video", 1);
    Vob(2, "Video", 1);
    Vob(2, "StillMenu", 4);
    Vob(2, "Combo", 4);
    Vob(2, "Video", 1).Dummy = true;
    File(2, "DEMUXED/001.M2V", 11);
    File(2, "DEMUXED/002.m2v", 12);
    File(2, "NEW_M2V/002.M2V", 99);
    for (int c = 1; c <= 4; ++c) {
        File(2, "DEMUXED_CELLID/003_00" + std::to_string(c) + ".M2V", 30 + c);
        File(2, "DEMUXED_CELLID/004_00" + std::to_string(c) + ".M2V", 40 + c);
    }
    File(2, "DEMUXED/005.M2V", 5);
    const fs::path fresh = fs::path(TitleSet(2).OutputDir) / "NEW_M2V";

    MoveFileForChangedMind(false, {});
    EXPECT_FALSE(velundra::Run().TemporaryOriginal);
    EXPECT_FALSE(fs::exists(fresh / "001.m2v"));

    bool told = false;
    MoveFileForChangedMind(true, [&] { told = true; });
    EXPECT_TRUE(told);
    EXPECT_TRUE(velundra::Run().TemporaryOriginal);
    EXPECT_EQ(fs::file_size(fresh / "001.m2v"), 11u);
    EXPECT_EQ(fs::file_size(fresh / "002.M2V"), 99u);  // already there: untouched
    EXPECT_FALSE(fs::exists(fresh / "002.m2v"));
    EXPECT_EQ(fs::file_size(fresh / "003_001.M2V"), 31u);
    EXPECT_FALSE(fs::exists(fresh / "003_002.M2V"));
    for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(fs::file_size(fresh / ("004_00" + std::to_string(c) + ".M2V")), 40u + c);
    }
    EXPECT_FALSE(fs::exists(fresh / "005.m2v"));

    // With the pulldown step each stream goes through it under its display name.
    for (const auto& entry : fs::directory_iterator(fresh)) {
        if (entry.path().filename() != "002.M2V") {
            fs::remove(entry.path());
        }
    }
    Options().ProcessAssets = 1;
    std::vector<std::string> calls;
    MoveFileForChangedMind(true, {}, [&](const std::string& source, const std::string& target,
                                         const std::string& name, std::int16_t titleSet) {
        calls.push_back(fs::path(source).filename().string() + ">" +
                        fs::path(target).filename().string() + " " + name + " " +
                        std::to_string(titleSet));
    });
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "001.M2V>001.m2v 001.m2v 2", "003_001.M2V>003_001.M2V 003_001.m2v 2",
                         "004_001.M2V>004_001.M2V 004_001.m2v 2",
                         "004_002.M2V>004_002.M2V 004_002.m2v 2",
                         "004_003.M2V>004_003.M2V 004_003.m2v 2",
                         "004_004.M2V>004_004.M2V 004_004.m2v 2"}));

    // The choice belongs to its job: the next one re-encodes again.
    ResetJobState();
    EXPECT_FALSE(velundra::Run().TemporaryOriginal);
}

TEST_F(EclCorrectionTest, AMissingSourceStreamEndsTheProgram) {
    Vob(2, "Video", 1);
    EXPECT_THROW(MoveFileForChangedMind(true, {}), ProgramEnded);
}

}  // namespace
}  // namespace velundra::ui
