// The scenario section of the test discs' scripts: every command of every menu program
// chain that libdvdread reads from the disc is written in its place with the model's text
// and the node it leads to, worked out by hand from the discs' sources; the links of every
// chain are the disc's; and every reference of the script resolves.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "pipeline/analysis/scene_times.h"
#include "script_test_support.h"

namespace velundra::testing {
namespace {

// The targets of the commands that lead to a node, by command item; every other command
// item has an empty target. The test gives VOB ID 2 of the NTSC video manager and of the
// PAL title set 1 the type "Video" (kVideoVob), as the analysis stage would for a moving
// menu, and every other VOB ID the type "StillMenu".
const std::map<std::string, std::map<std::string, std::string>> kTargets = {
    {"ntsc",
     {
         {"VM_en_P_1_Po_1", "VID_001_001_t_scn_1_c"},  // jump cell 1
         {"VM_en_P_2_Pr_2", "VTS_1_T_1"},              // if (g0 == 3) jump title 1
         {"VM_en_P_3_Pr_6", "VID_en_P_3_G_1"},         // if (g1 == 6) jump program 1
         {"VM_en_P_3_Pr_9", "VID_002_t_scn_1_c"},      // if (g2 ge g3) jump cell 1
         {"VM_en_P_3_Po_16", "VID_en_P_1"},            // g11 = s7; jump pgc 1
         {"VTS_1_en_P_2_Po_1", "VTS_1_en_P_1"},        // jump menu 1
         {"VTS_1_en_P_3_Pr_1", "VTS_1_T_2"},           // jump title 2
         {"VTS_1_fr_P_1_Po_1", "VTS_1_003_001_t_scn_1_c"},
         {"VTS_2_en_P_1_Po_1", "VTS_2_001_001_t_scn_1_c"},
         {"VTS_2_en_P_2_Pr_2", "VTS_2_en_P_1"},  // if (g1 == 1) { audio = 0; jump menu 1; }
         {"VTS_2_en_P_2_Pr_4", "VTS_2_en_P_1"},
         {"VTS_2_en_P_2_Pr_7", "VTS_2_en_P_1"},
         {"VTS_2_en_P_2_Pr_9", "VTS_2_T_1"},     // if (g5 ne g6) jump title 1
         {"VTS_2_en_P_3_Pr_1", "VTS_2_en_P_1"},  // dvdauthor's chapter menu
     }},
    {"pal",
     {
         {"VM_en_P_1_Po_1", "VID_001_001_t_scn_1_c"},
         {"VTS_1_en_P_1_Po_1", "VTS_1_001_001_t_scn_1_c"},
         {"VTS_1_en_P_2_Pr_1", "VTS_1_en_P_1"},
         {"VTS_1_de_P_1_Po_1", "VTS_1_002_t_scn_1_c"},
         {"VTS_1_de_P_2_Pr_1", "VTS_1_de_P_1"},  // if (g12 ne 3) jump menu entry root
         {"VTS_1_de_P_3_Pr_1", "VTS_1_de_P_1"},
         {"VTS_2_en_P_2_Pr_1", "VTS_2_en_P_1"},
     }},
    // Title set 1 has no menus at all.
    {"partial",
     {
         {"VTS_2_en_P_1_Po_1", "VTS_2_en_P_2"},
         {"VTS_2_en_P_2_Po_1", "VTS_2_en_P_1"},
         {"VTS_2_en_P_3_Pr_1", "VTS_2_en_P_1"},
         {"VTS_3_en_P_2_Pr_1", "VTS_3_en_P_1"},
     }},
    // Title set 1 has no menus; the titles are numbered out of title-set order.
    {"shuffled",
     {
         {"VM_en_P_1_Po_1", "VID_001_001_t_scn_1_c"},
         {"VTS_2_en_P_1_Po_1", "VTS_2_001_001_t_scn_1_c"},
         {"VTS_2_en_P_2_Pr_1", "VTS_2_en_P_1"},
     }},
};

// The menu VOB ID that the test makes a moving menu, by DiscVTS position and VOB ID.
const std::map<std::string, std::pair<int, int>> kVideoVob = {
    {"ntsc", {1, 2}},
    {"pal", {2, 2}},
};

struct WrittenCommand {
    std::string list;  // "Pre Command", "Post Command" or "Cell Command"
    std::string command;
    std::string target;
};

void CollectCommands(const ScriptNode& node, std::map<std::string, WrittenCommand>& found) {
    if (node.key == "Item" && node.value == "Command" && node.parent != nullptr) {
        found[node.Get("Name")] = {node.parent->key, node.Get("Command"), node.Get("To Action")};
    }
    for (const auto& child : node.children) {
        CollectCommands(*child, found);
    }
}

// The menu chains: the titles' chains are none of the disc's menus.
void CollectChains(const ScriptNode& node, std::map<std::string, const ScriptNode*>& found) {
    if (node.key == "Item" && node.value == "PGC") {
        found[node.Get("Name")] = &node;
    }
    for (const auto& child : node.children) {
        if (child->key != "Title List") {
            CollectChains(*child, found);
        }
    }
}

class DiscScenarioTest : public ScriptTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        ReadTestDisc(GetParam());
        for (VTS_Properties& item : DiscVTS()) {
            for (VOB_ID_Properties& vob : item.Vob_Id()) {
                vob.Vob_Type = "StillMenu";
            }
        }
        if (const auto video = kVideoVob.find(GetParam()); video != kVideoVob.end()) {
            DiscVTS().Item(video->second.first).Vob_Id().Item(video->second.second).Vob_Type =
                "Video";
        }
        // The scene stage's times: a moving menu's video asset ends at its last cell's.
        for (std::int16_t v = 1; v <= DiscVTS().Count(); ++v) {
            CurrentTitleSetIndex = v;
            EnableScenes();
        }
        Options().ScenaristVersion = "3.0";
        ASSERT_EQ(CreateSCP(), 0);
    }

