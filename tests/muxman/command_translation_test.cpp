// Navigation commands in the project's form: one table over every rule of the translation,
// for chain and button commands, with links into stripped menus; GoTo labels and button
// modes.
#include <gtest/gtest.h>

#include "muxman/command_translation.h"
#include "muxman_test_support.h"

namespace velundra::testing {
namespace {

using muxman::CheckGoto;
using muxman::ConvertButtonModeMuxman;
using muxman::LinkRemovedFlag;
using muxman::TranslateCommandMuxman;

// A title of TitleVTS title set `titleSet` with its number on the disc and, per chain, the
// chapter each program starts.
void AddTitle(std::int64_t titleSet, int number, const std::vector<std::vector<int>>& chains) {
    while (TitleVTS().Count() < titleSet) {
        TitleVTS().Add(0, "", "", "");
    }
    TITLES_Properties& title = *TitleVTS().Item(titleSet).TITLES().Add();
    title.TitleNumber = static_cast<std::int16_t>(number);
    title.VTS = static_cast<std::int16_t>(titleSet);
    title.VTS_TTN = static_cast<std::int16_t>(TitleVTS().Item(titleSet).TITLES().Count());
    for (const std::vector<int>& chapters : chains) {
        PGC_Number_Properties& chain = *title.PGC_Number().Add(0);
        for (int chapter : chapters) {
            chain.PG().Add()->Chapter = static_cast<std::int16_t>(chapter);
        }
    }
}

// The video manager: units English and German of three chains each, the first English
// chain of two programs. Title set 1: one chain. Title set 2 (DiscVTS 3): VOB ID 1 of three
// cells, VOB ID 2 a stripped menu, VOB ID 3 stripped but no menu, VOB ID 4; its English
// chains: 1 the root menu, 2 the sub-picture menu, 3 of five cells in three programs
// (1/1 1/2 | 2/1 | 1/3 4/1), 4 of four cells, 5 (the audio menu) wholly in the stripped
// menu, 6 partly, 7 in the stripped VOB that is no menu. Titles: 1 and 2 in title set 1,
// 3 to 5 in title set 2, whose first title's chain has chapters 1 to 4 (a jump reaches
// chapter 4).
class CommandTranslationTest : public MuxmanTest {
protected:
    void SetUp() override {
        MuxmanTest::SetUp();
        Options().Muxman = 1;
        VTS_Properties& vmg = AddItem({{"Video", 1}});
        AddUnit(vmg, "en", {0, 0, 0});
        AddUnit(vmg, "de", {0, 0, 0});
        AddProgram(1, 1, 1, {{1, 1}});
        AddProgram(1, 1, 1, {{1, 1}});
        AddUnit(AddItem({{"Video", 1}}), "en", {0});
        VTS_Properties& two =
            AddItem({{"Video", 3}, {"Video", 1, true}, {"Video", 1, true}, {"Video", 1}});
        two.Vob_Id().Item(2).IsMenu = true;
        AddUnit(two, "en", {131, 132, 0, 0, 133, 0, 0});
        AddProgram(3, 1, 3, {{1, 1}, {1, 2}});
        AddProgram(3, 1, 3, {{2, 1}});
        AddProgram(3, 1, 3, {{1, 3}, {4, 1}});
        AddProgram(3, 1, 4, {{1, 1}, {1, 2}, {1, 3}, {4, 1}});
        AddProgram(3, 1, 5, {{2, 1}});
        AddProgram(3, 1, 6, {{2, 1}, {1, 1}});
        AddProgram(3, 1, 7, {{3, 1}});
        PGC_Number_Properties& three = Chain(3, 1, 3);
        three.Next_PGC = 6;
        three.Previous_PGC = 5;
        three.GoUp_PGC = 5;
        three.POST_COMMAND().Add("if ( GPRM3 == 5 ) LinkPGCN 5");

        AddTitle(1, 1, {{1}});
        AddTitle(1, 2, {{1}});
        AddTitle(2, 3, {{1, 2, 3, 4}});
        AddTitle(2, 4, {{1}});
        AddTitle(2, 5, {{1}});
        TempCommands_Properties& jump = *TitleJumpList().Add();
        jump.VTS = 2;
        jump.Title = 1;
        jump.Program = 4;
        GetTitleArray();
    }
};

struct Row {
    const char* what;
    std::int16_t v;
    std::int16_t k;
    bool button;
    std::int16_t removeLink;
    std::int16_t removeButton;
    const char* command;
    const char* expected;
    int flag;  // LinkRemovedFlag after the call: 1 set, 0 clear, -1 as it was (set before)
    // The button's cell (VOB ID / cell ID) for the relative links.
    std::int16_t vob{1};
    std::int16_t cell{2};
};

TEST_F(CommandTranslationTest, EveryRuleGivesTheItemNamesTheProjectDeclares) {
    const Row rows[] = {
        // Chains of the unit; the video manager's first is its title menu, in links too.
        {"chain", 3, 3, false, 0, 0, "LinkPGCN 5", "LinkPGCN VTS002EnglishPGC5", 0},
        {"condition kept", 3, 3, false, 0, 0, "if ( GPRM1 == 2 ) LinkPGCN 5",
         "if ( GPRM1 == 2 ) LinkPGCN VTS002EnglishPGC5", 0},
        {"title menu", 1, 2, false, 0, 0, "LinkPGCN 1", "LinkPGCN EnglishTitleMenu", 0},
        {"manager chain", 1, 2, false, 0, 0, "LinkPGCN 3", "LinkPGCN VMGEnglishPGC3", 0},
        {"no such chain", 3, 3, false, 0, 0, "LinkPGCN 9", "Nop", 0},
        // Programs of the current chain, named as they are declared.
        {"program", 3, 3, false, 0, 0, "LinkPGN 2, button=1",
         "LinkPGN VTS002EnglishPGC3PG2, button=1", 0},
        {"title menu's program", 1, 1, false, 0, 0, "LinkPGN 2, button=1",
         "LinkPGN EnglishTitleMenuPG2, button=1", 0},
        {"no such program", 3, 3, false, 0, 0, "LinkPGN 4, button=1", "Nop", 0},
        // A button's link to a program its chain lacks is dead, as a missing cell is: a
        // name that no item bears would fail the project.
        {"button to no such program", 3, 3, true, 1, 1, "LinkPGN 4, button=1", "Nop", 0},
        // Cells counted across the chain's programs.
        {"cell", 3, 3, false, 0, 0, "LinkCN 5, button=0", "LinkCN VTS002EnglishPGC3C005, button=0",
         0},
        {"no such cell", 3, 4, false, 0, 0, "LinkCN 5, button=0", "Nop", 0},
        // Titles and parts of titles.
        {"title of the set", 3, 3, false, 0, 0, "JumpVTS_TT 2", "JumpVTS_TT VTS2T2", 0},
        // The set holds three titles: a fourth is no item of the project.
        {"title the set lacks", 3, 3, false, 0, 0, "JumpVTS_TT 4", "Nop", 0},
        {"button to a title the set lacks", 3, 3, true, 0, 0, "JumpVTS_TT 4", "Nop", 0},
        {"title of the disc", 3, 3, false, 0, 0, "JumpTT 3", "JumpTT VTS2T1", 0},
        {"no such title", 3, 3, false, 0, 0, "JumpTT 9", "Nop", 0},
        {"chapter", 3, 3, false, 0, 0, "JumpVTS_PTT ptt_4 @ vts_ttn_1", "JumpVTS_PTT VTS2T1PGC1PG4",
         0},
        {"no such chapter", 3, 3, false, 0, 0, "JumpVTS_PTT ptt_5 @ vts_ttn_1", "Nop", 0},
        // The video manager's chains, counted across its units.
        {"manager 1", 3, 3, false, 0, 0, "JumpSS pgc_1", "JumpSS EnglishTitleMenu", 0},
        {"manager 4", 3, 3, false, 0, 0, "JumpSS pgc_4", "JumpSS GermanTitleMenu", 0},
        {"manager 5", 3, 3, false, 0, 0, "JumpSS pgc_5", "JumpSS VMGGermanPGC2", 0},
        {"call", 3, 3, false, 0, 0, "CallSS RSM=2, pgc_5", "CallSS RSM=2, VMGGermanPGC2", 0},
        {"call without resume cell", 3, 3, false, 0, 0, "CallSS RSM=1, pgc=2",
         "CallSS RSM=1, VMGEnglishPGC2", 0},
        {"no such manager chain", 3, 3, false, 0, 0, "JumpSS pgc_7", "Nop", 0},
        // Jumps to a menu type: the unit's chain of that menu.
        {"root menu", 3, 3, false, 0, 0, "SPECIAL_MENU_Root Menu", "LinkPGCN VTS002EnglishPGC1", 0},
        {"sub-picture menu", 3, 3, false, 0, 0, "if ( GPRM1 == 2 ) SPECIAL_MENU_Subpicture Menu",
         "if ( GPRM1 == 2 ) LinkPGCN VTS002EnglishPGC2", 0},
        {"no such menu", 3, 3, false, 0, 0, "SPECIAL_MENU_Angle Menu", "Nop", 0},
        // What no rule changes.
        {"title menu jump", 3, 3, false, 0, 0, "JumpSS TitleMenu", "JumpSS TitleMenu", 0},
        {"first play", 3, 3, false, 0, 0, "JumpSS FP_DOM", "JumpSS FP_DOM", 0},
        {"nop", 3, 3, false, 0, 0, "Nop", "Nop", -1},
        {"exit", 3, 3, false, 0, 0, "Exit", "Exit", -1},
        {"streams", 3, 3, false, 0, 0, "SetSTN audio=1", "SetSTN audio=1", -1},
        {"relative link in a chain", 3, 3, false, 1, 1, "LinkNextC, button=1",
         "LinkNextC, button=1", -1},
        {"undecoded", 3, 3, false, 0, 0, "", "Nop", -1},
        {"undecoded button", 3, 3, true, 0, 0, "", "Nop", -1},
        // A command that is not of its keyword's form.
        {"unreadable chain command", 3, 3, false, 0, 0, "LinkPGCN x", "Nop", -1},
        {"unreadable button", 3, 3, true, 0, 0, "LinkPGCN x", "LinkPGCN x", -1},

        // Links of buttons into stripped menus (RemoveLink).
        {"removed chain", 3, 3, true, 1, 0, "LinkPGCN 5", "LinkTopC, button=1", 1},
        {"removed chain, condition dropped", 3, 3, true, 1, 0, "if ( GPRM1 == 2 ) LinkPGCN 5",
         "LinkTopC, button=1", 1},
        {"chain command keeps its link", 3, 3, false, 1, 0, "LinkPGCN 5",
         "LinkPGCN VTS002EnglishPGC5", 0},
        {"off without RemoveLink", 3, 3, true, 0, 1, "LinkPGCN 5", "LinkPGCN VTS002EnglishPGC5", 0},
        {"partly stripped chain", 3, 3, true, 1, 0, "LinkPGCN 6", "LinkPGCN VTS002EnglishPGC6", 0},
        {"stripped, no menu", 3, 3, true, 1, 0, "LinkPGCN 7", "LinkPGCN VTS002EnglishPGC7", 0},
        {"removed program", 3, 3, true, 1, 0, "LinkPGN 2, button=3", "LinkTopC, button=1", 1},
        {"removed program after a setting", 3, 3, true, 1, 0,
         "{ Mov GPRM1, 2 ; LinkPGN 2, button=3 }", "{ Mov GPRM1, 2 ; LinkTopC, button=1 }", 1},
        {"removed cell after a setting", 3, 3, true, 1, 0, "{ Mov GPRM1, 2 ; LinkCN 3, button=0 }",
         "{ Mov GPRM1, 2 ; LinkTopC, button=1 }", 1},
        {"removed menu type", 3, 3, true, 1, 0, "SPECIAL_MENU_Root Menu",
         "LinkPGCN VTS002EnglishPGC1", 0},
        // A jump to a menu type whose chain was stripped is replaced whole, its condition
        // and anything else before it with it.
        {"stripped menu type", 3, 3, true, 1, 0, "SPECIAL_MENU_Audio Menu", "LinkTopC, button=1",
         1},
        {"stripped menu type, condition dropped", 3, 3, true, 1, 0,
         "if ( GPRM1 == 2 ) SPECIAL_MENU_Audio Menu", "LinkTopC, button=1", 1},
        {"stripped menu type, prefix dropped", 3, 3, true, 1, 0,
         "SetSTN audio=1 ; SPECIAL_MENU_Audio Menu", "LinkTopC, button=1", 1},
        {"chain command keeps its menu jump", 3, 3, false, 1, 0, "SPECIAL_MENU_Audio Menu",
         "LinkPGCN VTS002EnglishPGC5", 0},
        // Relative links of buttons (RemoveButton or RemoveLink), from cell 1/2 of chain 3.
        {"next cell stripped", 3, 3, true, 0, 1, "LinkNextC, button=1", "LinkTopC, button=1", 1},
        {"previous cell kept", 3, 3, true, 0, 1, "LinkPrevC, button=1", "LinkPrevC, button=1", -1},
        {"next program stripped", 3, 3, true, 0, 1, "LinkNextPG, button=1", "LinkTopC, button=1",
         1},
        {"from the first program", 3, 3, true, 0, 1, "LinkPrevPG, button=1", "LinkPrevPG, button=1",
         -1},
        // Chain links are tested as links to the chain: the next chain (6) is not stripped,
        // though the next program is; the previous and go-up chain (5) is.
        {"next chain kept", 3, 3, true, 1, 1, "LinkNextPGC, button=1", "LinkNextPGC, button=1", -1},
        {"previous chain stripped", 3, 3, true, 1, 0, "LinkPrevPGC, button=1", "LinkTopC, button=1",
         1},
        {"go-up chain stripped", 3, 3, true, 1, 0, "LinkGoUpPGC, button=1", "LinkTopC, button=1",
         1},
        {"go-up needs RemoveLink", 3, 3, true, 0, 1, "LinkGoUpPGC, button=1",
         "LinkGoUpPGC, button=1", -1},
        {"register for the post commands", 3, 3, true, 1, 0,
         "{ Mov GPRM3, 5 ; LinkTailPGC, button=1 }", "LinkTopC, button=1", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Options().RemoveLink = row.removeLink;
        Options().RemoveButton = row.removeButton;
        LinkRemovedFlag = true;
        const std::string result =
            TranslateCommandMuxman(row.command, "English", row.v, row.k, 1, row.button,
                                   row.button ? row.cell : 0, row.button ? row.vob : 0);
        EXPECT_EQ(result, row.expected);
        if (row.flag >= 0) {
            EXPECT_EQ(LinkRemovedFlag, row.flag == 1);
        } else {
            EXPECT_TRUE(LinkRemovedFlag);
        }
    }
}

TEST_F(CommandTranslationTest, TargetsThatAreNotDeclaredAndCommandsWrittenAsTheyAreAreLogged) {
    EXPECT_EQ(
        TranslateCommandMuxman("JumpVTS_PTT ptt_5 @ vts_ttn_1", "English", 3, 3, 1, false, 0, 0),
        "Nop");
    EXPECT_EQ(TranslateCommandMuxman("JumpSS pgc_7", "English", 3, 3, 1, false, 0, 0), "Nop");
    EXPECT_EQ(TranslateCommandMuxman("LinkPTT 2, button=1", "English", 3, 3, 1, true, 2, 1),
              "LinkPTT 2, button=1");
    EXPECT_EQ(TranslateCommandMuxman("", "English", 3, 3, 1, false, 0, 0), "Nop");
    const std::string log = MainLogText();
    EXPECT_NE(log.find("*****THERE IS A VTS_PTT COMMAND ERROR, SETTING TO NOP*****"),
              std::string::npos);
    EXPECT_NE(log.find("JumpSS pgc_7: the video manager has no chain 7, written as Nop"),
              std::string::npos);
    EXPECT_NE(log.find("LinkPTT 2, button=1: no item of the project names its target"),
              std::string::npos);
    EXPECT_NE(log.find("could not decode is written as Nop"), std::string::npos);
}

TEST(CheckGotoTest, JumpsToLinesNameTheLabelsOfTheirList) {
    EXPECT_EQ(CheckGoto("GoTo 3", "Post"), "GoTo Post3");
    EXPECT_EQ(CheckGoto("if ( GPRM1 == 2 ) GoTo 5", "Pre"), "if ( GPRM1 == 2 ) GoTo Pre5");
    EXPECT_EQ(CheckGoto("Nop", "Pre"), "Nop");
}

TEST_F(MuxmanTest, ButtonModesJoinTheirFirstThreePartsWithSlashes) {
    EXPECT_EQ(Written([](ScriptFile& s) {
                  ConvertButtonModeMuxman(s, "Wide, Letter", "", "Wide, Letter, Pan");
                  ConvertButtonModeMuxman(s, "Normal", "Wide, Letter, Pan, Normal", "Pan");
              }),
              Text({"\t\t\t\tButton Mode 1=Wide/Letter", "\t\t\t\tButton Mode 2=",
                    "\t\t\t\tButton Mode 3=Wide/Letter/Pan", "\t\t\t\tButton Mode 1=Normal",
                    "\t\t\t\tButton Mode 2=Wide", "\t\t\t\tButton Mode 3=Pan"}));
}

}  // namespace
}  // namespace velundra::testing
