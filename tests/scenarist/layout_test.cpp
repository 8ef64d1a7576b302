// The scenario section of hand-made discs: its frame, the program chains' commands with
// their targets, links and attributes, and the columns of the authoring graph.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "scenario_test_support.h"

namespace velundra::testing {
namespace {

// Fixture for the layout tests. SmallDisc builds one fixed disc; Chains and Columns walk the
// parsed script tree in file order, so every expectation below depends on that order.
class LayoutTest : public ScenarioTest {
protected:
    // The video manager with a unit of two chains; title set 1 with an empty unit "fr" and
    // a unit without a code; title set 2 without menu video or units.
    void SmallDisc() {
        // The first title set added is DiscVTS().Item(1), which the chains and log treat as the
        // video manager; the next two become title sets 1 and 2.
        AddTitleSet({{"StillMenu", 1}});
        AddUnit(DiscVTS().Item(1), "en", {130, 130});
        PGC_Number_Properties& first = Chain(1, 1, 1);
        first.PRE_COMMANDS().Add("Mov GPRM0, 5");
        first.POST_COMMAND().Add("LinkCN 1, button=0");
        // The played program gives this chain a cell. The log shows the post command's LinkCN 1
        // resolved to that cell, VID_001_001_t_scn_1_c.
        AddPlayedProgram(first, {{1, 1}});
        first.Next_PGC = 2;
        PGC_Number_Properties& second = Chain(1, 1, 2);
        // With ResumePGC set at the end of SmallDisc, 65535 links to the "_Resume_" chain, as the
        // links test further down also expects.
        second.GoUp_PGC = 65535;
        second.Previous_PGC = 1;
        second.Still_Time = 255;
        second.UOPs().Add("UOP3  Stop()=Prohibited");
        // Resolved in the log to VTS_1_T_1, the title added by AddTitle below.
        second.CELL_COMMAND().Add("JumpTT 1");

        AddTitleSet({{"Video", 1}});
        // A unit with a code but no chains. The log goes from "\tLanguage=1" straight to
        // "\tLanguage=2" for it, with no PGC lines.
        AddUnit(DiscVTS().Item(2), "fr", {});
        // A unit without a code is named "en" (see the naming test). Having no played program, it
        // also gains a placeholder third chain, which is why VTS_1_en_P_3 appears among the chain
        // names.
        AddUnit(DiscVTS().Item(2), "", {131, 0});
        PGC_Number_Properties& root = Chain(2, 2, 1);
        // Resolved in the log to VTS_1_en_P_1, the chain of type 131 in this unit. The
        // nowhere-leading commands test shows the same pick rewritten as LinkPGCN.
        root.PRE_COMMANDS().Add("SPECIAL_MENU_Root Menu");
        root.POST_COMMAND().Add("JumpVTS_TT 1");
        // No title 9 exists. Such a jump is written unchanged with an empty target and is not
        // logged as an error.
        root.POST_COMMAND().Add("JumpTT 9");
        PGC_Number_Properties& dummy = Chain(2, 2, 2);
        dummy.Dummy = true;
        dummy.PRE_COMMANDS().Add("LinkPGCN 1");
        dummy.Previous_PGC = 1;

        // Title set 2 has no menu video and no units, yet it still gets its "VTS=2" log line.
        AddTitleSet({}).Video().Clear();
        AddTitle(1, 1, {{1}});
        // Run state, not a property of any title set. It adds the "_Resume_" chain after "First
        // PGC" in the chain names.
        velundra::Run().ResumePGC = true;
    }

    // Every "Item=PGC" block below the node, in file order, but the placeholder chains of
    // domains without programs.
    static std::vector<const ScriptNode*> Chains(const ScriptNode& node) {
        // Pre-order walk: a chain is recorded before any chain nested below it.
        std::vector<const ScriptNode*> chains;
        if (node.key == "Item" && node.value == "PGC") {
            const ScriptNode* program = node.Child("Program List")->Child("Item");
            // A chain whose program list has no Item is kept. Only a first program named
            // "..._Dummy_Menu" marks a placeholder. The recursion below still descends into
            // skipped chains.
            if (program == nullptr || !program->Get("Name").ends_with("_Dummy_Menu")) {
                chains.push_back(&node);
            }
        }
        for (const auto& child : node.children) {
            const std::vector<const ScriptNode*> below = Chains(*child);
            chains.insert(chains.end(), below.begin(), below.end());
        }
        return chains;
    }

