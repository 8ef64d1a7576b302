// Links into stripped menus and the dead buttons they leave: which targets count as
// removed, and how the buttons that remain are joined up again.
#include <gtest/gtest.h>

#include <array>

#include "muxman/removed_links.h"
#include "muxman_test_support.h"

namespace velundra::testing {
namespace {

using namespace muxman;

// Title set 1 (DiscVTS 2): VOB ID 1 a kept menu of two cells, VOB ID 2 a stripped menu, VOB
// ID 3 stripped but no menu. Its English chains: 1 wholly in the stripped menu, 2 in it and
// in VOB ID 1, 3 in the stripped VOB that is no menu, 4 in both stripped VOBs, 5 without
// cells, 6 the menu: cells 1/1 and 2/1 in program 1, 1/2 in program 2.
class RemovedLinksTest : public MuxmanTest {
protected:
    void SetUp() override {
        MuxmanTest::SetUp();
        AddItem({{"Video", 1}});
        VTS_Properties& set = AddItem({{"Video", 2}, {"Video", 1, true}, {"Video", 1, true}});
        set.Vob_Id().Item(1).IsMenu = true;
        set.Vob_Id().Item(2).IsMenu = true;
        AddUnit(set, "en", {0, 0, 0, 0, 0, 0});
        AddProgram(2, 1, 1, {{2, 1}});
        AddProgram(2, 1, 2, {{2, 1}, {1, 1}});
        AddProgram(2, 1, 3, {{3, 1}});
        AddProgram(2, 1, 4, {{2, 1}, {3, 1}});
        AddProgram(2, 1, 6, {{1, 1}, {2, 1}});
        AddProgram(2, 1, 6, {{1, 2}});
    }

