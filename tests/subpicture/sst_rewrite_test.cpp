// The script rewrite: runs of events of one cell lengthened to the authoring tool's least
// pair length, later events pushed back, events that no longer fit commented out, always
// from the converter's script kept beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/timecode.h"
#include "job/working_folders.h"
#include "subpicture/sst_rewrite.h"
#include "subpicture/subpicture_test_support.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// 16 header lines as the converter writes them, a blank one among them.
const std::string kHeader =
    "st_format\t2\r\nDisplay_Start\tnon_forced\r\nTV_Type\t\tNTSC\r\nTape_Type\tNON_DROP\r\n"
    "Pixel_Area\t(2 479)\r\nDirectory\tC:\\\r\nSubtitle\tPGC_10x20\r\n"
    "Display_Area\t(0 2 719 479)\r\nContrast\t(15 15 15 0)\r\n\r\nPA\t(0 0 0 - - - )\r\n"
    "E1\t(255 0 0 - - - )\r\nE2\t(0 0 255 - - - )\r\nBG\t(255 255 255 - - - )\r\n"
    "\r\nSP_NUMBER\tSTART\tEND\tFILE_NAME\r\n";

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

std::string Event(const char* number, const char* start, const char* end, int vob, int cell) {
    return std::string(number) + "\t" + start + "\t" + end + "\tPGC_10x20_" +
           (number[0] == '#' ? number + 1 : number) + "_V" + std::to_string(vob) + "_C" +
           std::to_string(cell) + "_Subtitle.bmp";
}

class SstRewriteTest : public testing::SubpictureTest {
protected:
    void SetUp() override {
        SubpictureTest::SetUp();
        VTS_Properties& titleSet = MadeTitleSet({2, 1});
        titleSet.Vob_Id().Item(1).Vob_Type = "Combo";
        titleSet.Vob_Id().Item(2).Vob_Type = "StillMenu";
        for (int v = 1; v <= 2; ++v) {
            for (CELL_ID_Properties& cell : titleSet.Vob_Id().Item(v).CELL_ID()) {
                cell.EndFrame = 300;
            }
        }
        VideoStandard = "NTSC";
        Options().Default_SSTSingle = 20;
        Options().Default_SSTThreshold = 0;
        testing::WriteText(workdir::SubpictureIndex(TitleFolder, 1), "size: 720x480\r\n");
    }
    fs::path Script() const { return workdir::SubpictureScript(TitleFolder, 1, 0); }
    void WriteScript(const std::vector<std::string>& events) const {
        testing::WriteText(Script(), kHeader + Lines(events));
    }
    std::string Rewritten() const { return testing::ReadFile(Script()); }
};

TEST_F(SstRewriteTest, ShortPairsAreLengthenedAndWhatNoLongerFitsIsCommentedOut) {
    const std::vector<std::string> events = {
        "Color\t (1 2 3 0)",
        Event("0001", "00:00:00:00", "00:00:00:20", 1, 1),
        // 20 + 20 frames: this end moves 21 frames on; past a contrast line to its next.
        Event("0002", "00:00:01:00", "00:00:01:20", 1, 1),
        "Contrast\t(15 15 15 0)",
        // Open and the last of its cell before a blank line: runs to the cell end.
        Event("0003", "00:00:03:00", "99:99:99:99", 1, 1),
        "",
        // An open end lasts until the next starts: 10 frames, so the next start moves on,
        // and the open pair then moves this one's start until it is shifted a second or more.
        Event("0004", "00:00:10:00", "99:99:99:99", 1, 2),
        Event("0005", "00:00:10:10", "99:99:99:99", 1, 2),
        // A still menu keeps every event, however far it was pushed.
        Event("0006", "00:00:00:05", "00:00:00:10", 2, 1),
        Event("0007", "00:00:00:11", "00:00:00:12", 2, 1),
    };
    WriteScript(events);
    CheckSSTFor2SecondBMP(1, 1);
    const std::string expected =
        kHeader + Lines({"Color\t (1 2 3 0)",
                         Event("0001", "00:00:00:00", "00:00:00:20", 1, 1),
                         Event("0002", "00:00:01:00", "00:00:02:11", 1, 1),
                         "Contrast\t(15 15 15 0)",
                         Event("0003", "00:00:03:00", "99:99:99:99", 1, 1),
                         Event("0004", "00:00:10:00", "99:99:99:99", 1, 2),
                         Event("#0005", "00:00:13:01", "99:99:99:99", 1, 2),
                         Event("0006", "00:00:00:05", "00:00:00:10", 2, 1),
                         Event("0007", "00:00:00:26", "00:00:02:22", 2, 1)});
    EXPECT_EQ(Rewritten(), expected);
    EXPECT_EQ(testing::ReadFile(workdir::ScriptBackup(Script().string())),
              kHeader + Lines(events));

    // Again: from the backup, to the same script, the backup unchanged.
    CheckSSTFor2SecondBMP(1, 1);
    EXPECT_EQ(Rewritten(), expected);
    EXPECT_EQ(testing::ReadFile(workdir::ScriptBackup(Script().string())),
              kHeader + Lines(events));
}

