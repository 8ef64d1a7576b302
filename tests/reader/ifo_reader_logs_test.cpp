// What reading an IFO tells the logs and the window, and the IFOs without menus.
#include <gtest/gtest.h>

#include "core/job_state.h"
#include "core/log.h"
#include "core/timecode.h"
#include "ifo_test_support.h"
#include "platform/text.h"
#include "reader/ifo_reader.h"
#include "reader/menu_vob_type.h"

namespace velundra {
namespace {

using testing::Bytes;
using testing::GetU32;
using testing::PutU32;
using testing::TestDisc;

// Adds nothing to ReaderTest; each test reads an IFO through GetIFOParams and then inspects the
// logs, the window lines in view.logLines and the model.
class ReadingLogs : public testing::ReaderTest {};

TEST_F(ReadingLogs, TheMenuPathWritesItsLines) {
    LogToFile();
    // The recovery log goes to a file in the test folder so that its text can be read back whole
    // and compared exactly.
    RecoveryLog.File((dir / "Velundra_Recovery.LOG").string());
    RecoveryLog.Options(0);
    const std::string ifo = (TestDisc("ntsc").VideoTs() / "VIDEO_TS.IFO").string();
    GetIFOParams(ifo, true, "ALL", true);

    // Exactly one CRLF-ended line: the menu VOB that the read names.
    EXPECT_EQ(testing::ReadFile(dir / "Velundra_Recovery.LOG"), "#VIDEO_TS.VOB\r\n");
    // The window gets two lines, the processing heading and the unit count, each ending the
    // indented text checked below.
    ASSERT_EQ(view.logLines.size(), 2u);
    EXPECT_TRUE(view.logLines[0].ends_with("      Processing : " + ifo));
    EXPECT_TRUE(
        view.logLines[1].ends_with("      "
                                   "   Language Units found =2"));
    const std::string log = MainLogText();
    // Each fragment is looked up on its own, so their order in the log is not checked; tabs and
    // CRLF appear as the log writes them.
    for (const std::string& line :
         {std::string("VIDEO INFORMATION"), std::string("PGC INFORMATION"),
          std::string("VTS=0, PGC=1\r\n\tNo UOPs\r\n"
                      "\t** Command Table List **\r\n"
                      "\t\t1.PreCommand: Mov GPRM0, 5\r\n"),
          std::string("\t\t1.PostCommand: "), std::string("\tPGC 1 has cells\r\n"),
          std::string("\t\t##CELL INFO FOR PGC : 1 CELL GROUP 1\r\n\t\t##VOB = 1\r\n"
                      "\t\t##CELL = 1\r\n\t\t##STILL TIME = 255\r\n"
                      "\t\t##CELL COMMAND = 0\r\n\t\t##BCD = 448\r\n"),
          std::string("\t\t##CELL INFO FOR PGC : 2 CELL GROUP 2\r\n"),
          std::string("\t\t1.CellCommand: "), std::string("DUMMY VOB SCAN")}) {
        // Streaming the fragment names the one that is missing.
        EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // The framed heading is in upper case, path included.
    EXPECT_NE(log.find(platform::UpperCase("Processing " + ifo)), std::string::npos);
}

TEST_F(ReadingLogs, AnIfoWithoutMenusGetsOneEmptyUnitAndStillItsTitleTables) {
    Bytes bytes = testing::LoadBytes(TestDisc("ntsc").VideoTs() / "VIDEO_TS.IFO");
    // Zeroes the sector pointer that SharedTables uses for the menu unit table, so the reader
    // finds no menus.
    PutU32(bytes, 0xC8, 0);
    testing::SaveBytes(dir / "VIDEO_TS.IFO", bytes);
    LogToFile();
    GetIFOParams((dir / "VIDEO_TS.IFO").string(), true, "ALL", true);
    VTS_Properties& manager = DiscVTS().Item(1);
    // Still one unit: a placeholder with an empty folder and no PGCs, rather than an empty list.
    ASSERT_EQ(manager.Language().Count(), 1);
    EXPECT_EQ(manager.Language().Item(1).Language_Folder, "");
    EXPECT_EQ(manager.Language().Item(1).PGC_Quantity, 0);
    EXPECT_EQ(manager.Language().Item(1).PGC_Number().Count(), 0);
    EXPECT_EQ(manager.Vob_Id().Count(), 2);  // the cell address table is still read
    EXPECT_EQ(TitleVTS().Count(), 2);
    EXPECT_EQ(MenuLanguageList().Count(), 0);
    EXPECT_EQ(MainLogText(), "");
    EXPECT_TRUE(view.logLines.empty());
}

TEST_F(ReadingLogs, ALanguageCodeIsKeptAsStored) {
    Bytes bytes = testing::LoadBytes(TestDisc("ntsc").VideoTs() / "VIDEO_TS.IFO");
    // Sector number times 2048 gives the unit table's byte offset. The first unit's two-byte code
    // is at +8 and the second's at +16.
    const std::size_t units = GetU32(bytes, 0xC8) * 2048;
    bytes[units + 8] = 0;
    bytes[units + 9] = 0;
    bytes[units + 16] = 'E';
    bytes[units + 17] = 0xE9;  // an ANSI letter
    testing::SaveBytes(dir / "VIDEO_TS.IFO", bytes);
    // Codes missing from the language table count as English.
    GetIFOParams((dir / "VIDEO_TS.IFO").string(), true, "English", true);
    Language& read = DiscVTS().Item(1).Language();
    // The zero code is kept as two NUL characters, not trimmed to an empty name.
    EXPECT_EQ(read.Item(1).Language_Folder, std::string(2, '\0'));
    EXPECT_EQ(read.Item(2).Language_Folder, "E\xC3\xA9");
    // Changing the codes leaves each unit's PGC count as read.
    EXPECT_EQ(read.Item(1).PGC_Quantity, 3);
    EXPECT_EQ(read.Item(2).PGC_Quantity, 1);
}

TEST_F(ReadingLogs, PlaybackTimesOfMenuCellsCountInFramesOfTheVobsType) {
    GetIFOParams((TestDisc("pal").VideoTs() / "VIDEO_TS.IFO").string(), true, "ALL", true);
    CurrentTitleSetIndex = 1;
    DiscVTS().Item(1).Vob_Id().Item(1).Vob_Type = "StillMenu";
    const CellID_Properties& cell =
        DiscVTS().Item(1).Video().Item(1).VobId().Item(1).CellId().Item(1);
    // With a StillMenu VOB and start 0, the result ends at the cell's last frame; Frames of 100
    // would give "0_12_99". As Video from start 10, both later fields are 10 + Frames, here
    // "10_110_110".
    EXPECT_EQ(BCDToFrames(cell.BCD, 0, 1, DiscMenuVobType),
              "0_12_" + std::to_string(cell.Frames - 1));
    DiscVTS().Item(1).Vob_Id().Item(1).Vob_Type = "Video";
    EXPECT_EQ(BCDToFrames(cell.BCD, 10, 1, DiscMenuVobType),
              "10_" + std::to_string(10 + cell.Frames) + "_" + std::to_string(10 + cell.Frames));
}

}  // namespace
}  // namespace velundra
