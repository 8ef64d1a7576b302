// The whole project script of the test discs, on the model a whole job leaves: the menu
// chains' cells carry the discs' still times and cell commands, each menu's button commands
// are the disc's buttons one for one, every title and chapter a menu reaches has its title
// list entry, and every scene and track the scenario names is one the same run's track
// folder wrote, in the list of the domain that plays it. The "partial" disc has a title set
// without menus; the "shuffled" one numbers its titles out of title-set order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <regex>
#include <set>

#include "reader/commands.h"
#include "scenario_test_support.h"
#include "support/disc_highlights.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

std::string Prefix(std::int64_t v) {
    return v == 1 ? std::string("VID_") : "VTS_" + std::to_string(v - 1) + "_";
}

// Every block "Item=<value>" below the node, in file order.
void Collect(const ScriptNode& node, std::string_view value,
             std::vector<const ScriptNode*>& found) {
    if (node.key == "Item" && node.value == value) {
        found.push_back(&node);
    }
    for (const auto& child : node.children) {
        Collect(*child, value, found);
    }
}
std::vector<const ScriptNode*> Blocks(const ScriptNode& node, std::string_view value) {
    std::vector<const ScriptNode*> found;
    Collect(node, value, found);
    return found;
}

// The cells of a chain, in play order.
std::vector<const ScriptNode*> CellsOf(const ScriptNode& chain) {
    std::vector<const ScriptNode*> cells;
    for (const ScriptNode* program : chain.Child("Program List")->Children("Item", "Program")) {
        for (const ScriptNode* cell : program->Child("Cell List")->Children("Item", "Cell")) {
            cells.push_back(cell);
        }
    }
    return cells;
}

class DiscProgramsTitlesTest : public ScenarioTest,
                               public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        ModelBuilder model(GetParam(), work);
        model.Everything().Highlights();
        AddButtonChapterJumps(TestDisc(GetParam()).Manifest());
        Options().ScenaristVersion = "3.0";
        ASSERT_EQ(CreateSCP(), 0);
        check_ = CheckScriptFile(Script(1));
        ASSERT_TRUE(check_.Ok()) << check_.Report();
        scenario_ = check_.Section("Scenario");
        for (const ScriptNode* chain : Blocks(*scenario_, "PGC")) {
            chains_[chain->Get("Name")] = chain;
        }
    }

    // The DiscVTS item's block: the video manager or "Item=VTS" named VTS_n.
    const ScriptNode& Domain(std::int64_t v) const {
        if (v == 1) {
            return *scenario_->Child("Video Manager");
        }
        for (const ScriptNode* item : scenario_->Child("VTS List")->Children("Item", "VTS")) {
            if (item->Get("Name") == "VTS_" + std::to_string(v - 1)) {
                return *item;
            }
        }
        throw std::out_of_range("no VTS_" + std::to_string(v - 1));
    }

    // The written menu chain of the oracle's key prefix ("vmg.menu.lu[1].pgc[2]").
    const ScriptNode* MenuChain(const KeyValues& oracle, const std::smatch& m) const {
        const std::int64_t v = m[1] == "vmg" ? 1 : std::stol(m[2]) + 1;
        std::string lang = oracle.Get(m[1].str() + ".menu.lu[" + m[3].str() + "].lang", "");
        lang = lang.empty() ? "en" : lang;
        const auto found = chains_.find(Prefix(v) + lang + "_P_" + m[4].str());
        return found == chains_.end() ? nullptr : found->second;
    }

    ScriptCheck check_;
    const ScriptNode* scenario_{nullptr};
    std::map<std::string, const ScriptNode*> chains_;
};

