// The navigation blocks of a project: a whole-disc video manager block and a per-VOB-ID
// title-set block as golden text, and the names and placeholders around them.
#include <gtest/gtest.h>

#include "muxman/item_names.h"
#include "muxman/navigation_blocks.h"
#include "muxman_test_support.h"

namespace velundra::testing {
namespace {

using muxman::GenerateVTS;
using muxman::GetCells;
using muxman::UnitItemLanguage;

// A line at its depth.
std::string L(int depth, const std::string& text) {
    // Inside this unnamed namespace this L hides the header's L of the same form, so unqualified
    // calls in this file resolve to it.
    return std::string(static_cast<std::size_t>(depth), '\t') + text;
}

// The three command items of a chain without commands, at depth 4.
std::vector<std::string> NoCommands() {
    // Each of the three items is an empty brace pair at the item's own depth, nine lines in all;
    // tests append it where the expected chain writes no pre, post or cell commands.
    return {L(4, "Item=Pre Commands"),  L(4, "{"), L(4, "}"),
            L(4, "Item=Post Commands"), L(4, "{"), L(4, "}"),
            L(4, "Item=Cell Commands"), L(4, "{"), L(4, "}")};
}

// Expected lines of one cell: the item at depth 6 and its properties at depth 7, with menu
// buttons, if any, at depth 8 inside a Menu item.
std::vector<std::string> Cell(const std::string& name, const std::string& scene,
                              const std::vector<std::string>& menu, const std::string& command,
                              int still) {
    std::vector<std::string> lines = {L(6, "Item=Cell"), L(6, "{"), L(7, "Name=" + name),
                                      L(7, "Linked Scene=" + scene)};
    // An empty button list writes no Menu item at all rather than an empty one.
    if (!menu.empty()) {
        lines.push_back(L(7, "Item=Menu"));
        lines.push_back(L(7, "{"));
        for (const std::string& button : menu) {
            lines.push_back(L(8, button));
        }
        lines.push_back(L(7, "}"));
    }
    // An empty command still gives the line, as "Command=" with nothing after it.
    lines.push_back(L(7, "Command=" + command));
    lines.push_back(L(7, "Cell Still Time=" + std::to_string(still)));
    lines.push_back(L(7, "Access Restriction Flag=Permitted"));
    lines.push_back(L(6, "}"));
    return lines;
}

// Keeps order: the lines go after what is already there.
void Append(std::vector<std::string>& to, const std::vector<std::string>& lines) {
    to.insert(to.end(), lines.begin(), lines.end());
}

// Golden text is built line by line with L, Cell and Append, then compared with Text(want), so
// depth and CR LF endings both count.
class NavigationBlocksTest : public MuxmanTest {
protected:
    // The video manager: VOB ID 1 of two cells. Unit English: chain 1 (the title menu) plays
    // 1/1 and 1/2 in program 1 and 1/1 again in program 2, with its own palette, links and
    // commands; cell 1/1 shows a menu of two live buttons and a dead one. Chain 2, the root
    // menu, has a program without cells. Unit French has no chains.
    void VideoManager() {
        VTS_Properties& vmg = AddItem({{"Video", 2}});
        // Sixteen identical entries; this list's first palette is what Palette_Number 1 below
        // points at, written as Palette1.
        PALETTE_NUMBER_Properties& palette = *PaletteList().Add();
        for (int c = 0; c < 16; ++c) {
            palette.Palette().Add(16, 0, 0, 128, 128);
        }
        // Per the golden text, chain 1 is written as the title menu and chain 2 as the root menu.
        AddUnit(vmg, "en", {0, 131});
        AddUnit(vmg, "fr", {});
        // Cell 1/1 gets still 3 and cell command 1, giving Cell1; cell 1/2 asks for command 2 but
        // the chain has one cell command, so its Command is empty.
        AddProgram(1, 1, 1, {{1, 1, 3, 1}, {1, 2, 0, 2}});
        // Program 2 replays cell 1/1, so the chain's third written cell links scene 001 again,
        // with still 7 and no command.
        AddProgram(1, 1, 1, {{1, 1, 7, 0}});
        Chain(1, 1, 2).PG().Add();
        PGC_Number_Properties& title = Chain(1, 1, 1);
        title.UOPString = "00000010";
        title.Next_PGC = 2;
        // The golden text writes this go-up value as resume.
        title.GoUp_PGC = 65535;
        title.Still_Time = 5;
        title.Palette_Number = 1;
        // GoTo 2 points at the second pre command, so it becomes GoTo Pre2; LinkPGCN 2 becomes the
        // name of chain 2.
        title.PRE_COMMANDS().Add("GoTo 2");
        title.PRE_COMMANDS().Add("LinkPGCN 2");
        title.CELL_COMMAND().Add("LinkPGCN 1");
        PGC_Number_Properties& root = Chain(1, 1, 2);
        root.UOPString = "00000000";
        root.Next_PGC = 1;
        root.GoUp_PGC = 1;
        HIGHLIGHT_STREAM_Properties& highlight =
            AddHighlight(1, 1, 1, 1, {"LinkPGCN 2", "LinkCN 3, button=1", "LinkPGCN 1"});
        // The third button is dead, so the expected menu holds only the first two; LinkCN 3
        // resolves to the chain's third written cell, C003.
        highlight.BUTTON_DETAILS().Item(3).Dummy = true;
    }
};

TEST_F(NavigationBlocksTest, AWholeDiscBlockHoldsTheDiscsNavigationUnderDeclaredNames) {
    Options().SingleMXP = 1;
    VideoManager();
    std::vector<std::string> want = {L(1, "Item=VMG"),
                                     L(1, "{"),
                                     L(2, "Item=Language"),
                                     L(2, "{"),
                                     L(3, "Name=VMGEnglish"),
                                     L(3, "Language=en"),
                                     L(3, "Item=PGC"),
                                     L(3, "{"),
                                     L(4, "Name=EnglishTitleMenu"),
                                     L(4, "Menu ID=Title Menu"),
                                     L(4, "Uop=00000010"),
                                     L(4, "Next PGC=VMGEnglishPGC2"),
                                     L(4, "GoUp PGC=resume"),
                                     L(4, "PG Playback Mode=Sequential Playback"),
                                     L(4, "Repeat Times=0"),
                                     L(4, "PGC Still Time=5"),
                                     L(4, "Palette=Palette1"),
                                     L(4, "Item=Pre Commands"),
                                     L(4, "{"),
                                     L(5, "Pre1: GoTo Pre2"),
                                     L(5, "Pre2: LinkPGCN VMGEnglishPGC2"),
                                     L(4, "}"),
                                     L(4, "Item=Post Commands"),
                                     L(4, "{"),
                                     L(4, "}"),
                                     L(4, "Item=Cell Commands"),
                                     L(4, "{"),
                                     L(5, "Cell1: LinkPGCN EnglishTitleMenu"),
                                     L(4, "}"),
                                     L(4, "Item=Program List"),
                                     L(4, "{"),
                                     L(5, "Item=Program"),
                                     L(5, "{"),
                                     L(6, "Name=EnglishTitleMenuPG1")};
    // The cell played twice writes its buttons once, each time with its own occurrence's still
    // time and command; a command beyond the chain's cell commands is none.
    Append(want,
           Cell("VMGEnglishPGC1C001", "VMG_001_Scene_001",
                {"LinkPGCN VMGEnglishPGC2", "LinkCN VMGEnglishPGC1C003, button=1"}, "Cell1", 3));
    Append(want, Cell("VMGEnglishPGC1C002", "VMG_001_Scene_002", {}, "", 0));
    Append(want, {L(5, "}"), L(5, "Item=Program"), L(5, "{"), L(6, "Name=EnglishTitleMenuPG2")});
    Append(want, Cell("VMGEnglishPGC1C003", "VMG_001_Scene_001", {}, "", 7));
    Append(want, {L(5, "}"), L(4, "}"), L(3, "}"), L(3, "Item=PGC"), L(3, "{"),
                  L(4, "Name=VMGEnglishPGC2"), L(4, "Menu ID=Root Menu"), L(4, "Uop=00000000"),
                  // A link to the title menu names it as it is declared.
                  L(4, "Next PGC=EnglishTitleMenu"), L(4, "GoUp PGC=EnglishTitleMenu"),
                  L(4, "PG Playback Mode=Sequential Playback"), L(4, "Repeat Times=0"),
                  L(4, "PGC Still Time=0"), L(4, "Palette=DefaultPalette")});
    Append(want, NoCommands());
    // A whole-disc project keeps a program without cells.
    Append(want, {L(4, "Item=Program List"), L(4, "{"), L(5, "Item=Program"), L(5, "{"),
                  L(6, "Name=VMGEnglishPGC2PG1"), L(5, "}"), L(4, "}"), L(3, "}"), L(2, "}")});
    // Written runs the writer into a fresh project file and returns its bytes, so the whole block
    // is compared at once.
    EXPECT_EQ(Written([](ScriptFile& s) { GenerateVTS(s, 1, 0, false, false); }), Text(want));
}

TEST_F(NavigationBlocksTest, APerVobBlockPlaysOnlyItsVobsCellsWithNeutralNavigation) {
    // Per-VOB mode; item 1 is the video manager and item 2 is written as VTS001.
    Options().SingleMXP = 0;
    AddItem({{"Video", 1}});
    // VOB ID 1 of one video cell and VOB ID 2 of two still-menu cells; only VOB ID 2 is written
    // below.
    VTS_Properties& set = AddItem({{"Video", 1}, {"StillMenu", 2}});
    PaletteList().Add();
    AddUnit(set, "", {131, 0});
    AddProgram(2, 1, 1, {{1, 1}});
    // Cell 2/1 gets still 4 and cell command 1; the golden text keeps the still time but writes no
    // Command, and the button's LinkPGCN 2 comes out as Nop.
    AddProgram(2, 1, 1, {{2, 1, 4, 1}, {2, 2, 0, 1}});
    AddProgram(2, 1, 2, {{1, 1}});
    // The golden text keeps this chain's UOP string but drops its links, palette and commands.
    PGC_Number_Properties& root = Chain(2, 1, 1);
    root.UOPString = "00000001";
    root.Next_PGC = 2;
    root.GoUp_PGC = 65535;
    root.Palette_Number = 1;
    root.PRE_COMMANDS().Add("LinkPGCN 2");
    root.CELL_COMMAND().Add("Nop");
    AddHighlight(2, 2, 1, 1, {"LinkPGCN 2"});

    // Every chain in the per-VOB block expects this same playback head with the default palette.
    std::vector<std::string> chainHead = {L(4, "PG Playback Mode=Sequential Playback"),
                                          L(4, "Repeat Times=0"), L(4, "PGC Still Time=0"),
                                          L(4, "Palette=DefaultPalette")};
    std::vector<std::string> want = {L(1, "Item=VTS001"),
                                     L(1, "{"),
                                     L(2, "Item=Title"),
                                     L(2, "{"),
                                     L(3, "Name=VTS001English"),
                                     L(3, "Item=PGC"),
                                     L(3, "{"),
                                     L(4, "Name=VTS001EnglishPGC1"),
                                     L(4, "Menu ID=Title Entry"),
                                     L(4, "Uop=00000001"),
                                     L(4, "Next PGC="),
                                     L(4, "GoUp PGC=")};
    Append(want, chainHead);
    Append(want, NoCommands());
    // Program 1 plays nothing of VOB ID 2 and is left out; cells count from the first written.
    Append(want, {L(4, "Item=Program List"), L(4, "{"), L(5, "Item=Program"), L(5, "{"),
                  L(6, "Name=VTS001EnglishPGC1PG2")});
    Append(want, Cell("VTS001EnglishPGC1C001", "VTS1_002_Scene_001", {"Nop"}, "", 4));
    Append(want, Cell("VTS001EnglishPGC1C002", "VTS1_002_Scene_002", {}, "", 0));
    // Chain 2 is the second chain of the set's unit, a No Menu chain whose only program plays VOB
    // ID 1 and so is dropped, leaving an empty program list.
    Append(want, {L(5, "}"), L(4, "}"), L(3, "}"), L(3, "Item=PGC"), L(3, "{"),
                  L(4, "Name=VTS001EnglishPGC2"), L(4, "Menu ID=No Menu"), L(4, "Uop="),
                  L(4, "Next PGC="), L(4, "GoUp PGC=")});
    Append(want, chainHead);
    Append(want, NoCommands());
    Append(want, {L(4, "Item=Program List"), L(4, "{"), L(4, "}"), L(3, "}"),
                  L(3, "Item=Part Of Title List"), L(3, "{"), L(4, "Item=VTS001EnglishPGC1PG2"),
                  L(4, "Item=VTS001EnglishPGC1PG2"), L(3, "}"), L(2, "}")});
    EXPECT_EQ(Written([](ScriptFile& s) { GenerateVTS(s, 2, 2, false, false); }), Text(want));

    // The video manager's skeleton before it: units with empty program lists.
    AddUnit(DiscVTS().Item(1), "en", {0});
    AddProgram(1, 1, 1, {{1, 1}});
    // With the fourth argument true the video manager is written as a skeleton: one Language item
    // and no Program items, though its chain has a program.
    const std::string skeleton = Written([](ScriptFile& s) { GenerateVTS(s, 1, 1, true, false); });
    EXPECT_EQ(CountLines(skeleton, L(2, "Item=Language")), 1);
    EXPECT_EQ(CountLines(skeleton, L(4, "Menu ID=Title Entry")), 1);
    EXPECT_EQ(CountLines(skeleton, L(5, "Item=Program")), 0);
}

TEST_F(NavigationBlocksTest, AStrippedVobGetsAPlaceholderChainInEachUnitUnderItsOwnNames) {
    Options().SingleMXP = 0;
    AddItem({{"Video", 1}});
    // VOB ID 2 is marked dummy; the last argument to GenerateVTS below is true for this block.
    VTS_Properties& set = AddItem({{"Video", 1}, {"Video", 2, true}});
    AddUnit(set, "en", {131});
    AddUnit(set, "de", {131});
    AddProgram(2, 1, 1, {{2, 1}, {2, 2}});
    AddProgram(2, 2, 1, {{2, 1}});
    const std::string block = Written([](ScriptFile& s) { GenerateVTS(s, 2, 2, false, true); });
    // Each unit expects exactly one placeholder chain, program, first cell and part-of-title entry
    // carrying the unit's own name.
    for (const std::string unit : {"English", "German"}) {
        SCOPED_TRACE(unit);
        const std::string prefix = "VTS001" + unit;
        EXPECT_EQ(CountLines(block, L(4, "Name=" + prefix + "DummyPGC")), 1);
        EXPECT_EQ(CountLines(block, L(6, "Name=" + prefix + "DummyProgram")), 1);
        EXPECT_EQ(CountLines(block, L(7, "Name=" + prefix + "DummyCell1")), 1);
        EXPECT_EQ(CountLines(block, L(4, "Item=" + prefix + "DummyProgram")), 1);
    }
    // The German unit played only cell 2/1, yet scene 002 is linked twice; so each unit's
    // placeholder links both cells of the stripped VOB ID.
    EXPECT_EQ(CountLines(block, L(7, "Linked Scene=VTS1_002_Scene_001")), 2);
    EXPECT_EQ(CountLines(block, L(7, "Linked Scene=VTS1_002_Scene_002")), 2);
    EXPECT_EQ(CountLines(block, L(5, "Item=Program")), 2);  // the placeholders' only
}

TEST_F(NavigationBlocksTest, MenusComeFromTheStreamTheHighlightsWereMatchedTo) {
    Options().SingleMXP = 1;
    VTS_Properties& vmg = AddItem({{"Video", 1}});
    AddUnit(vmg, "en", {0});
    AddProgram(1, 1, 1, {{1, 1}});
    AddHighlight(1, 1, 1, 1, {"JumpSS FP_DOM"});
    // AddHighlight records its stream as SubStreamUsed, so this second call leaves stream 2
    // matched and stream 1's button unwritten.
    AddHighlight(1, 1, 2, 1, {"Exit", "Nop"});  // matched to stream 2
    const std::string block = Written([](ScriptFile& s) { GenerateVTS(s, 1, 0, false, false); });
    EXPECT_EQ(CountLines(block, L(8, "Exit")), 1);
    EXPECT_EQ(CountLines(block, L(8, "Nop")), 1);
    EXPECT_EQ(CountLines(block, L(8, "JumpSS FP_DOM")), 0);
    // A dummy cell plays the dummy scene and shows no menu.
    vmg.Video().Item(1).VobId().Item(1).CellId().Item(1).DummyCell = true;
    // The first writing marked this bitmap as written; clearing the mark lets the zero Menu count
    // below come from the dummy cell alone.
    vmg.Vob_Id().Item(1).SUB_STREAM().Item(2).CELL_DETAILS().Item(1).bmp().Item(1).AlreadyWritten =
        false;
    const std::string dummy = Written([](ScriptFile& s) { GenerateVTS(s, 1, 0, false, false); });
    EXPECT_EQ(CountLines(dummy, L(7, "Linked Scene=DummyVIDEOScene")), 1);
    EXPECT_EQ(CountLines(dummy, L(7, "Item=Menu")), 0);
}

TEST_F(NavigationBlocksTest, UnitsWhoseLanguagesShareANameGetNamesOfTheirOwn) {
    VTS_Properties& vmg = AddItem({});
    // Traced on the table: in and id both read Indonesian, so id gets its code appended; xx and EN
    // both read English and become Englishxx and EnglishEN.
    for (const char* code : {"en", "", "in", "id", "bn", "om", "xx", "EN"}) {
        vmg.Language().Add(1, code);
    }
    const char* names[] = {"English",       "Englishen", "Indonesian", "Indonesianid",
                           "BengaliBangla", "AfanOromo", "Englishxx",  "EnglishEN"};
    for (std::int16_t j = 1; j <= 8; ++j) {
        EXPECT_EQ(UnitItemLanguage(1, j), names[j - 1]) << "unit " << j;
    }
}

TEST_F(MuxmanTest, DummyScenesFollowEachOtherAtTheLengthOfADummyClip) {
    // On PAL each dummy scene starts 12 frames after the one before, so the third starts at frame
    // 24.
    EXPECT_EQ(GetCells(3), (std::vector<std::string>{"00:00:00:00", "00:00:00:12", "00:00:00:24"}));
    VideoStandard = "NTSC";
    // On NTSC the step is 15 frames, and the third scene, 30 frames in, reads as one second.
    EXPECT_EQ(GetCells(3), (std::vector<std::string>{"00:00:00:00", "00:00:00:15", "00:00:01:00"}));
    Options().Conversion = 1;  // NTSC to PAL
    // With conversion on, the step is PAL's 12 frames, although VideoStandard is still NTSC.
    EXPECT_EQ(GetCells(2), (std::vector<std::string>{"00:00:00:00", "00:00:00:12"}));
}

}  // namespace
}  // namespace velundra::testing
