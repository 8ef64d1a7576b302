// The node a command leads to, for every form of command text the reader writes.
#include "scenarist/command_targets.h"

#include <gtest/gtest.h>

#include "scenario_test_support.h"

namespace velundra::testing {
namespace {

class CommandTargetsTest : public ScenarioTest {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        // The video manager: units "en" of two chains and "fr" of three.
        AddTitleSet({{"StillMenu", 1}});
        AddUnit(DiscVTS().Item(1), "en", {130, 130});
        AddUnit(DiscVTS().Item(1), "fr", {130, 130, 130});
        // Title set 1: chain 1 plays (1,1) (1,2) in program 1 and (2,1) in program 2; chain
        // 2 names VOB ID 0; chain 3 a VOB ID the title set does not have.
        AddTitleSet({{"StillMenu", 2}, {"Video", 1}});
        AddUnit(DiscVTS().Item(2), "en", {131, 0, 0});
        AddProgram(Chain(2, 1, 1), {{1, 1}, {1, 2}});
        AddProgram(Chain(2, 1, 1), {{2, 1}});
        AddProgram(Chain(2, 1, 2), {{0, 1}});
        AddProgram(Chain(2, 1, 3), {{7, 1}});
        // Title set 2: the same cells, its VOB ID 2 of another type.
        AddTitleSet({{"Video", 2}, {"StillMenu", 1}});
        AddUnit(DiscVTS().Item(3), "de", {131});
        AddProgram(Chain(3, 1, 1), {{1, 1}, {1, 2}});
        AddProgram(Chain(3, 1, 1), {{2, 1}});
        // Titles numbered on the disc out of title-set order: title set 1 holds titles 1
        // and 3, title set 2 title 2. Title 3's second chain starts chapter 2 at its first
        // program and chapter 1 at its second and third.
        AddTitle(1, 1, {{1, 2}});
        AddTitle(1, 3, {{1, 0}, {2, 1, 1}});
        AddTitle(2, 2, {{1, 2, 3}});
    }
};

TEST_F(CommandTargetsTest, EachRuleLeadsToItsNode) {
    struct Case {
        const char* command;
        const char* lang;
        std::int16_t v, k, j;
        const char* target;
    };
    const std::vector<Case> cases = {
        // A chain of the same unit, also behind a condition or inside a compound command.
        {"LinkPGCN 4", "en", 3, 1, 1, "VTS_2_en_P_4"},
        {"LinkPGCN 4", "en", 1, 1, 1, "VID_en_P_4"},
        {"{ Mov GPRM3, 4 ; LinkPGCN 1 }", "de", 3, 1, 1, "VTS_2_de_P_1"},
        {"if ( GPRM12 != 3 ) LinkPGCN 2", "en", 2, 1, 1, "VTS_1_en_P_2"},
        // A program of the same chain.
        {"if ( GPRM3 >= 2 ) LinkPGN 2, button=1", "de", 1, 5, 1, "VID_de_P_5_G_2"},
        {"{ SetHL_BTNN HL_BTNN=1 ; LinkPGN 3, button=0 }", "en", 2, 1, 1, "VTS_1_en_P_1_G_3"},
        // The cell played by the n-th cell of the chain, counted across its programs.
        {"LinkCN 3, button=0", "en", 2, 1, 1, "VTS_1_002_t_scn_1_c"},
        {"LinkCN 2, button=0", "en", 2, 1, 1, "VTS_1_001_002_t_scn_1_c"},
        {"if ( GPRM2 >= GPRM3 ) LinkCN 1, button=0", "en", 2, 1, 1, "VTS_1_001_001_t_scn_1_c"},
        {"LinkCN 3, button=0", "de", 3, 1, 1, "VTS_2_002_001_t_scn_1_c"},
        {"LinkCN 1, button=0", "de", 3, 1, 1, "VTS_2_001_t_scn_1_c"},
        // A title of the same title set.
        {"JumpVTS_TT 2", "en", 2, 1, 1, "VTS_1_T_2"},
        {"if ( GPRM5 != GPRM6 ) JumpVTS_TT 1", "de", 3, 1, 1, "VTS_2_T_1"},
        // A title by its number on the disc.
        {"JumpTT 1", "en", 1, 1, 1, "VTS_1_T_1"},
        {"JumpTT 2", "en", 1, 1, 1, "VTS_2_T_1"},
        {"if ( GPRM0 == 3 ) JumpTT 3", "en", 2, 1, 1, "VTS_1_T_2"},
        // The program where a chapter starts: the first in a chain, the last chain with one.
        {"JumpVTS_PTT ptt_2 @ vts_ttn_1", "en", 2, 1, 1, "VTS_1_T_1_P_1_G_2"},
        {"JumpVTS_PTT ptt_1 @ vts_ttn_2", "en", 2, 1, 1, "VTS_1_T_2_P_2_G_2"},
        {"JumpVTS_PTT ptt_2 @ vts_ttn_2", "en", 2, 1, 1, "VTS_1_T_2_P_2_G_1"},
        {"if ( GPRM1 == 1 ) JumpVTS_PTT ptt_3 @ vts_ttn_1", "de", 3, 1, 1, "VTS_2_T_1_P_1_G_3"},
        // A menu chain of the video manager, counted across its units; a call without a
        // resume cell is written "pgc=".
        {"CallSS RSM=1, pgc_3", "en", 2, 1, 1, "VID_fr_P_1"},
        {"CallSS RSM=2, pgc_1", "en", 2, 1, 1, "VID_en_P_1"},
        {"CallSS RSM=1, pgc=3", "en", 2, 1, 1, "VID_fr_P_1"},
        {"CallSS RSM=1, pgc=5", "en", 2, 1, 1, "VID_fr_P_3"},
        // Commands that lead to no node of the scenario.
        {"CallSS RSM=1, pgc_6", "en", 2, 1, 1, ""},
        {"JumpTT 4", "en", 1, 1, 1, ""},
        {"JumpTT 0", "en", 1, 1, 1, ""},
        {"CallSS RSM=1, TitleMenu", "en", 2, 1, 1, ""},
        {"CallSS, RSM=1, RootMenu", "en", 2, 1, 1, ""},
        {"LinkTopC, button=1", "en", 2, 1, 1, ""},
        {"LinkGoUpPGC, button=0", "en", 2, 1, 1, ""},
        {"if ( GPRM1 == 9 ) LinkPTT 2, button=0", "en", 2, 1, 1, ""},
        {"JumpSS FP_DOM", "en", 2, 1, 1, ""},
        {"JumpSS pgc_1", "en", 2, 1, 1, ""},
        {"JumpSS vts_1, vts_ttn_1 : RootMenu", "en", 1, 1, 1, ""},
        {"SetSTN audio=2", "en", 2, 1, 1, ""},
        {"Exit", "en", 2, 1, 1, ""},
        {"Nop", "en", 2, 1, 1, ""},
        {"", "en", 2, 1, 1, ""},
        // Destinations that are not on the disc.
        {"LinkCN 9, button=0", "en", 2, 1, 1, "ERROR"},
        {"LinkCN 1, button=0", "en", 2, 2, 1, "ERROR"},
        {"LinkCN 1, button=0", "en", 2, 3, 1, "ERROR"},
        {"JumpVTS_PTT ptt_5 @ vts_ttn_1", "en", 2, 1, 1, "ERROR"},
        {"JumpVTS_PTT ptt_1 @ vts_ttn_9", "en", 2, 1, 1, "ERROR"},
        {"JumpVTS_PTT ptt_1 @ vts_ttn_1", "en", 1, 1, 1, "ERROR"},
        // Text that does not have the form of its keyword.
        {"LinkPGCN", "en", 2, 1, 1, "ERROR"},
        {"LinkPGCN x", "en", 2, 1, 1, "ERROR"},
        {"LinkPGCN 70000", "en", 2, 1, 1, "ERROR"},
        {"JumpTT one", "en", 2, 1, 1, "ERROR"},
        {"CallSS RSM=1, pgc", "en", 2, 1, 1, "ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " in v=" + std::to_string(c.v) +
                     " k=" + std::to_string(c.k));
        EXPECT_EQ(ConvertCommandAction(c.command, c.lang, c.v, c.k, c.j), c.target);
    }
    // Nothing was reported: a destination that is not there is no reason to end the job.
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(CommandTargetsTest, AChapterThatIsNotThereIsLogged) {
    EXPECT_EQ(ConvertCommandAction("JumpVTS_PTT ptt_5 @ vts_ttn_1", "en", 2, 1, 1), "ERROR");
    EXPECT_NE(MainLogText().find("\t*****THERE IS A VTS_PTT COMMAND ERROR, SETTING TO NOP*****"),
              std::string::npos);
}

}  // namespace
}  // namespace velundra::testing