    // The place of a menu chain of the oracle: DiscVTS position, unit and the unit's code
    // as the names use it.
    struct Place {
        long v;
        long unit;
        long chain;
        std::string prefix;         // "VID_en" or "VTS_1_en"
        std::string commandPrefix;  // "VM_en" or "VTS_1_en"
    };
    static Place PlaceOf(const KeyValues& oracle, const std::smatch& m) {
        Place place;
        place.v = m[1] == "vmg" ? 1 : std::stol(m[2]) + 1;
        place.unit = std::stol(m[3]);
        place.chain = std::stol(m[4]);
        std::string lang = oracle.Get(m[1].str() + ".menu.lu[" + m[3].str() + "].lang", "");
        lang = lang.empty() ? "en" : lang;
        const std::string titleSet = place.v == 1 ? "" : "_" + std::to_string(place.v - 1);
        place.prefix = (place.v == 1 ? "VID" : "VTS" + titleSet) + "_" + lang;
        place.commandPrefix = (place.v == 1 ? "VM" : "VTS" + titleSet) + "_" + lang;
        return place;
    }
};

TEST_P(DiscScenarioTest, EveryReferenceOfTheScriptResolves) {
    const ScriptCheck check = CheckScriptFile(Script(1));
    ASSERT_TRUE(check.Ok()) << check.Report();
    EXPECT_TRUE(check.deferred.empty());
    // Every target of the table names a node the script declares.
    std::set<std::string> declared;
    for (const char* kind : {"program chain", "program", "cell", "title"}) {
        const auto names = check.names.find(kind);
        if (names != check.names.end()) {
            declared.insert(names->second.begin(), names->second.end());
        }
    }
    EXPECT_EQ(declared.count("VTS_1_T_1"), 1u);
    for (const auto& [item, target] : kTargets.at(GetParam())) {
        EXPECT_EQ(declared.count(target), 1u) << item << " -> " << target;
    }
}