TEST_P(DiscProgramsTitlesTest, EverySceneAndTrackIsTheTrackFoldersInItsDomainsList) {
    EXPECT_TRUE(check_.deferred.empty());
    // The track of every scene the track folder wrote.
    std::map<std::string, std::string> trackOf;
    const ScriptNode* folder = check_.Section("Track Folder");
    for (const ScriptNode* titleSet : folder->Child("Tracks")->Children("Item", "Track Folder")) {
        for (const auto& track : titleSet->Child("Tracks")->children) {
            for (const ScriptNode* scene : track->Child("Scenes")->Children("Item", "Scene")) {
                trackOf[scene->Get("Name")] = track->Get("Name");
            }
        }
    }
    std::size_t menuCells = 0;
    std::size_t titleCells = 0;
    for (std::int64_t v = 1; v <= DiscVTS().Count(); ++v) {
        const ScriptNode& domain = Domain(v);
        SCOPED_TRACE(domain.Get("Name"));
        for (const auto& [list, owner, count] :
             {std::tuple{"Menu Track List", "Language List", &menuCells},
              std::tuple{"Title Track List", "Title List", &titleCells}}) {
            if (domain.Child(owner) == nullptr) {
                continue;
            }
            std::set<std::string> listed;
            for (const ScriptNode* item : domain.Child(list)->Children("Item")) {
                EXPECT_TRUE(listed.insert(item->value).second) << item->value;
            }
            std::set<std::string> played;
            for (const ScriptNode* cell : Blocks(*domain.Child(owner), "Cell")) {
                const std::string scene = cell->Get("Linked Scene");
                ASSERT_EQ(trackOf.count(scene), 1u) << scene;
                EXPECT_EQ(listed.count(trackOf[scene]), 1u) << scene << " in " << list;
                played.insert(trackOf[scene]);
                ++*count;
            }
            // A title set lists the dummy title tracks its titles play and nothing more.
            if (std::string(list) == "Title Track List") {
                EXPECT_EQ(listed, played);
            }
        }
    }
    EXPECT_GE(menuCells, 2u);
    EXPECT_GE(titleCells, 3u);
}

TEST_P(DiscProgramsTitlesTest, MenuCellsCarryTheDiscsStillTimesAndCellCommands) {
    const KeyValues oracle = TestDisc(GetParam()).Oracle();
    const KeyValues manifest = TestDisc(GetParam()).Manifest();
    static const std::regex key(R"((vmg|vts\[(\d+)\])\.menu\.lu\[(\d+)\]\.pgc\[(\d+)\]\.cells)");
    std::size_t cells = 0;
    std::size_t pauses = 0;
    for (const std::string& k : oracle.KeysStartingWith("")) {
        std::smatch m;
        if (!std::regex_match(k, m, key)) {
            continue;
        }
        SCOPED_TRACE(k);
        const ScriptNode* chain = MenuChain(oracle, m);
        ASSERT_NE(chain, nullptr);
        const std::vector<const ScriptNode*> written = CellsOf(*chain);
        const std::string base = k.substr(0, k.size() - std::string("cells").size());
        ASSERT_EQ(static_cast<long>(written.size()), oracle.Number(k));
        const long commands = oracle.Number(base + "cell_cmd_count");
        for (std::size_t c = 0; c < written.size(); ++c) {
            const std::string cell = base + "cell[" + std::to_string(c + 1) + "].";
            EXPECT_EQ(written[c]->Get("Cell Still Time"), oracle.Get(cell + "still_time"));
            const long command = oracle.Number(cell + "cell_cmd_nr");
            EXPECT_EQ(written[c]->Get("Cell Command"),
                      std::to_string(command <= commands ? command : 0));
            ++cells;
        }
        // The pause dvdauthor was asked for on the chain's VOB is its cells' still time.
        const std::string pause = manifest.Get(base + "vob[1].pause", "");
        if (!pause.empty() && !written.empty()) {
            EXPECT_EQ(written[0]->Get("Cell Still Time"), pause == "inf" ? "255" : pause);
            ++pauses;
        }
    }
    EXPECT_GE(cells, 2u);
    EXPECT_GE(pauses, GetParam() == "partial" ? 0u : 1u);
}