    // Name, left point and top point of every node, in file order.
    using Column = std::tuple<std::string, std::int64_t, std::int64_t>;
    static void Columns(const ScriptNode& node, std::vector<Column>& columns) {
        // Only blocks with both a "Left Point" and a "Name" count. Top Point is then read without
        // a check, and std::stol throws if either value is not a number.
        if (node.block && node.Child("Left Point") != nullptr && node.Child("Name") != nullptr) {
            columns.emplace_back(node.Get("Name"), std::stol(node.Get("Left Point")),
                                 std::stol(node.Get("Top Point")));
        }
        for (const auto& child : node.children) {
            Columns(*child, columns);
        }
    }
};

TEST_F(LayoutTest, TheSectionOfASmallDiscEqualsItsGoldenText) {
    SmallDisc();
    const std::string text = WriteLayout();
    // Byte-for-byte comparison, so the CR LF endings and the tab depths in the golden file are
    // checked too.
    EXPECT_EQ(text, ReadFile(GoldenFile("scenario_small.txt")));
    // Checked as a section only, and with cross-references off, so names pointing outside the
    // section do not fail the check.
    const ScriptCheck check = CheckScript(text, {.wholeScript = false, .references = false});
    EXPECT_TRUE(check.Ok()) << check.Report();
    EXPECT_EQ(check.names.at("program chain"),
              (std::vector<std::string>{"First PGC", "_Resume_", "VID_en_P_1", "VID_en_P_2",
                                        "VTS_1_en_P_1", "VTS_1_en_P_2", "VTS_1_en_P_3"}));
    // Nothing was reported to the view, even for the JumpTT 9 that leads to no title.
    EXPECT_TRUE(view.errors.empty());

    const std::string log = LogLines();
    std::size_t at = 0;
    // Each line must occur after the previous match, so this checks order but not adjacency. The
    // pre-command target line is logged as "ActionToAction = " with spaces, while post and cell
    // targets use "ActionToAction=" without them.
    for (const char* line :
         {"GenerateLayout", "VMG", "\tLanguage=1", "\tPGC=1", "\t\tPreCommand Action=Mov GPRM0, 5",
          "\t\tPreCommand ActionToAction = ", "\t\tPostCommand Action=LinkCN 1, button=0",
          "\t\tPostCommand ActionToAction=VID_001_001_t_scn_1_c", "\tPGC=2",
          "\t\tCellCommand Action=JumpTT 1", "\t\tCellCommand ActionToAction=VTS_1_T_1", "VTS=1",
          "\tLanguage=1", "\tLanguage=2", "\t\tPreCommand Action=SPECIAL_MENU_Root Menu",
          "\t\tPreCommand ActionToAction = VTS_1_en_P_1", "VTS=2"}) {
        // Appending "\n" pins the end of the line, so "\tPGC=1" cannot match the start of
        // "\tPGC=10". The start is not pinned, so a deeper-indented line with the same text would
        // also match.
        const std::size_t found = log.find(std::string(line) + "\n", at);
        ASSERT_NE(found, std::string::npos)
            << "no \"" << line << "\" after position " << at << " in:\n"
            << log;
        // The next search starts just past this match's first character, which keeps a repeated
        // line from matching the same place twice.
        at = found + 1;
    }
}

TEST_F(LayoutTest, WithoutResumeTheFirstPlayChainStandsAlone) {
    SmallDisc();
    // Cleared as well, so no chain still links to the resume chain that is no longer written.
    DiscVTS().Item(1).Language().Item(1).PGC_Number().Item(2).GoUp_PGC = 0;
    velundra::Run().ResumePGC = false;
    const std::string text = WriteLayout();
    EXPECT_EQ(text.find("Resume PGC"), std::string::npos);
    EXPECT_EQ(text.find("_Resume_"), std::string::npos);
    // "First PGC" closes right after its still time and the video manager follows directly, with
    // no resume block in between.
    EXPECT_NE(text.find("\t\tPGC Still Time=0\r\n\t}\r\n\tVideo Manager=Video Manager\r\n"),
              std::string::npos);
    const ScriptCheck check = CheckScript(text, {.wholeScript = false, .references = false});
    EXPECT_TRUE(check.Ok()) << check.Report();
}

TEST_F(LayoutTest, ADomainWithoutUnitsOrTitleSetsKeepsItsListsBalanced) {
    // Only the video manager, without units: every list is there and empty.
    AddTitleSet({});
    const std::string text = WriteLayout();
    const ScriptCheck check = CheckScript(text, {.wholeScript = false, .references = false});
    EXPECT_TRUE(check.Ok()) << check.Report();
    const ScriptNode& manager = *check.Section("Scenario")->Child("Video Manager");
    EXPECT_TRUE(manager.Child("Language List")->children.empty());
    EXPECT_TRUE(manager.Child("Menu Track List")->children.empty());
    EXPECT_TRUE(check.Section("Scenario")->Child("VTS List")->children.empty());
}

TEST_F(LayoutTest, AUnitIsNamedByItsCodeAndItsLanguageWhateverTheCase) {
    AddTitleSet({{"StillMenu", 1}});
    // The code is written as given ("DE" stays upper case) and still maps to German.
    AddUnit(DiscVTS().Item(1), "DE", {130});
    // An unknown code keeps its name but gets the language name "English".
    AddUnit(DiscVTS().Item(1), "xx", {130});
    // An empty code becomes "en", as the third expected pair shows.
    AddUnit(DiscVTS().Item(1), "", {130});
    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    std::vector<std::pair<std::string, std::string>> units;
    for (const ScriptNode* unit : check.Section("Scenario")
                                      ->Child("Video Manager")
                                      ->Child("Language List")
                                      ->Children("Item")) {
        units.emplace_back(unit->Get("Name"), unit->Get("Language Name"));
    }
    EXPECT_EQ(units, (std::vector<std::pair<std::string, std::string>>{
                         {"DE", "German"}, {"xx", "English"}, {"en", "English"}}));
}

TEST_F(LayoutTest, LeftPointsRunOnePerColumn) {
    // Video manager: one unit of two chains. Title set 1: units of 1, 0 and 2 chains.
    // Title set 2: no units. Title set 3: one unit of one chain.
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(1), "en", {130, 130});
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(2), "en", {131});
    AddUnit(DiscVTS().Item(2), "fr", {});
    AddUnit(DiscVTS().Item(2), "de", {131, 0});
    AddTitleSet({});
    // DiscVTS().Item(3) is title set 2 and stays without units. Item(4), below, is title set 3.
    AddTitleSet({});
    AddUnit(DiscVTS().Item(4), "en", {131});
    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    std::vector<Column> columns;
    Columns(*check.Section("Scenario"), columns);
    // Left points step by 120 per column and top points by 80 per level. Trace: the manager's two
    // chains sit at 120 and 240 and its placeholder at 360; VTS_1 opens the next column at 480.
    // Unit "fr" has no node here but uses column 720, so "de" starts at 840. Title set 2 alone
    // takes 1200.
    const std::vector<Column> expected = {
        {"Scenario", 0, 0},
        {"First PGC", 0, 0},
        {"First PGC_cmd_1", 0, 0},
        {"VideoManager", 120, 0},
        {"en", 120, 80},
        {"VID_en_P_1", 120, 160},
        {"VID_en_P_2", 240, 160},
        // No program anywhere: each unit with chains gets a placeholder chain, a column on.
        {"VID_en_P_3", 360, 160},
        {"VID_en_Dummy_Menu", 360, 240},
        {"Dummy_Menu_cell", 360, 320},
        {"VTS_1", 480, 0},
        {"en", 480, 80},
        {"VTS_1_en_P_1", 480, 160},
        {"VTS_1_en_P_2", 600, 160},
        {"VTS_1_en_Dummy_Menu", 600, 240},
        {"Dummy_Menu_cell", 600, 320},
        // The unit "fr" without chains takes its column all the same.
        {"de", 840, 80},
        {"VTS_1_de_P_1", 840, 160},
        {"VTS_1_de_P_2", 960, 160},
        {"VTS_1_de_P_3", 1080, 160},
        {"VTS_1_de_Dummy_Menu", 1080, 240},
        {"Dummy_Menu_cell", 1080, 320},
        {"VTS_2", 1200, 0},
        {"VTS_3", 1320, 0},
        {"en", 1320, 80},
        {"VTS_3_en_P_1", 1320, 160},
        {"VTS_3_en_P_2", 1440, 160},
        {"VTS_3_en_Dummy_Menu", 1440, 240},
        {"Dummy_Menu_cell", 1440, 320},
    };
    EXPECT_EQ(columns, expected);
}

