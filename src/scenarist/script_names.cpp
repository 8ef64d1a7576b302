/*
 * Builds every name that script nodes use to refer to one another, by joining prefixes, numbers
 * and fixed infixes. MenuPrefix turns a DiscVTS position into "VID_" for the video manager or
 * "VTS_" with the title-set number, and most menu names start with it; title names start from
 * TitleSetPrefix instead, which takes the title-set number directly. Longer names extend shorter
 * ones, so a track is its asset's name plus "_t" and a scene is its track's name plus "_scn_" and
 * a number. Numbers are written with to_string, and VOB and cell IDs through CreateVOBName and
 * PadThreeDigits.
 */
#include "scenarist/script_names.h"

#include "core/bits.h"

namespace velundra {
namespace {

using std::to_string;

// "VID_" in the video manager, "VTS_" and the title-set number and "_" in a title set.
std::string MenuPrefix(std::int16_t v) {
    // Position 1 is the video manager; position 3 gives "VTS_2_", since title set v - 1 sits at
    // position v.
    return v == 1 ? std::string("VID_") : "VTS_" + to_string(v - 1) + "_";
}

std::string TitleSetPrefix(std::int32_t titleSet) {
    return "VTS_" + to_string(titleSet) + "_";
}

}  // namespace

std::string VideoAssetName(std::int16_t v, std::int16_t vobId) {
    return MenuPrefix(v) + CreateVOBName(vobId);
}

std::string CellAssetName(std::int16_t v, std::int16_t vobId, std::int16_t cellId) {
    return VideoAssetName(v, vobId) + "_" + PadThreeDigits(cellId);
}

std::string TitleSetDummyName(std::int16_t v) {
    // No underscore between "VTS" and the number: position 3 gives "VTS2_Dummy", not
    // "VTS_2_Dummy".
    return v == 1 ? std::string("VID_Dummy") : "VTS" + to_string(v - 1) + "_Dummy";
}

std::string AudioAssetName(std::int16_t v, std::int16_t a, std::int16_t vobId) {
    // The last number is the stream number plus 79, so audio stream 2 ends in "_81".
    return MenuPrefix(v) + to_string(a) + "_" + CreateVOBName(vobId) + "_" + to_string(a + 79);
}

std::string AudioCellAssetName(std::int16_t v, std::int16_t a, std::int16_t vobId,
                               std::int16_t cellId) {
    return MenuPrefix(v) + to_string(a) + "_" + CreateVOBName(vobId) + "_" +
           PadThreeDigits(cellId) + "_" + to_string(a + 79);
}

std::string MenuTrackName(std::int16_t v, std::int16_t vobId) {
    return VideoAssetName(v, vobId) + "_t";
}

std::string MenuCellTrackName(std::int16_t v, std::int16_t vobId, std::int16_t cellId) {
    return CellAssetName(v, vobId, cellId) + "_t";
}

std::string SceneName(std::string_view trackName, std::int32_t scene) {
    return std::string(trackName) + "_scn_" + to_string(scene);
}

std::string MenuCellSceneName(std::int16_t v, std::int16_t vobId, std::int16_t cellId,
                              std::string_view vobType) {
    // A "Video" VOB ID has one track with a scene per cell, numbered by cell ID; any other type
    // has a track per cell, whose one scene is numbered 1.
    if (vobType == "Video") {
        return SceneName(MenuTrackName(v, vobId), cellId);
    }
    return SceneName(MenuCellTrackName(v, vobId, cellId), 1);
}

std::string DummyMenuTrackName(std::int16_t v) {
    // Named like TitleSetDummyName, with "VTS" and the number run together.
    return v == 1 ? std::string("VID_Dummy_Menu_t") : "VTS" + to_string(v - 1) + "_Dummy_Menu_t";
}

std::string DummyMenuSceneName(std::int16_t v) {
    return DummyMenuTrackName(v) + "_scn";
}

std::string DummyButtonName(std::int16_t v, std::int16_t vobId, std::int16_t c, std::int32_t b) {
    return MenuPrefix(v) + CreateVOBName(vobId) + "_" + PadThreeDigits(c) + "_btn_" + to_string(b);
}

std::string ButtonName(std::int16_t v, std::int16_t vobId, std::int16_t c, std::int32_t b,
                       std::int32_t n) {
    // Button n extends the bitmap's dummy-button name with "_" and n.
    return DummyButtonName(v, vobId, c, b) + "_" + to_string(n);
}

std::string DummyTitleTrackName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc,
                                std::int32_t program) {
    // Title set 2, title 1, chain 3, program 4 gives "Dummy_VTS_2_T_1_P_3_G_4".
    return "Dummy_" + TitleSetPrefix(titleSet) + "T_" + to_string(title) + "_P_" + to_string(pgc) +
           "_G_" + to_string(program);
}