TEST_P(DiscProgramsTitlesTest, EachMenusButtonCommandsAreTheDiscsButtons) {
    const TestDisc disc(GetParam());
    std::size_t buttons = 0;
    for (std::int16_t v = 1; v <= DiscVTS().Count(); ++v) {
        std::map<std::string, int> taken;  // highlights met so far per cell
        for (const DiscHighlight& h : ReadMenuHighlights(disc.folder, v)) {
            const VOB_ID_Properties& vob = DiscVTS().Item(v).Vob_Id().Item(h.vobId);
            const std::string scene =
                vob.Vob_Type == "Video"
                    ? Prefix(v) + Three(h.vobId) + "_t_scn_" + std::to_string(h.cellId)
                    : Prefix(v) + Three(h.vobId) + "_" + Three(h.cellId) + "_t_scn_1";
            // The cell's n-th highlight went to its n-th bitmap.
            const int n = ++taken[scene];
            const std::string menuName = scene + "_" + std::to_string(n) + "_m";
            SCOPED_TRACE(menuName);
            std::vector<const ScriptNode*> menus;
            for (const ScriptNode* cell : Blocks(*scenario_, "Cell")) {
                if (cell->Get("Name") == scene + "_c") {
                    for (const ScriptNode* menu :
                         cell->Child("Menu List")->Children("Item", "Menu")) {
                        if (menu->Get("Name") == menuName) {
                            menus.push_back(menu);
                        }
                    }
                }
            }
            ASSERT_FALSE(menus.empty());
            for (const ScriptNode* menu : menus) {
                const auto commands = menu->Child("Command List")->Children("Item", "Command");
                ASSERT_EQ(commands.size(), h.buttons.size());
                for (std::size_t b = 0; b < commands.size(); ++b) {
                    const ScriptNode& written = *commands[b];
                    EXPECT_EQ(written.Get("Name"), menuName + "_" + std::to_string(b + 1));
                    std::array<std::string, 8> hex;
                    for (std::size_t i = 0; i < 8; ++i) {
                        char pair[3];
                        std::snprintf(pair, sizeof pair, "%02X", h.buttons[b].command[i]);
                        hex[i] = pair;
                    }
                    const std::string source = Hex2Command(hex);
                    const std::string command = written.Get("Command");
                    const std::string target = written.Get("To Action");
                    const std::size_t special = source.find("SPECIAL_MENU_");
                    if (special != std::string::npos) {
                        // A menu jump becomes a link to the unit's chain with that menu id.
                        const std::string menuId = source.substr(special + 13);
                        EXPECT_TRUE(command.starts_with(source.substr(0, special) + "LinkPGCN "))
                            << command;
                        ASSERT_EQ(chains_.count(target), 1u) << target;
                        EXPECT_EQ(chains_.at(target)->Get("Menu ID"), menuId);
                    } else if (command == "Nop" && source != "Nop") {
                        EXPECT_EQ(target, "");
                    } else {
                        EXPECT_EQ(command, source);
                    }
                    ++buttons;
                }
            }
        }
    }
    EXPECT_EQ(buttons > 0, GetParam() != "partial");
    // And from the manifest's side: each chain's first cell has a menu with as many
    // commands as dvdauthor was given buttons.
    const KeyValues manifest = disc.Manifest();
    const KeyValues oracle = disc.Oracle();
    static const std::regex key(R"((vmg|vts\[(\d+)\])\.menu\.lu\[(\d+)\]\.pgc\[(\d+)\]\.buttons)");
    for (const std::string& k : manifest.KeysStartingWith("")) {
        std::smatch m;
        if (!std::regex_match(k, m, key) || manifest.Number(k) == 0) {
            continue;
        }
        SCOPED_TRACE(k);
        const ScriptNode* chain = MenuChain(oracle, m);
        ASSERT_NE(chain, nullptr);
        const std::vector<const ScriptNode*> cells = CellsOf(*chain);
        ASSERT_FALSE(cells.empty());
        const auto menus = cells[0]->Child("Menu List")->Children("Item", "Menu");
        ASSERT_FALSE(menus.empty());
        EXPECT_EQ(static_cast<long>(menus[0]->Child("Command List")->children.size()),
                  manifest.Number(k));
    }
}