TEST_F(LayoutTest, ChainsThatPlayNothingOrLieOutsideTheBatchKeepNoCommands) {
    // Title set 1 without menu video, title set 2 with a dummy chain and a live one, title
    // set 3 outside the batch; every chain holds a command of each kind.
    AddTitleSet({});
    AddTitleSet({}).Video().Clear();
    AddTitleSet({{"StillMenu", 1}});
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(2), "en", {131});
    AddUnit(DiscVTS().Item(3), "en", {131, 0});
    AddUnit(DiscVTS().Item(4), "en", {131});
    // Every chain gets one pre, one post and one cell command, so any count of 0 below comes from
    // the layout, not from the setup.
    for (auto [v, k] : {std::pair{2, 1}, {3, 1}, {3, 2}, {4, 1}}) {
        Chain(v, 1, k).PRE_COMMANDS().Add("Mov GPRM1, 2");
        Chain(v, 1, k).POST_COMMAND().Add("LinkPGCN 1");
        Chain(v, 1, k).CELL_COMMAND().Add("Exit");
    }
    // Marks VTS_2's first chain as a dummy. Its twin, P_2, keeps its commands.
    Chain(3, 1, 1).Dummy = true;

    const std::string text = [&] {
        ScriptFile script(dir / "batch.SCP");
        // Global bounds read by GenerateLayout, set just before the call. With them, this test
        // expects VTS_3 to fall outside the batch and VTS_1 and VTS_2 inside it.
        BatchFirstTitleSet = 1;
        BatchLastTitleSet = 3;
        GenerateLayout(script);
        script.Finish();
        return ReadFile(dir / "batch.SCP");
    }();
    const ScriptCheck check = CheckScript(text, {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();

    struct Expected {
        std::string chain;
        bool hasPostAndCellLists;
        std::size_t commands;  // in each list
    };
    const std::vector<Expected> expected = {
        {"VTS_1_en_P_1", true, 0},  // no menu video
        {"VTS_2_en_P_1", true, 0},  // a dummy chain
        {"VTS_2_en_P_2", true, 1},
        {"VTS_3_en_P_1", false, 0},  // outside the batch
    };
    // No placeholders appear here, since each unit's chains have the cell type 131 or are dummies.
    const std::vector<const ScriptNode*> chains = Chains(*check.Section("Scenario"));
    ASSERT_EQ(chains.size(), expected.size());
    for (std::size_t i = 0; i < chains.size(); ++i) {
        const ScriptNode& chain = *chains[i];
        SCOPED_TRACE(expected[i].chain);
        EXPECT_EQ(chain.Get("Name"), expected[i].chain);
        // The pre-command list is always written, only emptied, even outside the batch.
        EXPECT_EQ(chain.Child("Pre Command")->children.size(), expected[i].commands);
        // Outside the batch, the post-command and cell-command lists are left out entirely rather
        // than written empty.
        ASSERT_EQ(chain.Child("Post Command") != nullptr, expected[i].hasPostAndCellLists);
        ASSERT_EQ(chain.Child("Cell Command") != nullptr, expected[i].hasPostAndCellLists);
        if (expected[i].hasPostAndCellLists) {
            EXPECT_EQ(chain.Child("Post Command")->children.size(), expected[i].commands);
            EXPECT_EQ(chain.Child("Cell Command")->children.size(), expected[i].commands);
        }
        // Links and the program list follow in every case.
        EXPECT_NE(chain.Child("Next PGC"), nullptr);
        EXPECT_NE(chain.Child("Program List"), nullptr);
    }
}

TEST_F(LayoutTest, LinksMenuIdsStillTimesAndUserOperations) {
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(1), "en", {131});
    AddTitleSet({{"StillMenu", 1}});
    // Five chains in one unit. Expected menu IDs by type: 0 gives "No Menu", 130 and 3 give an
    // empty ID, 131 gives "Root Menu", 132 gives "Subpicture Menu".
    AddUnit(DiscVTS().Item(2), "fr", {0, 130, 131, 132, 3});
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(3), "fr", {0});
    PGC_Number_Properties& manager = Chain(1, 1, 1);
    // The unit has one chain, yet "VID_en_P_4" is written: link targets are built from the number
    // without checking that the chain exists.
    manager.Next_PGC = 4;
    manager.GoUp_PGC = 65535;
    PGC_Number_Properties& a = Chain(3, 1, 1);
    a.Next_PGC = 4;
    a.Previous_PGC = 9;  // beyond the unit: written from the number alone
    a.GoUp_PGC = 65535;
    a.Still_Time = 255;
    a.UOPs().Add("UOP3  Stop()=Prohibited");
    a.UOPs().Add("UOP11  Button_Select_Or_Activate()=Prohibited");
    a.UOPs().Add("UOP13  Menu_Call(Root)=Prohibited");
    // A negative link, like the zero links of the other chains, is written as an empty value.
    Chain(2, 1, 1).Previous_PGC = -1;
    // A link to its own number names the chain itself, "VTS_1_fr_P_2".
    Chain(2, 1, 2).GoUp_PGC = 2;
    velundra::Run().ResumePGC = true;

    struct Expected {
        std::string chain;
        std::string next, prev, goUp, menuId, still;
    };
    const std::vector<Expected> expected = {
        // Every chain of the video manager is its title menu, whatever its type.
        {"VID_en_P_1", "VID_en_P_4", "", "_Resume_", "Title Menu", "0"},
        {"VTS_1_fr_P_1", "", "", "", "No Menu", "0"},
        {"VTS_1_fr_P_2", "", "", "VTS_1_fr_P_2", "", "0"},
        {"VTS_1_fr_P_3", "", "", "", "Root Menu", "0"},
        {"VTS_1_fr_P_4", "", "", "", "Subpicture Menu", "0"},
        {"VTS_1_fr_P_5", "", "", "", "", "0"},
        {"VTS_2_fr_P_1", "VTS_2_fr_P_4", "VTS_2_fr_P_9", "_Resume_", "No Menu", "255"},
    };
    // Strip_UOP lives in the shared options, so it is set anew on each pass before writing.
    for (std::int16_t strip : {0, 1}) {
        SCOPED_TRACE(strip);
        Options().Strip_UOP = strip;
        const ScriptCheck check =
            CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
        ASSERT_TRUE(check.Ok()) << check.Report();
        const std::vector<const ScriptNode*> chains = Chains(*check.Section("Scenario"));
        ASSERT_EQ(chains.size(), expected.size());
        for (std::size_t i = 0; i < chains.size(); ++i) {
            const ScriptNode& chain = *chains[i];
            const Expected& e = expected[i];
            SCOPED_TRACE(e.chain);
            EXPECT_EQ(chain.Get("Name"), e.chain);
            EXPECT_EQ(chain.Get("Next PGC"), e.next);
            EXPECT_EQ(chain.Get("Prev PGC"), e.prev);
            EXPECT_EQ(chain.Get("Goup PGC"), e.goUp);
            EXPECT_EQ(chain.Get("Menu ID"), e.menuId);
            EXPECT_EQ(chain.Get("PG Playback Mode"), "Sequential Playback");
            EXPECT_EQ(chain.Get("Repeat Times"), "0");
            EXPECT_EQ(chain.Get("PGC Still Time"), e.still);
            const ScriptNode* uop = chain.Child("UOP");
            if (strip == 0 && e.chain == "VTS_2_fr_P_1") {
                ASSERT_NE(uop, nullptr);
                // The three added UOPs appear in order. Each key keeps its double space and
                // everything before "=", and the value is the text after it.
                ASSERT_EQ(uop->children.size(), 3u);
                EXPECT_EQ(uop->children[1]->key, "UOP11  Button_Select_Or_Activate()");
                EXPECT_EQ(uop->children[1]->value, "Prohibited");
                // Depth 8 is the nesting of a UOP entry below a chain in a title-set unit.
                EXPECT_EQ(uop->children[1]->depth, 8);
            } else {
                EXPECT_EQ(uop, nullptr);
            }
            // No stream control: no attribute blocks.
            EXPECT_EQ(chain.Child("Audio Attribute"), nullptr);
            EXPECT_EQ(chain.Child("Subpicture Attribute"), nullptr);
        }
    }
}

