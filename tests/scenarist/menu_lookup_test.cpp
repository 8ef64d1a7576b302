// Menu ids of program chains, the look-up of the chain that carries a menu, and the rewrite
// of the reader's menu jumps into links to that chain.
#include "reader/menu_lookup.h"

#include <gtest/gtest.h>

#include "reader/menu_id.h"
#include "scenario_test_support.h"

namespace velundra::testing {
namespace {

using MenuLookupTest = ScenarioTest;

TEST_F(MenuLookupTest, MenuIdsByTypeCode) {
    const std::vector<std::pair<std::int16_t, std::string>> cases = {
        {0, "No Menu"},
        {131, "Root Menu"},
        {132, "Subpicture Menu"},
        {133, "Audio Menu"},
        {134, "Angle Menu"},
        {135, "PTT Menu"},
        {130, ""},
        {3, ""},
        {7, ""},
        {1, ""},
        {136, ""},
        {-1, ""},
    };
    for (std::int16_t muxman : {0, 2}) {
        Options().Muxman = muxman;
        for (const auto& [code, name] : cases) {
            EXPECT_EQ(ConvertMenuId(code), name) << code << " with Muxman " << muxman;
        }
    }
    Options().Muxman = 1;
    EXPECT_EQ(ConvertMenuId(132), "Sub-Picture Menu");
    EXPECT_EQ(ConvertMenuId(131), "Root Menu");
}

TEST_F(MenuLookupTest, TheFirstChainOfTheUnitThatCarriesTheMenu) {
    AddTitleSet({});
    AddUnit(DiscVTS().Item(1), "en", {0, 131, 132, 131, 3});
    AddUnit(DiscVTS().Item(1), "fr", {});
    AddUnit(DiscVTS().Item(1), "de", {0, 131, 135});
    struct Case {
        std::int16_t j;
        const char* name;
        std::int16_t chain;
    };
    const std::vector<Case> cases = {
        {1, "Root Menu", 2},  {1, "Subpicture Menu", 3}, {1, "No Menu", 1},
        {1, "Audio Menu", 0}, {1, "root menu", 0},       {1, "", 5},
        {2, "Root Menu", 0},  {3, "PTT Menu", 3},        {3, "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetMenuType(1, c.j, c.name), c.chain) << c.j << " " << c.name;
    }
    Options().Muxman = 1;
    EXPECT_EQ(GetMenuType(1, 1, "Subpicture Menu"), 0);
    EXPECT_EQ(GetMenuType(1, 1, "Sub-Picture Menu"), 3);
}

TEST_F(MenuLookupTest, AMenuTypeThatIsNoNumberIsReported) {
    AddTitleSet({});
    AddUnit(DiscVTS().Item(1), "en", {131});
    Chain(1, 1, 1).PGC_Type = "13x";
    EXPECT_THROW(GetMenuType(1, 1, "Root Menu"), ProgramEnded);
    ASSERT_FALSE(view.errors.empty());
}

TEST_F(MenuLookupTest, AMenuJumpBecomesALinkToTheChainThatCarriesTheMenu) {
    AddTitleSet({});
    AddUnit(DiscVTS().Item(1), "en", {0, 0, 131, 133});
    struct Case {
        const char* command;
        std::optional<std::string> rewritten;
    };
    const std::vector<Case> cases = {
        {"SPECIAL_MENU_Root Menu", "LinkPGCN 3"},
        {"SPECIAL_MENU_Audio Menu", "LinkPGCN 4"},
        // The condition in front stays in place.
        {"if ( GPRM0 == 1 ) SPECIAL_MENU_Root Menu", "if ( GPRM0 == 1 ) LinkPGCN 3"},
        // No chain of the unit carries the menu, or the marker names none: no link.
        {"SPECIAL_MENU_PTT Menu", std::nullopt},
        {"if ( GPRM0 == 1 ) SPECIAL_MENU_Angle Menu", std::nullopt},
        {"SPECIAL_MENU_", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(IsMenuJump(c.command)) << c.command;
        EXPECT_EQ(RewriteMenuJump(c.command, 1, 1), c.rewritten) << c.command;
    }
    EXPECT_FALSE(IsMenuJump("LinkPGCN 3"));
    EXPECT_FALSE(IsMenuJump("special_menu_Root Menu"));
    // A marker without its name field is no command the reader writes.
    EXPECT_THROW(RewriteMenuJump("SPECIAL MENU", 1, 1), VError);
}

}  // namespace
}  // namespace velundra::testing
