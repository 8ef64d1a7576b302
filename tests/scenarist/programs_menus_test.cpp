// Programs, cells and menus of the scenario section on hand-made title sets: the cells'
// scenes, seamless flags, occurrence slots, still times and cell commands; the menus of a
// cell's bitmaps with their button commands; the dummy menu program chain and the menu
// track list.
#include <gtest/gtest.h>

#include <functional>

#include "scenario_test_support.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

// The block of the first node of this kind and name below `node`, or nullptr.
const ScriptNode* FindNode(const ScriptNode& node, std::string_view value, std::string_view name) {
    if (node.key == "Item" && node.value == value && node.Get("Name") == name) {
        return &node;
    }
    for (const auto& child : node.children) {
        if (const ScriptNode* found = FindNode(*child, value, name)) {
            return found;
        }
    }
    return nullptr;
}

// The "Item=" lines of a reference list of a DiscVTS item ("VideoManager", "VTS_1", ...).
std::vector<std::string> ListItems(const ScriptCheck& check, const std::string& owner,
                                   std::string_view list) {
    const ScriptNode* scenario = check.Section("Scenario");
    const ScriptNode* item = owner == "VideoManager" ? scenario->Child("Video Manager")
                                                     : FindNode(*scenario, "VTS", owner);
    std::vector<std::string> items;
    if (item != nullptr && item->Child(list) != nullptr) {
        for (const ScriptNode* line : item->Child(list)->Children("Item")) {
            items.push_back(line->value);
        }
    }
    return items;
}

std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    for (std::string_view line : lines) {
        text += std::string(line) + "\r\n";
    }
    return text;
}

class ProgramsMenusTest : public ScenarioTest {
protected:
    // Title set 1: VOB ID 1 "Video" of three cells with sub-pictures on its second stream,
    // VOB ID 2 "StillMenu" of two cells (the second a dummy cell), VOB ID 3 a dummy VOB ID.
    // Unit "en": chain 1 plays (1,1) (1,2) (2,2) | (1,1) | (3,1), and has two cell
    // commands; chain 2 is the root menu. Unit "fr": chain 1 plays (1,1) once more.
    void MenuTitleSet() {
        AddTitleSet({});
        VTS_Properties& ts = AddTitleSet({{"Video", 3}, {"StillMenu", 2}, {"StillMenu", 1, true}});
        IfoCellRecord(2, 2, 2)->DummyCell = true;
        AddUnit(ts, "en", {0, 131});
        PGC_Number_Properties& chain = Chain(2, 1, 1);
        chain.CELL_COMMAND().Add("LinkPGCN 2");
        chain.CELL_COMMAND().Add("Exit");
        AddPlayedProgram(chain, {{1, 1}, {1, 2}, {2, 2}});
        AddPlayedProgram(chain, {{1, 1}});
        AddPlayedProgram(chain, {{3, 1}});
        AddUnit(ts, "fr", {0});
        AddPlayedProgram(Chain(2, 2, 1), {{1, 1}});
        Visit(2, 1, 1, 1, 1, 10, 1);
        Visit(2, 1, 1, 1, 2, 255, 3);  // no third cell command: written as 0
        Visit(2, 1, 1, 1, 3, 30, 0);   // the "fr" chain's occurrence
        Visit(2, 1, 2, 1, 1, 0, 2);
        Visit(2, 2, 2, 1, 1, 7, 0);
        Visit(2, 3, 1, 1, 1, 20, 2);

        VOB_ID_Properties& vob = ts.Vob_Id().Item(1);
        BMP_Properties& first = AddBitmapRecord(vob, 2, 1);  // stream 1 gets no details
        HIGHLIGHT_STREAM_Properties& buttons = *first.HIGHLIGHT_STREAM().Add();
        buttons.BUTTON_DETAILS().Add()->Button_Action = "SPECIAL_MENU_Root Menu";
        buttons.BUTTON_DETAILS().Add()->Button_Action = "LinkCN 9, button=0";
        first.HIGHLIGHT_STREAM().Add();  // a highlight without buttons
        BMP_Properties& second = AddBitmapRecord(vob, 2, 1);
        second.HIGHLIGHT_STREAM().Add()->BUTTON_DETAILS().Add()->Button_Action =
            "if ( GPRM0 == 1 ) SPECIAL_MENU_Root Menu";
        AddBitmapRecord(vob, 2, 3);  // cell 3 has a bitmap but no highlight
    }
};