TEST_F(LayoutTest, StreamAttributesStandBeforeTheProgramListOfChainsWithStreams) {
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(1), "en", {130, 130});
    AddTitleSet({}).Video().Clear();
    AddUnit(DiscVTS().Item(2), "en", {131});
    // A single audio stream setting is enough to write both attribute blocks.
    Chain(1, 1, 1).AudioStream1 = 1;
    Chain(1, 1, 1).UOPs().Add("UOP3  Stop()=Prohibited");
    // Likewise, a sub-picture setting alone produces the audio block too, since the loop below
    // asserts an audio block for every chain.
    Chain(1, 1, 2).Stream1_Pan_Uses_ID = 1;
    // Without menu video, the stream setting produces no blocks (checked at the end).
    Chain(2, 1, 1).AudioStream1 = 1;  // but no menu video
    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    const ScriptNode& unit = *check.Section("Scenario")
                                  ->Child("Video Manager")
                                  ->Child("Language List")
                                  ->Child("Item")
                                  ->Child("PGC List");
    // Chains leaves out the unit's placeholder chain, which has no stream settings; otherwise the
    // assertion on its audio block would fail.
    for (const ScriptNode* chain : Chains(unit)) {
        std::vector<std::string> keys;
        for (const auto& child : chain->children) {
            keys.push_back(child->key);
        }
        const auto uop = std::find(keys.begin(), keys.end(), "UOP");
        const auto audio = std::find(keys.begin(), keys.end(), "Audio Attribute");
        ASSERT_NE(audio, keys.end()) << chain->Get("Name");
        // The attribute blocks follow UOP when it is written, otherwise the still time, and they
        // come just before the program list.
        EXPECT_EQ(*(audio - 1), uop != keys.end() ? "UOP" : "PGC Still Time");
        EXPECT_EQ(*(audio + 1), "Subpicture Attribute");
        EXPECT_EQ(*(audio + 2), "Program List");
    }
    const ScriptNode& titleSet = *check.Section("Scenario")->Child("VTS List")->Child("Item");
    const ScriptNode& chain =
        *titleSet.Child("Language List")->Child("Item")->Child("PGC List")->Child("Item");
    EXPECT_EQ(chain.Child("Audio Attribute"), nullptr);
}

