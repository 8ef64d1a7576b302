/*
 * Checks how PlanScriptBatches splits the title sets into script batches by running unit count,
 * how ScriptFileName builds a script name from the version setting and batch number, and how
 * ScriptUnits counts the units of one title set. Pairs reduces each batch to its first and last
 * title set so that whole plans compare in one EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include "job/working_folders.h"
#include "scenarist/create_scp.h"
#include "script_test_support.h"

namespace velundra::testing {
namespace {

using Plan = std::vector<std::pair<std::int16_t, std::int16_t>>;

Plan Pairs(const std::vector<ScriptBatch>& batches) {
    Plan pairs;
    for (const ScriptBatch& b : batches) {
        pairs.emplace_back(b.first, b.last);
    }
    return pairs;
}

TEST(ScriptBatchPlan, TitleSetsFillBatchesOfSixHundredCumulativeUnits) {
    struct Case {
        const char* name;
        std::vector<TitleSetUnits> titleSets;
        Plan expected;
    };
    // The table fits this rule: batch n opens at the first title set with VOB IDs whose running
    // total reaches (n-1) times 600. For 550, 100, 700, 10, the running totals are 550, 650, 1350
    // and 1360. Title set 2 reaches 600 and opens batch 2, and title set 3 reaches 1200 and opens
    // batch 3. Title set 4, at 1360, stays below 1800 and joins batch 3. A title set without VOB
    // IDs never opens a batch, and a plan with none at all is the single pair 0, 0.
    const std::vector<Case> cases = {
        {"one title set", {{true, 10}}, {{1, 1}}},
        {"550, 100, 700, 10",
         {{true, 550}, {true, 100}, {true, 700}, {true, 10}},
         {{1, 1}, {2, 2}, {3, 4}}},
        {"a first title set of 700 alone", {{true, 700}, {true, 10}}, {{1, 1}, {2, 2}}},
        {"large title sets in a row each open a batch",
         {{true, 700}, {true, 700}, {true, 10}},
         {{1, 1}, {2, 2}, {3, 3}}},
        {"reaching 600 exactly opens a batch", {{true, 599}, {true, 1}}, {{1, 1}, {2, 2}}},
        {"just below 600 extends", {{true, 598}, {true, 1}}, {{1, 2}}},
        {"no VOB IDs at all", {{false, 0}, {false, 0}}, {{0, 0}}},
        {"a leading title set without VOB IDs opens nothing", {{false, 0}, {true, 5}}, {{2, 2}}},
        {"one without VOB IDs inside a batch lies in its range",
         {{true, 100}, {false, 0}, {true, 100}},
         {{1, 3}}},
        {"all dummies still extend", {{true, 100}, {true, 0}}, {{1, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pairs(PlanScriptBatches(c.titleSets)), c.expected);
    }
}

TEST(ScriptBatchPlan, ATotalBeyondSixteenBitsIsAnOverflow) {
    // Two title sets of 20000 units add up to 40000, which is past the 32767 an int16 holds, so
    // planning must throw rather than wrap.
    const std::vector<TitleSetUnits> titleSets(2, TitleSetUnits{true, 20000});
    try {
        PlanScriptBatches(titleSets);
        FAIL() << "no error";
    } catch (const VError& e) {
        EXPECT_EQ(e.Number(), 6);
    }
}

TEST(ScriptBatchPlan, ScriptNamesFollowTheVersionSetting) {
    // Only "3.0" and "2.7" give their own digits: "2.6", an empty setting and the bare "3" all
    // fall back to 26.
    const std::vector<std::tuple<std::string, std::int16_t, std::string>> cases = {
        {"3.0", 1, "ScenaristScript30_1.SCP"},   {"3.0", 2, "ScenaristScript30_2.SCP"},
        {"2.7", 12, "ScenaristScript27_12.SCP"}, {"2.6", 1, "ScenaristScript26_1.SCP"},
        {"", 1, "ScenaristScript26_1.SCP"},      {"3", 1, "ScenaristScript26_1.SCP"},
    };
    for (const auto& [version, n, name] : cases) {
        EXPECT_EQ(ScriptFileName(version, n), name) << version;
    }
}

class ScriptUnitsTest : public ScriptTest {};

TEST_F(ScriptUnitsTest, AVideoVobCountsOneACellVobOnePerCellADummyNothing) {
    VTS_Properties& titleSet = AddTitleSet({{"Video", 5},
                                            {"StillMenu", 3},
                                            {"Combo", 3},
                                            {"SlideShow", 2},
                                            {"StillMenu", 3, true},
                                            {"Video", 4, true},
                                            {"", 2}});
    // The StillMenu, Combo and SlideShow VOBs count one unit per cell. Flagged VOBs count nothing,
    // whatever their type. A VOB with an empty type counts its 2 cells, so the sum is 11, and a
    // title set with no VOBs gives 0.
    EXPECT_EQ(ScriptUnits(titleSet), 1 + 3 + 3 + 2 + 0 + 0 + 2);
    EXPECT_EQ(ScriptUnits(AddTitleSet({})), 0);
}

}  // namespace
}  // namespace velundra::testing