TEST_F(ProgramsMenusTest, ProgramsCellsAndMenusEqualTheirGoldenText) {
    MenuTitleSet();
    const std::string text = WriteLayout();
    EXPECT_EQ(text, ReadFile(GoldenFile("scenario_programs.txt")));
    const ScriptCheck check = CheckScript(text, {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();

    // The log shows each button's command before and after it was resolved, and the one
    // cell command the chain does not have.
    const std::string log = LogLines();
    std::size_t at = 0;
    for (const char* line :
         {"\t\tButtonCommand=LinkPGCN 2", "\t\tButtonCommand ActionToAction=VTS_1_en_P_2",
          "\t\tButtonCommand=LinkCN 9, button=0", "\t\tButtonCommand ActionToAction=ERROR",
          "\t\tButtonCommand=if ( GPRM0 == 1 ) LinkPGCN 2", "CELL COMMAND ERROR"}) {
        const std::size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "no \"" << line << "\" after " << at << " in:\n"
                                            << log;
        at = found + 1;
    }
    EXPECT_EQ(log.find("CELL COMMAND ERROR", at), std::string::npos);
}

TEST_F(ProgramsMenusTest, OccurrencesAreTakenInPlayOrderAcrossUnitsAndMarkedRead) {
    MenuTitleSet();
    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    const ScriptNode* scenario = check.Section("Scenario");
    struct Expected {
        const char* chain;
        std::vector<std::pair<std::string, std::string>> cells;  // still time, cell command
    };
    const std::vector<Expected> expected = {
        {"VTS_1_en_P_1", {{"10", "1"}, {"0", "2"}, {"7", "0"}, {"255", "0"}, {"0", "2"}}},
        {"VTS_1_fr_P_1", {{"30", "0"}}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.chain);
        const ScriptNode* chain = FindNode(*scenario, "PGC", e.chain);
        ASSERT_NE(chain, nullptr);
        std::vector<std::pair<std::string, std::string>> cells;
        for (const ScriptNode* program :
             chain->Child("Program List")->Children("Item", "Program")) {
            for (const ScriptNode* cell : program->Child("Cell List")->Children("Item", "Cell")) {
                cells.emplace_back(cell->Get("Cell Still Time"), cell->Get("Cell Command"));
            }
        }
        EXPECT_EQ(cells, e.cells);
    }
    const PGC_Number_Properties& slots = IfoCellRecord(2, 1, 1)->PGC_Number().Item(1);
    EXPECT_EQ(slots.Read, (std::vector<bool>{false, true, true, true}));
}

TEST_F(ProgramsMenusTest, NoProgramsOutsideTheBatchForDummyChainsOrWithoutMenuVideo) {
    struct Case {
        const char* name;
        std::function<void()> change;
        bool inBatch;
        std::vector<std::string> menuTracks;  // the VOB ID's tracks only in the batch
    };
    const std::vector<std::string> dummyOnly = {"VTS1_Dummy_Menu_t"};
    const std::vector<Case> cases = {
        {"outside the batch", [] {}, false, dummyOnly},
        {"dummy chains",
         [] {
             Chain(2, 1, 1).Dummy = true;
             Chain(2, 2, 1).Dummy = true;
         },
         true,
         {"VTS_1_001_t", "VTS_1_002_001_t", "VTS1_Dummy_Menu_t"}},
        {"no menu video", [] { DiscVTS().Item(2).Video().Clear(); }, true, dummyOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartJobModel();
        MenuTitleSet();
        c.change();
        std::string text;
        if (c.inBatch) {
            text = WriteLayout();
        } else {
            BatchFirstTitleSet = 1;
            BatchLastTitleSet = 1;
            const auto file = dir / "batch.SCP";
            {
                ScriptFile script(file);
                GenerateLayout(script);
                script.Finish();
            }
            text = ReadFile(file);
        }
        const ScriptCheck check = CheckScript(text, {.wholeScript = false, .references = false});
        ASSERT_TRUE(check.Ok()) << check.Report();
        const ScriptNode* scenario = check.Section("Scenario");
        const ScriptNode* chain = FindNode(*scenario, "PGC", "VTS_1_en_P_1");
        ASSERT_NE(chain, nullptr);
        EXPECT_TRUE(chain->Child("Program List")->children.empty());
        // Each unit then gets its dummy chain, and the list its dummy menu track alone.
        EXPECT_NE(FindNode(*scenario, "PGC", "VTS_1_en_P_3"), nullptr);
        EXPECT_NE(FindNode(*scenario, "PGC", "VTS_1_fr_P_2"), nullptr);
        EXPECT_EQ(ListItems(check, "VTS_1", "Menu Track List"), c.menuTracks);
        // No occurrence was taken.
        if (CellID_Properties* cell = IfoCellRecord(2, 1, 1)) {
            EXPECT_FALSE(cell->PGC_Number().Item(1).Read[1]);
        }
    }
}

TEST_F(ProgramsMenusTest, ADummyChainEqualsItsGoldenTextInEitherDomain) {
    // The video manager's unit "en" of two chains and title set 2's unit "de" of four,
    // none with a program.
    AddTitleSet({{"Video", 1}});
    AddUnit(DiscVTS().Item(1), "en", {130, 130});
    AddTitleSet({});
    AddTitleSet({{"StillMenu", 1}});
    AddUnit(DiscVTS().Item(3), "de", {131, 0, 0, 0});
    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    const ScriptNode* scenario = check.Section("Scenario");

    const ScriptNode* manager = FindNode(*scenario, "PGC", "VID_en_P_3");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(check.NodeBytes(*manager),
              Lines({"\t\t\t\t\tItem=PGC",
                     "\t\t\t\t\t{",
                     "\t\t\t\t\t\tName=VID_en_P_3",
                     "\t\t\t\t\t\tIs Visible=Yes",
                     "\t\t\t\t\t\tLeft Point=360",
                     "\t\t\t\t\t\tTop Point=160",
                     "\t\t\t\t\t\tPre Command=List",
                     "\t\t\t\t\t\t{",
                     "\t\t\t\t\t\t}",
                     "\t\t\t\t\t\tPost Command=List",
                     "\t\t\t\t\t\t{",
                     "\t\t\t\t\t\t}",
                     "\t\t\t\t\t\tCell Command=List",
                     "\t\t\t\t\t\t{",
                     "\t\t\t\t\t\t}",
                     "\t\t\t\t\t\tNext PGC=",
                     "\t\t\t\t\t\tPrev PGC=",
                     "\t\t\t\t\t\tGoup PGC=",
                     "\t\t\t\t\t\tMenu ID=Title Menu",
                     "\t\t\t\t\t\tPG Playback Mode=Sequential Playback",
                     "\t\t\t\t\t\tRepeat Times=0",
                     "\t\t\t\t\t\tPGC Still Time=0",
                     "\t\t\t\t\t\tProgram List=List",
                     "\t\t\t\t\t\t{",
                     "\t\t\t\t\t\t\tItem=Program",
                     "\t\t\t\t\t\t\t{",
                     "\t\t\t\t\t\t\t\tName=VID_en_Dummy_Menu",
                     "\t\t\t\t\t\t\t\tIs Visible=Yes",
                     "\t\t\t\t\t\t\t\tLeft Point=360",
                     "\t\t\t\t\t\t\t\tTop Point=240",
                     "\t\t\t\t\t\t\t\tCell List=List",
                     "\t\t\t\t\t\t\t\t{",
                     "\t\t\t\t\t\t\t\t\tItem=Cell",
                     "\t\t\t\t\t\t\t\t\t{",
                     "\t\t\t\t\t\t\t\t\t\tName=Dummy_Menu_cell",
                     "\t\t\t\t\t\t\t\t\t\tIs Visible=Yes",
                     "\t\t\t\t\t\t\t\t\t\tLeft Point=360",
                     "\t\t\t\t\t\t\t\t\t\tTop Point=320",
                     "\t\t\t\t\t\t\t\t\t\tLinked Scene=VID_Dummy_Menu_t_scn",
                     "\t\t\t\t\t\t\t\t\t\tSeamless Flag=0",
                     "\t\t\t\t\t\t\t\t\t\tAccess Restriction Flag=Permitted",
                     "\t\t\t\t\t\t\t\t\t\tCell Type=Not specified",
                     "\t\t\t\t\t\t\t\t\t\tCell Still Time=0",
                     "\t\t\t\t\t\t\t\t\t\tCell Command=0",
                     "\t\t\t\t\t\t\t\t\t}",
                     "\t\t\t\t\t\t\t\t}",
                     "\t\t\t\t\t\t\t}",
                     "\t\t\t\t\t\t}",
                     "\t\t\t\t\t}"}));
    EXPECT_EQ(ListItems(check, "VideoManager", "Menu Track List"),
              (std::vector<std::string>{"VID_001_t", "VID_Dummy_Menu_t"}));

    // One level deeper in a title set, with "No Menu" and the scene without "_".
    const ScriptNode* titleSet = FindNode(*scenario, "PGC", "VTS_2_de_P_5");
    ASSERT_NE(titleSet, nullptr);
    const std::string bytes = check.NodeBytes(*titleSet);
    EXPECT_TRUE(bytes.starts_with("\t\t\t\t\t\tItem=PGC\r\n\t\t\t\t\t\t{\r\n")) << bytes;
    EXPECT_NE(bytes.find("\t\t\t\t\t\t\tMenu ID=No Menu\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\t\t\t\t\t\t\t\t\tName=VTS_2_de_Dummy_Menu\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\t\t\t\t\t\t\t\t\t\t\tLinked Scene=VTS2_Dummy_Menu_t_scn\r\n"),
              std::string::npos);
    // The running column moved on by 120 for it, after the unit's fourth chain.
    EXPECT_EQ(std::stol(titleSet->Get("Left Point")),
              std::stol(FindNode(*scenario, "PGC", "VTS_2_de_P_4")->Get("Left Point")) + 120);
    EXPECT_EQ(ListItems(check, "VTS_2", "Menu Track List"),
              (std::vector<std::string>{"VTS_2_001_001_t", "VTS2_Dummy_Menu_t"}));
    // Title set 1 has no units: no dummy chain, no dummy track.
    EXPECT_TRUE(ListItems(check, "VTS_1", "Menu Track List").empty());
}

TEST_F(ProgramsMenusTest, TheMenuTrackListNamesTheTracksTheTrackFolderWrites) {
    // VOB ID 1 "Video", VOB ID 2 of three cells of which the second is a dummy cell, VOB ID
    // 3 a dummy VOB ID; two units that both write programs.
    AddTitleSet({});
    VTS_Properties& ts = AddTitleSet({{"Video", 2}, {"StillMenu", 3}, {"Video", 1, true}});
    IfoCellRecord(2, 2, 2)->DummyCell = true;
    AddUnit(ts, "en", {0});
    AddPlayedProgram(Chain(2, 1, 1), {{1, 1}});
    AddUnit(ts, "fr", {0});
    AddPlayedProgram(Chain(2, 2, 1), {{2, 1}});
    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    EXPECT_EQ(ListItems(check, "VTS_1", "Menu Track List"),
              (std::vector<std::string>{"VTS_1_001_t", "VTS_1_002_001_t", "VTS_1_002_003_t"}));
}

TEST_F(ProgramsMenusTest, ACellOfTheDummySceneListsTheDummyTrack) {
    AddTitleSet({});
    VTS_Properties& ts = AddTitleSet({{"Video", 2}});
    IfoCellRecord(2, 1, 2)->DummyCell = true;
    AddUnit(ts, "en", {0});
    AddPlayedProgram(Chain(2, 1, 1), {{1, 1}, {1, 2}});
    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    EXPECT_EQ(ListItems(check, "VTS_1", "Menu Track List"),
              (std::vector<std::string>{"VTS_1_001_t", "VTS1_Dummy_Menu_t"}));
}

// The case the chain rules leave open: an earlier unit gets a dummy chain, a later one
// writes programs. The dummy chain's cell plays the dummy menu scene, so its track is
// listed all the same, and the log says why.
TEST_F(ProgramsMenusTest, AnEarlierUnitsDummyChainKeepsTheDummyTrackListed) {
    AddTitleSet({});
    VTS_Properties& ts = AddTitleSet({{"Video", 1}});
    AddUnit(ts, "fr", {0});
    AddUnit(ts, "en", {0});
    AddPlayedProgram(Chain(2, 2, 1), {{1, 1}});
    const ScriptCheck check =
        CheckScript(WriteLayout(), {.wholeScript = false, .references = false});
    ASSERT_TRUE(check.Ok()) << check.Report();
    const ScriptNode* scenario = check.Section("Scenario");
    ASSERT_NE(FindNode(*scenario, "PGC", "VTS_1_fr_P_2"), nullptr);
    EXPECT_EQ(FindNode(*scenario, "PGC", "VTS_1_en_P_2"), nullptr);
    EXPECT_EQ(ListItems(check, "VTS_1", "Menu Track List"),
              (std::vector<std::string>{"VTS_1_001_t", "VTS1_Dummy_Menu_t"}));
    EXPECT_NE(LogLines().find("\tDummy menu track listed for the dummy PGC of an earlier "
                              "language unit\n"),
              std::string::npos);
}

}  // namespace
}  // namespace velundra::testing
