// The names that sections of a script give one another, built in one place for the track
// folder and the scenario alike.
#include "scenarist/script_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velundra::testing {
namespace {

struct Case {
    std::string built;
    std::string expected;
};

TEST(ScriptNames, EveryNodeAndReferenceFormOfTheScenario) {
    // v is the DiscVTS position: 1 the video manager, 3 title set 2.
    const std::vector<Case> cases = {
        {MenuPgcName(1, "en", 3), "VID_en_P_3"},
        {MenuPgcName(3, "fr", 3), "VTS_2_fr_P_3"},
        {PgcCommandName(3, "fr", 3, CommandListKind::Pre, 2), "VTS_2_fr_P_3_Pr_2"},
        {PgcCommandName(1, "en", 3, CommandListKind::Pre, 2), "VM_en_P_3_Pr_2"},
        {PgcCommandName(2, "de", 1, CommandListKind::Post, 4), "VTS_1_de_P_1_Po_4"},
        {PgcCommandName(1, "en", 12, CommandListKind::Cell, 10), "VM_en_P_12_C_10"},
        {MenuProgramName(1, "en", 2, 3), "VID_en_P_2_G_3"},
        {MenuProgramName(11, "de", 2, 1), "VTS_10_de_P_2_G_1"},
        {DummyMenuProgramName(1, "en"), "VID_en_Dummy_Menu"},
        {DummyMenuProgramName(3, "de"), "VTS_2_de_Dummy_Menu"},
        {UnitLanguage(""), "en"},
        {UnitLanguage("fr"), "fr"},
        {MenuPgcName(2, UnitLanguage(""), 1), "VTS_1_en_P_1"},
        // Cells, menus and button commands are named after the scene the cell plays.
        {MenuCellSceneName(2, 7, 12, "Video"), "VTS_1_007_t_scn_12"},
        {MenuCellName(MenuCellSceneName(2, 7, 12, "Video")), "VTS_1_007_t_scn_12_c"},
        {CellMenuName("VTS_1_007_t_scn_12", 2), "VTS_1_007_t_scn_12_2_m"},
        {ButtonCommandName("VTS_1_007_t_scn_12", 2, 3), "VTS_1_007_t_scn_12_2_m_3"},
        {MenuCellSceneName(2, 7, 12, "StillMenu"), "VTS_1_007_012_t_scn_1"},
        {MenuCellSceneName(2, 7, 12, ""), "VTS_1_007_012_t_scn_1"},
        {MenuCellSceneName(1, 7, 3, "Video"), "VID_007_t_scn_3"},
        {MenuCellSceneName(1, 7, 3, "Combo"), "VID_007_003_t_scn_1"},
        // The type compares exactly, as the track folder tells its tracks apart.
        {MenuCellSceneName(3, 7, 3, "video"), "VTS_2_007_003_t_scn_1"},
        // Four digits do not fit the track names' fields, which stay empty.
        {MenuCellSceneName(2, 1000, 3, "Video"), "VTS_1__t_scn_3"},
        {MenuCellSceneName(2, 4, 1000, "SlideShow"), "VTS_1_004__t_scn_1"},
        {TitleName(1, 1), "VTS_1_T_1"},
        {TitlePgcName(2, 3, 1), "VTS_2_T_3_P_1"},
        {TitleProgramName(1, 1, 1, 2), "VTS_1_T_1_P_1_G_2"},
        {TitleCellName(1, 1, 1, 2), "VTS_1_T_1_P_1_G_2_C_1"},
        {std::string(kResumePgcName), "_Resume_"},
        {std::string(kDummyMenuCellName), "Dummy_Menu_cell"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.expected);
    }
}

TEST(ScriptNames, TrackAndSceneNamesOfTheTrackFolder) {
    const std::vector<Case> cases = {
        {MenuTrackName(1, 2), "VID_002_t"},
        {MenuTrackName(2, 2), "VTS_1_002_t"},
        {MenuTrackName(11, 1), "VTS_10_001_t"},
        {MenuCellTrackName(4, 1, 4), "VTS_3_001_004_t"},
        {MenuCellTrackName(1, 2, 3), "VID_002_003_t"},
        {SceneName(MenuTrackName(1, 1), 2), "VID_001_t_scn_2"},
        {SceneName(MenuCellTrackName(4, 2, 4), 1), "VTS_3_002_004_t_scn_1"},
        // The dummy menu names run "VTS" and the number together.
        {DummyMenuTrackName(1), "VID_Dummy_Menu_t"},
        {DummyMenuTrackName(13), "VTS12_Dummy_Menu_t"},
        {DummyMenuSceneName(1), "VID_Dummy_Menu_t_scn"},
        {DummyMenuSceneName(4), "VTS3_Dummy_Menu_t_scn"},
        {DummyTitleTrackName(1, 1, 1, 2), "Dummy_VTS_1_T_1_P_1_G_2"},
        {DummyTitleSceneName(1, 1, 1, 2), "Dummy_VTS_1_T_1_P_1_G_2_scn"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.expected);
    }
}

// The data folder's assets, which the tracks name with "_t" after them.
TEST(ScriptNames, AssetsOfTheDataFolder) {
    const std::vector<Case> cases = {
        {VideoAssetName(1, 2), "VID_002"},
        {VideoAssetName(2, 1), "VTS_1_001"},
        {CellAssetName(4, 1, 4), "VTS_3_001_004"},
        {CellAssetName(1, 123, 42), "VID_123_042"},
        {TitleSetDummyName(1), "VID_Dummy"},
        {TitleSetDummyName(4), "VTS3_Dummy"},
        {AudioAssetName(2, 1, 1), "VTS_1_1_001_80"},
        {AudioCellAssetName(3, 2, 1, 3), "VTS_2_2_001_003_81"},
        {AudioCellAssetName(1, 3, 7, 12), "VID_3_007_012_82"},
        {MenuTrackName(2, 1), "VTS_1_001_t"},
        {MenuCellTrackName(4, 1, 4), "VTS_3_001_004_t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.built, c.expected);
    }
}

}  // namespace
}  // namespace velundra::testing
