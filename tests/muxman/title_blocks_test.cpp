// The title blocks of a whole-disc project and the dummy segments their cells play, within
// the limits of the title table.
#include <gtest/gtest.h>

#include "muxman/title_blocks.h"
#include "muxman_test_support.h"
#include "platform/process_runner.h"

namespace velundra::testing {
namespace {

using muxman::GenerateDummyTitle;
using muxman::GenerateTitles;

// Fixture that builds title sets in TitleVTS and their rows in TitleArray, on top of what
// MuxmanTest already sets up, so each test states only its chains, program counts and table
// limits.
class TitleBlocksTest : public MuxmanTest {
protected:
    // Title `title` of title set `titleSet` in TitleVTS with chains of these program counts,
    // and a row of the title table for it with its limits.
    static void AddTitle(std::int64_t titleSet, const std::vector<int>& programs,
                         std::int16_t maxPgc, std::int16_t maxPg, int rows = 1) {
        // Pads TitleVTS with blank entries until Count() reaches titleSet, so Item(titleSet) can
        // be looked up even when lower-numbered sets were never added.
        while (TitleVTS().Count() < titleSet) {
            TitleVTS().Add(0, "", "", "");
        }
        // Every call appends one more title to the set, so that title's number is the new TITLES
        // count, which becomes the row's TTN below.
        TITLES_Properties& title = *TitleVTS().Item(titleSet).TITLES().Add();
        for (int count : programs) {
            // One chain per entry of `programs`, holding that many programs; an entry of 0 gives a
            // chain with no programs at all.
            PGC_Number_Properties& chain = *title.PGC_Number().Add(0);
            for (int g = 0; g < count; ++g) {
                chain.PG().Add();
            }
        }
        // A default row goes in once before any real row, so the first authored row lands at index
        // 1 of TitleArray.
        if (TitleArray.empty()) {
            TitleArray.emplace_back();
        }
        // With rows = 0 the title exists in TitleVTS but has no table row; with rows = 2 two
        // identical rows are pushed and the generated output repeats.
        for (int r = 0; r < rows; ++r) {
            TitleArrayRow row;
            row.VTS = static_cast<std::int16_t>(titleSet);
            row.TTN = static_cast<std::int16_t>(TitleVTS().Item(titleSet).TITLES().Count());
            row.MaxPGC = maxPgc;
            row.MaxPG = maxPg;
            TitleArray.push_back(row);
        }
    }
};

// Two chains of three programs with MaxPGC 1 and MaxPG 2: only chain 1 is written, as VTS1T1PGC1,
// and only its programs 1 and 2.
TEST_F(TitleBlocksTest, ATitleKeepsItsChainsAndProgramsUpToTheTableLimits) {
    AddTitle(1, {3, 3}, 1, 2);
    std::vector<std::string> want = {L(2, "Item=Title"),
                                     L(2, "{"),
                                     L(3, "Name=VTS1T1"),
                                     L(3, "Uop=0"),
                                     L(3, "Item=PGC"),
                                     L(3, "{"),
                                     L(4, "Name=VTS1T1PGC1"),
                                     L(4, "Menu ID=Title Entry"),
                                     L(4, "Uop=00000000"),
                                     L(4, "Next PGC="),
                                     L(4, "Prev PGC="),
                                     L(4, "GoUp PGC="),
                                     L(4, "PG Playback Mode=Sequential Playback"),
                                     L(4, "Repeat Times=0"),
                                     L(4, "PGC Still Time=0"),
                                     L(4, "Palette=DefaultPalette"),
                                     L(4, "Item=Pre Commands"),
                                     L(4, "{"),
                                     L(4, "}"),
                                     L(4, "Item=Post Commands"),
                                     L(4, "{"),
                                     L(4, "}"),
                                     L(4, "Item=Cell Commands"),
                                     L(4, "{"),
                                     L(4, "}"),
                                     L(4, "Item=Program List"),
                                     L(4, "{")};
    // Each kept program adds a Program item holding one cell, named after the program plus "C" and
    // linked to the program's name plus "_scn".
    for (int g = 1; g <= 2; ++g) {
        const std::string program = "VTS1T1PGC1PG" + std::to_string(g);
        for (const std::string& line :
             {L(5, "Item=Program"), L(5, "{"), L(6, "Name=" + program), L(6, "Item=Cell"),
              L(6, "{"), L(7, "Name=" + program + "C"), L(7, "Linked Scene=" + program + "_scn"),
              L(7, "Command="), L(7, "Cell Still Time=0"),
              L(7, "Access Restriction Flag=Permitted"), L(6, "}"), L(5, "}")}) {
            want.push_back(line);
        }
    }
    // The Part Of Title list names every program that was written, here PG1 and PG2 of chain 1.
    for (const std::string& line :
         {L(4, "}"), L(3, "}"), L(3, "Item=Part Of Title List"), L(3, "{"),
          L(4, "Item=VTS1T1PGC1PG1"), L(4, "Item=VTS1T1PGC1PG2"), L(3, "}"), L(2, "}")}) {
        want.push_back(line);
    }
    EXPECT_EQ(Written([](ScriptFile& s) { GenerateTitles(s, 2); }), Text(want));
}

// Chain 1 has no programs and chain 2 has two; with MaxPGC 2 and MaxPG 1, only chain 2 is written,
// still named PGC2, and it takes the Title Entry menu id and keeps only PG1.
TEST_F(TitleBlocksTest, AChainWithoutProgramsIsSkippedButKeepsItsNumber) {
    AddTitle(1, {0, 2}, 2, 1);
    AddTitle(1, {1}, 1, 1, 0);  // no row: not authored
    // The second title has no row, so exactly one Title item is expected in the block.
    const std::string block = Written([](ScriptFile& s) { GenerateTitles(s, 2); });
    EXPECT_EQ(CountLines(block, L(2, "Item=Title")), 1);
    EXPECT_EQ(CountLines(block, L(4, "Name=VTS1T1PGC2")), 1);
    EXPECT_EQ(CountLines(block, L(4, "Menu ID=Title Entry")), 1);
    EXPECT_EQ(CountLines(block, L(4, "Item=VTS1T1PGC2PG1")), 1);
    EXPECT_EQ(CountLines(block, L(4, "Name=VTS1T1PGC1")), 0);
    EXPECT_EQ(Written([](ScriptFile& s) { GenerateTitles(s, 3); }), "");
}

// Three title sets: set 2 has its video cleared and set 3 is 16:9; set 1 has one title of one
// program, and set 2 has a title written through two rows.
TEST_F(TitleBlocksTest, EachAuthoredTitleProgramGetsADummySegmentForItsScene) {
    AddItem({});
    VTS_Properties& one = AddItem({});
    one.Video().Clear();
    AddItem({}, "16 : 9");
    AddTitle(1, {1}, 1, 1);
    // MaxPG 3 cuts the four programs to PG1 to PG3 and MaxPGC 1 drops chain 2; two rows give 3 × 2
    // = 6 segments, the count checked for the display mode and the file below.
    AddTitle(2, {4, 4}, 1, 3, 2);  // two rows: written twice
    const std::string content = Written([](ScriptFile& s) { GenerateDummyTitle(s); });

    // Title set 1's dummy segment plays Title_Dummy.m2v from the work folder, in the form ToolPath
    // gives it.
    const std::string titleDummy = platform::ToolPath((work / "Title_Dummy.m2v").string());
    // The first level-1 closing brace between line breaks ends the first segment, so the substring
    // compared below is set 1's segment alone.
    const std::string segmentEnd = "\r\n" + L(1, "}") + "\r\n";
    EXPECT_EQ(content.substr(0, content.find(segmentEnd) + segmentEnd.size()),
              Text({L(1, "Item=Segment"),
                    L(1, "{"),
                    L(2, "Name=Dummy_VTS1T1PGC1PG1"),
                    L(2, "Display Mode=Only Panscan"),
                    L(2, "Item=Video Stream"),
                    L(2, "{"),
                    L(3, "Item=Video Play"),
                    L(3, "{"),
                    L(4, "File=" + titleDummy),
                    L(4, "Duration=Actual"),
                    L(3, "}"),
                    L(2, "}"),
                    L(2, "Item=Scene List"),
                    L(2, "{"),
                    L(3, "Item=Scene"),
                    L(3, "{"),
                    L(4, "Name=VTS1T1PGC1PG1_scn"),
                    L(4, "Scene Time=00:00:00:00"),
                    L(3, "}"),
                    L(2, "}"),
                    L(1, "}")}));
    for (int g = 1; g <= 3; ++g) {
        EXPECT_EQ(CountLines(content, L(2, "Name=Dummy_VTS2T1PGC1PG" + std::to_string(g))), 2);
    }
    // PG4 falls above MaxPG 3 and chain 2 above MaxPGC 1, so neither gets a segment.
    EXPECT_EQ(CountLines(content, L(2, "Name=Dummy_VTS2T1PGC1PG4")), 0);
    EXPECT_EQ(CountLines(content, L(2, "Name=Dummy_VTS2T1PGC2PG1")), 0);
    // Each of set 2's six segments uses Only Letterbox and the Dummy.m2v in NEW_M2V under
    // DiscVTS().Item(3)'s output folder, unlike set 1's Only Panscan and Title_Dummy.m2v.
    EXPECT_EQ(CountLines(content, L(2, "Display Mode=Only Letterbox")), 6);
    EXPECT_EQ(CountLines(content, L(4, "File=" + platform::ToolPath(DiscVTS().Item(3).OutputDir +
                                                                    "/NEW_M2V/Dummy.m2v"))),
              6);
}

}  // namespace
}  // namespace velundra::testing
