#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velundra {

// The names that the nodes of a project script give one another. A reference repeats a
// name exactly, so the section that declares a node and every section that refers to it
// build the text here and nowhere else: the track folder its tracks and scenes, the
// scenario its nodes and its links to those tracks and scenes.
//
// Arguments named v are DiscVTS positions (1 the video manager, v title set v - 1); those
// named titleSet are title-set numbers. Numbers are written in plain decimal, VOB IDs and
// cell IDs of track names in three digits (CreateVOBName, PadThreeDigits: empty from four
// digits on, as the track folder has always named them).

// Assets of the data folder. A VOB ID of type "Video" is one video asset; a VOB ID of any
// other type has one asset per cell. Audio stream a (from 1) of a VOB ID or of one of its
// cells ends in a + 79.
std::string VideoAssetName(std::int16_t v, std::int16_t vobId);
std::string CellAssetName(std::int16_t v, std::int16_t vobId, std::int16_t cellId);
// The still of a domain's dummy menu ("VTS" and the number run together), and the one of
// the dummy titles.
std::string TitleSetDummyName(std::int16_t v);
inline constexpr std::string_view kTitleDummyName = "Title_Dummy";
std::string AudioAssetName(std::int16_t v, std::int16_t a, std::int16_t vobId);
std::string AudioCellAssetName(std::int16_t v, std::int16_t a, std::int16_t vobId,
                               std::int16_t cellId);

// Menu tracks and scenes of the track folder. A VOB ID of type "Video" is one track with
// one scene per cell; a VOB ID of any other type has one track per cell, with one scene. A
// track bears its asset's name and "_t".
std::string MenuTrackName(std::int16_t v, std::int16_t vobId);
std::string MenuCellTrackName(std::int16_t v, std::int16_t vobId, std::int16_t cellId);
std::string SceneName(std::string_view trackName, std::int32_t scene);
// The scene that plays cell cellId of VOB ID vobId, by the VOB ID's Vob_Type.
std::string MenuCellSceneName(std::int16_t v, std::int16_t vobId, std::int16_t cellId,
                              std::string_view vobType);
// The domain's dummy menu track and its one scene ("VTS" and the number run together).
std::string DummyMenuTrackName(std::int16_t v);
std::string DummyMenuSceneName(std::int16_t v);
// The still track that stands in for program `program` of program chain `pgc` of title
// `title`, and its one scene.
std::string DummyTitleTrackName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc,
                                std::int32_t program);
std::string DummyTitleSceneName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc,
                                std::int32_t program);

// Button n of the highlights of bitmap b (from 1) of cell c of a menu VOB ID's highlight
// stream: every highlight of one bitmap names its buttons alike, and a neighbour is named
// from its number whether it exists or not. The one button of a bitmap's dummy highlight
// bears the same name without "_" and the number.
std::string ButtonName(std::int16_t v, std::int16_t vobId, std::int16_t c, std::int32_t b,
                       std::int32_t n);
std::string DummyButtonName(std::int16_t v, std::int16_t vobId, std::int16_t c, std::int32_t b);

// Scenario nodes.
inline constexpr std::string_view kResumePgcName = "_Resume_";
inline constexpr std::string_view kDummyMenuCellName = "Dummy_Menu_cell";

// The code a menu language unit is named by: its Language_Folder, "en" when the source
// gave none.
std::string UnitLanguage(std::string_view languageFolder);

// Program chain k of the unit of language lang (also the unit's dummy chain, numbered
// after the last real one).
std::string MenuPgcName(std::int16_t v, std::string_view lang, std::int32_t k);

enum class CommandListKind { Pre, Post, Cell };
// Command i of one of program chain k's command lists; the video manager's begin "VM_".
std::string PgcCommandName(std::int16_t v, std::string_view lang, std::int32_t k,
                           CommandListKind list, std::int32_t i);

// Program p of menu program chain k.
std::string MenuProgramName(std::int16_t v, std::string_view lang, std::int32_t k, std::int32_t p);
// The program of a unit's dummy menu program chain.
std::string DummyMenuProgramName(std::int16_t v, std::string_view lang);

// A menu cell is named after the scene it plays, so two cells that play one scene share
// a name; so do the menus and button commands under them.
std::string MenuCellName(std::string_view sceneName);
// The menu made from sub-picture bitmap n of a cell, and the command of its button m.
std::string CellMenuName(std::string_view sceneName, std::int32_t n);
std::string ButtonCommandName(std::string_view sceneName, std::int32_t n, std::int32_t m);

// Title t of a title set, its program chain g, program p of that chain and the program's
// one cell.
std::string TitleName(std::int32_t titleSet, std::int32_t title);
std::string TitlePgcName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc);
std::string TitleProgramName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc,
                             std::int32_t program);
std::string TitleCellName(std::int32_t titleSet, std::int32_t title, std::int32_t pgc,
                          std::int32_t program);

}  // namespace velundra