TEST_P(DiscProgramsTitlesTest, EveryTitleAndTheChaptersItsMenusReachHaveTheirEntries) {
    const KeyValues manifest = TestDisc(GetParam()).Manifest();
    const KeyValues oracle = TestDisc(GetParam()).Oracle();
    // The highest chapter a menu button jumps to, by title set and title number in it.
    std::map<std::pair<long, long>, long> reach;
    static const std::regex button(R"(vts\[(\d+)\]\.menu\..*\.button\[\d+\]\.src)");
    static const std::regex jump(R"(jump title (\d+) chapter (\d+);)");
    for (const std::string& k : manifest.KeysStartingWith("vts[")) {
        std::smatch m;
        std::smatch j;
        const std::string value = manifest.Get(k);
        if (std::regex_match(k, m, button) && std::regex_search(value, j, jump)) {
            long& chapter = reach[{std::stol(m[1]), std::stol(j[1])}];
            chapter = std::max(chapter, std::stol(j[2]));
        }
    }
    const long titles = manifest.Number("vmg.tt_srpt.titles");
    bool beyondFirst = false;
    for (long t = 1; t <= titles; ++t) {
        const std::string title = "vmg.tt_srpt.title[" + std::to_string(t) + "].";
        const long vts = manifest.Number(title + "vts");
        const long ttn = manifest.Number(title + "vts_ttn");
        const std::string name = "VTS_" + std::to_string(vts) + "_T_" + std::to_string(ttn);
        SCOPED_TRACE(name);
        const auto nodes = Domain(vts + 1).Child("Title List")->Children("Item", "Title");
        const auto node = std::find_if(nodes.begin(), nodes.end(),
                                       [&](const ScriptNode* n) { return n->Get("Name") == name; });
        ASSERT_NE(node, nodes.end());
        std::vector<std::string> parts;
        for (const ScriptNode* item : (*node)->Child("Part of Title")->Children("Item")) {
            parts.push_back(item->value);
        }
        // Each chapter up to the highest reached starts at a program in the list; the
        // list ends with the program of that chapter.
        const long highest = std::max(1L, reach[{vts, ttn}]);
        ASSERT_LE(highest, manifest.Number(title + "ptts"));
        std::string last;
        for (long c = 1; c <= highest; ++c) {
            const std::string part = "vts[" + std::to_string(vts) + "].ptt.title[" +
                                     std::to_string(ttn) + "].part[" + std::to_string(c) + "].";
            last = name + "_P_" + oracle.Get(part + "pgcn") + "_G_" + oracle.Get(part + "pgn");
            EXPECT_NE(std::find(parts.begin(), parts.end(), last), parts.end()) << last;
        }
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts.back(), last);
        beyondFirst = beyondFirst || highest > 1;
    }
    EXPECT_EQ(beyondFirst, GetParam() != "partial");
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, DiscProgramsTitlesTest,
                         ::testing::Values("ntsc", "pal", "partial", "shuffled"));

// Disc title numbers are the title search table's, not the title sets' order: the video
// manager's buttons jump to titles 1, 2 and 3, which are title set 2's title and title set
// 1's second and first.
class ShuffledDiscTest : public DiscProgramsTitlesTest {};

TEST_P(ShuffledDiscTest, JumpsToDiscTitlesLeadToTheTitlesTheTableNumbers) {
    std::map<std::string, std::string> targets;
    for (const ScriptNode* command : Blocks(*scenario_, "Command")) {
        if (command->Get("Command").starts_with("JumpTT ")) {
            targets[command->Get("Command")] = command->Get("To Action");
        }
    }
    EXPECT_EQ(targets, (std::map<std::string, std::string>{{"JumpTT 1", "VTS_2_T_1"},
                                                           {"JumpTT 2", "VTS_1_T_2"},
                                                           {"JumpTT 3", "VTS_1_T_1"}}));
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, ShuffledDiscTest, ::testing::Values("shuffled"));

}  // namespace
}  // namespace velundra::testing