TEST_F(LayoutTest, CommandsThatLeadNowhereOnTheDiscBecomeNop) {
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(1), "en", {130});
    AddTitleSet({{"StillMenu", 1}});
    // The chain of type 131 is the third one, so a root-menu request becomes LinkPGCN 3.
    AddUnit(DiscVTS().Item(2), "en", {0, 0, 131});
    PGC_Number_Properties& chain = Chain(2, 1, 1);
    AddPlayedProgram(chain, {{1, 1}});
    chain.PRE_COMMANDS().Add("SPECIAL_MENU_Root Menu");
    // The condition in front is kept and only the menu request after it is rewritten.
    chain.PRE_COMMANDS().Add("if ( GPRM0 == 1 ) SPECIAL_MENU_Root Menu");
    // No chain of the unit is its audio menu.
    chain.PRE_COMMANDS().Add("SPECIAL_MENU_Audio Menu");
    // The chain's only program has one cell, so cell 9 leads nowhere. It becomes Nop and is logged
    // as an error.
    chain.POST_COMMAND().Add("LinkCN 9, button=0");
    // Kept as written with an empty target, and, unlike the Nop cases, not logged as an error.
    chain.POST_COMMAND().Add("JumpTT 9");
    // pgc=1 is resolved against the video manager's unit, giving VID_en_P_1.
    chain.CELL_COMMAND().Add("CallSS RSM=1, pgc=1");

    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    const ScriptNode& written = *check.Section("Scenario")
                                     ->Child("VTS List")
                                     ->Child("Item")
                                     ->Child("Language List")
                                     ->Child("Item")
                                     ->Child("PGC List")
                                     ->Child("Item");
    struct Expected {
        const char* list;
        const char* name;
        const char* command;
        const char* target;
    };
    const std::vector<Expected> expected = {
        {"Pre Command", "VTS_1_en_P_1_Pr_1", "LinkPGCN 3", "VTS_1_en_P_3"},
        {"Pre Command", "VTS_1_en_P_1_Pr_2", "if ( GPRM0 == 1 ) LinkPGCN 3", "VTS_1_en_P_3"},
        {"Pre Command", "VTS_1_en_P_1_Pr_3", "Nop", ""},
        {"Post Command", "VTS_1_en_P_1_Po_1", "Nop", ""},
        {"Post Command", "VTS_1_en_P_1_Po_2", "JumpTT 9", ""},
        {"Cell Command", "VTS_1_en_P_1_C_1", "CallSS RSM=1, pgc=1", "VID_en_P_1"},
    };
    // One running index per list, because the expectations interleave the three lists.
    std::size_t pre = 0, post = 0, cell = 0;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        std::size_t& index = std::string(e.list) == "Pre Command"    ? pre
                             : std::string(e.list) == "Post Command" ? post
                                                                     : cell;
        const ScriptNode& item = *written.Child(e.list)->children.at(index++);
        EXPECT_EQ(item.Get("Name"), e.name);
        EXPECT_EQ(item.Get("Command"), e.command);
        EXPECT_EQ(item.Get("To Action"), e.target);
        // Command items are written without a position of their own.
        EXPECT_EQ(item.Get("Left Point"), "0");
        EXPECT_EQ(item.Get("Top Point"), "0");
    }
    // The log shows each command as read, and the ones made Nop as errors.
    const std::string log = LogLines();
    // The read line, the error line and the target line must follow each other directly, since
    // each is searched for as a single string.
    for (const char* line : {"\t\tPreCommand Action=SPECIAL_MENU_Audio Menu\n"
                             "\t\tPreCommand Action is an error\n"
                             "\t\tPreCommand ActionToAction = \n",
                             "\t\tPostCommand Action=LinkCN 9, button=0\n"
                             "\t\tPostCommand Action is an error\n"
                             "\t\tPostCommand ActionToAction=\n",
                             "\t\tPostCommand Action=JumpTT 9\n"
                             "\t\tPostCommand ActionToAction=\n",
                             "\t\tCellCommand Action=CallSS RSM=1, pgc=1\n"
                             "\t\tCellCommand ActionToAction=VID_en_P_1\n"}) {
        EXPECT_NE(log.find(line), std::string::npos) << line << "\nin:\n" << log;
    }
}

TEST_F(LayoutTest, AMenuTypeThatIsNoNumberEndsTheProgram) {
    AddTitleSet({{"StillMenu", 1}});
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(2), "en", {131});
    // A type that is not a number stops generation with ProgramEnded, after recording an error in
    // the view.
    Chain(2, 1, 1).PGC_Type = "root";
    EXPECT_THROW(WriteLayout(), ProgramEnded);
    ASSERT_FALSE(view.errors.empty());
}

}  // namespace
}  // namespace velundra::testing