std::string DummyTitleSceneName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc,
                                std::int32_t program) {
    return DummyTitleTrackName(titleSet, title, pgc, program) + "_scn";
}

std::string UnitLanguage(std::string_view languageFolder) {
    // Any non-empty folder name is used as it stands.
    return languageFolder.empty() ? std::string("en") : std::string(languageFolder);
}

std::string MenuPgcName(std::int16_t v, std::string_view lang, std::int32_t k) {
    return MenuPrefix(v) + std::string(lang) + "_P_" + to_string(k);
}

std::string PgcCommandName(std::int16_t v, std::string_view lang, std::int32_t k,
                           CommandListKind list, std::int32_t i) {
    // Any kind other than Pre or Post gets the cell-command infix "_C_".
    const char* infix = list == CommandListKind::Pre    ? "_Pr_"
                        : list == CommandListKind::Post ? "_Po_"
                                                        : "_C_";
    // The video manager's command items alone begin "VM_", not "VID_".
    const std::string prefix = v == 1 ? std::string("VM_") : MenuPrefix(v);
    // For example, position 1, "en", chain 2, Post, command 3 gives "VM_en_P_2_Po_3", while the
    // chain itself is named "VID_en_P_2".
    return prefix + std::string(lang) + "_P_" + to_string(k) + infix + to_string(i);
}

std::string MenuProgramName(std::int16_t v, std::string_view lang, std::int32_t k, std::int32_t p) {
    return MenuPgcName(v, lang, k) + "_G_" + to_string(p);
}

std::string DummyMenuProgramName(std::int16_t v, std::string_view lang) {
    // Takes no chain number, unlike MenuPgcName for the dummy chain.
    return MenuPrefix(v) + std::string(lang) + "_Dummy_Menu";
}

std::string MenuCellName(std::string_view sceneName) {
    return std::string(sceneName) + "_c";
}

std::string CellMenuName(std::string_view sceneName, std::int32_t n) {
    // Menu 2 of a scene becomes its scene name plus "_2_m", and its button command 5 adds "_5".
    return std::string(sceneName) + "_" + to_string(n) + "_m";
}

std::string ButtonCommandName(std::string_view sceneName, std::int32_t n, std::int32_t m) {
    return CellMenuName(sceneName, n) + "_" + to_string(m);
}

std::string TitleName(std::int32_t titleSet, std::int32_t title) {
    return TitleSetPrefix(titleSet) + "T_" + to_string(title);
}

std::string TitlePgcName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc) {
    return TitleName(titleSet, title) + "_P_" + to_string(pgc);
}

std::string TitleProgramName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc,
                             std::int32_t program) {
    return TitlePgcName(titleSet, title, pgc) + "_G_" + to_string(program);
}

std::string TitleCellName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc,
                          std::int32_t program) {
    // Each title program has a single cell, so the cell number is always 1.
    return TitleProgramName(titleSet, title, pgc, program) + "_C_1";
}

}  // namespace velundra