TEST_F(SstRewriteTest, AnEventWhoseNextWouldLieBeyondTheScriptIsItsLast) {
    // Past the colour line after the second event there is nothing: the second is the last.
    WriteScript({"Color\t (1 2 3 0)", Event("0001", "00:00:00:00", "00:00:00:20", 1, 1),
                 Event("0002", "00:00:01:00", "00:00:01:20", 1, 1), "Color\t (1 2 3 0)"});
    CheckSSTFor2SecondBMP(1, 1);
    EXPECT_NE(Rewritten().find(Event("0002", "00:00:01:00", "00:00:02:11", 1, 1) + "\r\n"),
              std::string::npos)
        << Rewritten();
}

TEST_F(SstRewriteTest, TheThresholdIsTheOptionsOrTheStandardsOwn) {
    struct Case {
        const char* standard;
        int threshold;
        const char* secondEnd;  // of a pair of 20 frames each
    };
    const Case cases[] = {{"NTSC", 0, "00:00:02:11"},
                          {"NTSC", 100, "00:00:03:20"},
                          {"PAL", 0, "00:00:02;06"},
                          {"PAL", 100, "00:00:04;05"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.standard) + " " + std::to_string(c.threshold));
        VideoStandard = c.standard;
        Options().Default_SSTThreshold = static_cast<std::int16_t>(c.threshold);
        const bool pal = VideoStandard == "PAL";
        fs::remove(workdir::ScriptBackup(Script().string()));
        WriteScript({"Color\t (1 2 3 0)",
                     Event("0001", pal ? "00:00:00;00" : "00:00:00:00",
                           pal ? "00:00:00;20" : "00:00:00:20", 1, 1),
                     Event("0002", pal ? "00:00:01;00" : "00:00:01:00",
                           pal ? "00:00:01;20" : "00:00:01:20", 1, 1)});
        CheckSSTFor2SecondBMP(1, 1);
        EXPECT_NE(Rewritten().find(std::string("\t") + c.secondEnd + "\t"), std::string::npos)
            << Rewritten();
    }
}

TEST_F(SstRewriteTest, AScriptItCannotReadStaysAsTheConverterWroteIt) {
    const std::vector<std::vector<std::string>> scripts = {
        {"Color\t (1 2 3 0)", "0001\t00:00:00:00\t00:00:00:20"},
        {"Color\t (1 2 3 0)", Event("0001", "00:00:00:00", "0:20", 1, 1)},
        {"Color\t (1 2 3 0)", Event("0001", "00:00:00:00", "00:00:00:20", 3, 1)},
    };
    for (const std::vector<std::string>& events : scripts) {
        SCOPED_TRACE(events[1]);
        WriteScript(events);
        CheckSSTFor2SecondBMP(1, 1);
        EXPECT_EQ(Rewritten(), kHeader + Lines(events));
        EXPECT_FALSE(fs::exists(workdir::ScriptBackup(Script().string())));
        EXPECT_TRUE(MainLogHas("PGC_10x20.sst line 18 not rewritten"));
    }
}

TEST_F(SstRewriteTest, ChainsWithoutAnIndexAndMissingScriptsArePassedOver) {
    fs::remove(workdir::SubpictureIndex(TitleFolder, 1));
    const std::vector<std::string> events = {"Color\t (1 2 3 0)",
                                             Event("0001", "00:00:00:00", "00:00:00:20", 1, 1),
                                             Event("0002", "00:00:01:00", "00:00:01:20", 1, 1)};
    WriteScript(events);
    CheckSSTFor2SecondBMP(1, 2);
    EXPECT_EQ(Rewritten(), kHeader + Lines(events));
    EXPECT_FALSE(fs::exists(workdir::ScriptBackup(Script().string())));
}

}  // namespace
}  // namespace velundra