TEST_P(DiscScenarioTest, EveryMenuCommandOfTheDiscIsWrittenWithItsTarget) {
    const ScriptCheck check = CheckScriptFile(Script(1));
    std::map<std::string, WrittenCommand> written;
    CollectCommands(*check.Section("Scenario"), written);
    ASSERT_EQ(written.count("First PGC_cmd_1"), 1u);
    written.erase("First PGC_cmd_1");

    const KeyValues oracle = TestDisc(GetParam()).Oracle();
    static const std::regex key(
        R"((vmg|vts\[(\d+)\])\.menu\.lu\[(\d+)\]\.pgc\[(\d+)\]\.(pre|post|cell_cmd)\[(\d+)\])");
    const auto& targets = kTargets.at(GetParam());
    std::size_t commands = 0;
    std::size_t withTarget = 0;
    for (const std::string& k : oracle.KeysStartingWith("")) {
        std::smatch m;
        if (!std::regex_match(k, m, key)) {
            continue;
        }
        ++commands;
        SCOPED_TRACE(k + " = " + oracle.Get(k));
        const Place place = PlaceOf(oracle, m);
        const std::string list = m[5];
        const long i = std::stol(m[6]);
        const std::string infix = list == "pre" ? "_Pr_" : list == "post" ? "_Po_" : "_C_";
        const std::string name =
            place.commandPrefix + "_P_" + std::to_string(place.chain) + infix + std::to_string(i);
        const auto found = written.find(name);
        ASSERT_NE(found, written.end()) << name << " is not in the script";

        PGC_Number_Properties& chain =
            DiscVTS().Item(place.v).Language().Item(place.unit).PGC_Number().Item(place.chain);
        const std::string model = list == "pre"    ? chain.PRE_COMMANDS().Item(i).Command
                                  : list == "post" ? chain.POST_COMMAND().Item(i).Command
                                                   : chain.CELL_COMMAND().Item(i).Command;
        EXPECT_EQ(found->second.list, list == "pre"    ? "Pre Command"
                                      : list == "post" ? "Post Command"
                                                       : "Cell Command");
        EXPECT_EQ(found->second.command, model);
        const auto target = targets.find(name);
        EXPECT_EQ(found->second.target, target != targets.end() ? target->second : "");
        withTarget += target != targets.end() ? 1 : 0;
        written.erase(found);
    }
    EXPECT_GE(commands, 5u);
    // Every target of the table was met, and the script holds no command the disc has not.
    EXPECT_EQ(withTarget, targets.size());
    EXPECT_TRUE(written.empty()) << written.begin()->first;
}

TEST_P(DiscScenarioTest, EveryMenuChainLinksAsTheDiscDoes) {
    const ScriptCheck check = CheckScriptFile(Script(1));
    std::map<std::string, const ScriptNode*> chains;
    CollectChains(*check.Section("Scenario"), chains);
    const KeyValues oracle = TestDisc(GetParam()).Oracle();
    static const std::regex key(
        R"((vmg|vts\[(\d+)\])\.menu\.lu\[(\d+)\]\.pgc\[(\d+)\]\.still_time)");
    std::size_t seen = 0;
    for (const std::string& k : oracle.KeysStartingWith("")) {
        std::smatch m;
        if (!std::regex_match(k, m, key)) {
            continue;
        }
        ++seen;
        const Place place = PlaceOf(oracle, m);
        const std::string name = place.prefix + "_P_" + std::to_string(place.chain);
        SCOPED_TRACE(name);
        const auto found = chains.find(name);
        ASSERT_NE(found, chains.end());
        const std::string base = k.substr(0, k.size() - std::string("still_time").size());
        auto link = [&](const char* field) {
            const long n = oracle.Number(base + field);
            return n == 65535 ? std::string("_Resume_")
                   : n == 0   ? std::string()
                              : place.prefix + "_P_" + std::to_string(n);
        };
        EXPECT_EQ(found->second->Get("Next PGC"), link("next_pgc"));
        EXPECT_EQ(found->second->Get("Prev PGC"), link("prev_pgc"));
        EXPECT_EQ(found->second->Get("Goup PGC"), link("goup_pgc"));
        EXPECT_EQ(found->second->Get("PGC Still Time"), oracle.Get(k));
        chains.erase(found);
    }
    EXPECT_GE(seen, 3u);
    EXPECT_TRUE(chains.empty()) << chains.begin()->first << " is on no disc";
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, DiscScenarioTest,
                         ::testing::Values("ntsc", "pal", "partial", "shuffled"));

}  // namespace
}  // namespace velundra::testing