    static void Switches(int removeLink, int removeButton) {
        Options().RemoveLink = static_cast<std::int16_t>(removeLink);
        Options().RemoveButton = static_cast<std::int16_t>(removeButton);
    }
};

TEST_F(RemovedLinksTest, AChainIsRemovedWhenAllItsCellsAreStrippedAndOneIsAMenu) {
    struct Row {
        std::int32_t k;
        std::int16_t vob;
        int removeLink;
        bool force;
        bool removed;
    } rows[] = {
        {1, 0, 1, false, true},   // wholly in the stripped menu
        {1, 0, 0, false, false},  // RemoveLink off
        {1, 0, 0, true, true},    // forced
        {2, 0, 1, false, false},  // one cell kept
        {2, 2, 1, false, true},   // only its cells of the stripped menu are asked about
        {3, 0, 1, false, false},  // stripped, but no menu
        {4, 0, 1, false, true},   // stripped, one of them a menu
        {5, 0, 1, false, false},  // no cells
        {9, 0, 1, false, false},  // no such chain
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "chain " << row.k << " VOB " << row.vob);
        Switches(row.removeLink, 0);
        EXPECT_EQ(CheckLinkRemoved(2, 1, row.k, row.vob, row.force), row.removed);
    }
}

TEST_F(RemovedLinksTest, RelativeLinksAreRemovedWhenTheNeighbourIsAStrippedMenu) {
    Switches(0, 1);
    EXPECT_TRUE(IsCellLinkRemoved(2, 1, 6, 1, 1, false));   // 1/1 -> 2/1
    EXPECT_FALSE(IsCellLinkRemoved(2, 1, 6, 1, 2, false));  // the chain's last cell
    EXPECT_FALSE(IsCellLinkRemoved(2, 1, 6, 1, 1, true));   // its first cell
    EXPECT_TRUE(IsCellLinkRemoved(2, 1, 6, 1, 2, true));    // 1/2 -> 2/1, across programs
    EXPECT_FALSE(IsPGLinkRemoved(2, 1, 6, 1, 1, false));    // program 2 starts with 1/2
    EXPECT_FALSE(IsPGLinkRemoved(2, 1, 6, 1, 1, true));     // the first program
    EXPECT_FALSE(IsPGLinkRemoved(2, 1, 2, 1, 1, false));    // a chain of one program
    Switches(0, 0);
    EXPECT_FALSE(IsCellLinkRemoved(2, 1, 6, 1, 1, false));
}

TEST_F(RemovedLinksTest, ARegisterSetForThePostCommandsFollowsTheMatchingTest) {
    Switches(1, 0);
    const std::string button = "{ Mov GPRM3, 5 ; LinkTailPGC, button=1 }";
    struct Row {
        const char* post;
        bool removed;
    } rows[] = {
        {"if ( GPRM3 == 5 ) LinkPGCN 1", true},           {"if ( GPRM3 == 4 ) LinkPGCN 1", false},
        {"if ( GPRM2 == 5 ) LinkPGCN 1", false},          {"if ( GPRM3 == 5 ) LinkPGCN 2", false},
        {"if ( GPRM3 == 5 ) LinkPGN 1, button=1", false},  // program 1 of chain 6: 1/1 kept
        {"if ( GPRM3 == 5 ) LinkCN 2, button=0", true},    // cell 2 of chain 6: 2/1
        {"if ( GPRM3 == 5 ) LinkCN 3, button=0", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.post);
        PGC_Number_Properties& chain = Chain(2, 1, 6);
        chain.POST_COMMAND().Clear();
        chain.POST_COMMAND().Add(row.post);
        EXPECT_EQ(IsConditionalLinkRemoved(button, 2, 1, 6), row.removed);
    }
    // A comparison with another register ends the search, even before a matching test.
    PGC_Number_Properties& chain = Chain(2, 1, 6);
    chain.POST_COMMAND().Clear();
    chain.POST_COMMAND().Add("if ( GPRM3 == GPRM4 ) LinkPGCN 1");
    chain.POST_COMMAND().Add("if ( GPRM3 == 5 ) LinkPGCN 1");
    EXPECT_FALSE(IsConditionalLinkRemoved(button, 2, 1, 6));
    EXPECT_FALSE(IsConditionalLinkRemoved("{ Mov SPRM3, 5 ; LinkTailPGC, button=1 }", 2, 1, 6));
    Switches(0, 1);
    chain.POST_COMMAND().Clear();
    chain.POST_COMMAND().Add("if ( GPRM3 == 5 ) LinkPGCN 1");
    EXPECT_FALSE(IsConditionalLinkRemoved(button, 2, 1, 6));
}

// The neighbours of four buttons of menu cell 1/1 (each one's up and left the button before,
// down and right the one after, wrapping) once the buttons whose link leads into the
// stripped menu are dead.
TEST_F(RemovedLinksTest, NeighboursMovePastDeadButtonsWrappingAroundTheList) {
    const std::string dead = "LinkPGCN 1";
    const std::string live = "LinkPGCN 2";
    struct Row {
        const char* what;
        std::vector<bool> deadButtons;
        std::vector<std::array<int, 4>> arrows;  // up, down, left, right of buttons 1 to 4
        std::int16_t live;
    } rows[] = {
        {"button 2",
         {false, true, false, false},
         {{{4, 3, 4, 3}}, {{1, 3, 1, 3}}, {{1, 4, 1, 4}}, {{3, 1, 3, 1}}},
         3},
        {"button 4",
         {false, false, false, true},
         {{{3, 2, 3, 2}}, {{1, 3, 1, 3}}, {{2, 1, 2, 1}}, {{3, 1, 3, 1}}},
         3},
        {"buttons 1 and 2",
         {true, true, false, false},
         {{{4, 3, 4, 3}}, {{4, 3, 4, 3}}, {{4, 4, 4, 4}}, {{3, 3, 3, 3}}},
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Switches(1, 1);
        std::vector<std::string> commands;
        for (bool d : row.deadButtons) {
            commands.push_back(d ? dead : live);
        }
        VOB_ID_Properties& vob = DiscVTS().Item(2).Vob_Id().Item(1);
        vob.SUB_STREAM().Clear();
        HIGHLIGHT_STREAM_Properties& highlight = AddHighlight(2, 1, 1, 1, commands);
        EXPECT_EQ(RemoveDeadButtons(2, 1, highlight, 1), row.live);
        for (std::int16_t b = 1; b <= 4; ++b) {
            SCOPED_TRACE(b);
            const BUTTON_DETAILS_Properties& button = highlight.BUTTON_DETAILS().Item(b);
            EXPECT_EQ(button.Dummy, row.deadButtons[static_cast<std::size_t>(b - 1)]);
            const std::array<int, 4>& want = row.arrows[static_cast<std::size_t>(b - 1)];
            EXPECT_EQ((std::array<int, 4>{button.Up, button.Down, button.Left, button.Right}),
                      want);
        }
    }
}

TEST_F(RemovedLinksTest, ForcedButtonsAndNumericSelectionKeepToTheButtonsLeft) {
    Switches(1, 1);
    HIGHLIGHT_STREAM_Properties& highlight =
        AddHighlight(2, 1, 1, 1, {"LinkPGCN 2", "LinkPGCN 1", "LinkPGCN 2", "LinkPGCN 2"});
    highlight.Forced_Selected_Button = 2;
    highlight.Forced_Activated_Button = 3;
    highlight.Numerical = 4;
    highlight.Button_Offset = 5;
    EXPECT_EQ(RemoveDeadButtons(2, 1, highlight, 1), 3);
    EXPECT_EQ(highlight.Forced_Selected_Button, 0);
    EXPECT_EQ(highlight.Forced_Activated_Button, 3);
    EXPECT_EQ(highlight.Numerical, 3);
    EXPECT_EQ(highlight.Button_Offset, 3);
}

TEST_F(RemovedLinksTest, AHighlightWithoutLiveButtonsNamesNoButtonButIsStillWritten) {
    Switches(1, 1);
    HIGHLIGHT_STREAM_Properties& highlight = AddHighlight(2, 1, 1, 1, {"LinkPGCN 1", "LinkPGCN 1"});
    highlight.Forced_Selected_Button = 1;
    highlight.Forced_Activated_Button = 2;
    highlight.Numerical = 2;
    EXPECT_EQ(RemoveDeadButtons(2, 1, highlight, 1), 1);
    EXPECT_TRUE(highlight.BUTTON_DETAILS().Item(1).Dummy);
    EXPECT_TRUE(highlight.BUTTON_DETAILS().Item(2).Dummy);
    EXPECT_EQ(highlight.BUTTON_DETAILS().Item(1).Down, 2);  // arrows of dead buttons stay
    EXPECT_EQ(highlight.Forced_Selected_Button, 0);
    EXPECT_EQ(highlight.Forced_Activated_Button, 0);
    EXPECT_EQ(highlight.Numerical, 0);
}

TEST_F(RemovedLinksTest, NothingIsRemovedWithBothSwitchesOff) {
    Switches(0, 0);
    HIGHLIGHT_STREAM_Properties& highlight =
        AddHighlight(2, 1, 1, 1, {"LinkPGCN 1", "LinkNextC, button=1", "LinkPGCN 2"});
    EXPECT_EQ(RemoveDeadButtons(2, 1, highlight, 1), 3);
    for (const BUTTON_DETAILS_Properties& button : highlight.BUTTON_DETAILS()) {
        EXPECT_FALSE(button.Dummy);
    }
    EXPECT_FALSE(IsButtonTargetRemoved(2, 1, "LinkPGCN 1", 1));
}

TEST_F(RemovedLinksTest, AButtonRemovedInOneCellButKeptInAnotherLives) {
    Switches(1, 1);
    // Cell 1/1 stands in chains 2 and 6. Within chain 2 a link to program 1 (2/1, 1/1) is
    // kept; a link to chain 1 is removed wherever the cell stands.
    EXPECT_TRUE(IsButtonTargetRemoved(2, 1, "LinkPGCN 1", 1));
    EXPECT_FALSE(IsButtonTargetRemoved(2, 1, "LinkPGN 1, button=1", 1));
    // A cell that no chain shows: nothing keeps its buttons.
    EXPECT_TRUE(IsButtonTargetRemoved(2, 1, "LinkPGCN 2", 5));
    Switches(1, 0);
    EXPECT_FALSE(IsButtonTargetRemoved(2, 1, "LinkPGCN 1", 1));
}

TEST_F(RemovedLinksTest, TheNextLiveButtonWrapsAroundAndFallsBackOnItsStart) {
    HIGHLIGHT_STREAM_Properties& highlight = AddHighlight(2, 1, 1, 1, {"Nop", "Nop", "Nop"});
    highlight.BUTTON_DETAILS().Item(3).Dummy = true;
    EXPECT_EQ(FindLiveButton(highlight, 3, 2, false), 1);
    EXPECT_EQ(FindLiveButton(highlight, 3, 1, true), 2);
    EXPECT_EQ(FindLiveButton(highlight, 1, 1, true), 1);
    highlight.BUTTON_DETAILS().Item(1).Dummy = true;
    highlight.BUTTON_DETAILS().Item(2).Dummy = true;
    EXPECT_EQ(FindLiveButton(highlight, 3, 2, false), 2);
}

}  // namespace
}  // namespace velundra::testing
