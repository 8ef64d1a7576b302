#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The names the items of a Muxman project give one another. A reference must repeat the
// name its item was declared with, so the navigation blocks, the title blocks, the content
// section and the command translation all build them here.
//
// v is a DiscVTS position (1 the video manager, v title set v - 1); L the language part of
// a menu language unit (UnitItemLanguage); k a chain's position in its unit, g a program's
// in its chain, all from 1. Three-digit numbers come from CreateVOBName (empty from four
// digits on).
namespace velundra::muxman {

// "VMG", or "VTS" and the title-set number in three digits.
std::string BlockName(std::int16_t v);

// The language part of the item names of language unit j of DiscVTS item v: the name of
// its language code ("English" for none or an unknown one) without the characters ";", ","
// and brackets that some names hold ("Bengali;Bangla", "(Afan)Oromo"). Two codes can give
// one name ("in" and "id", none and "en"): a unit whose name an earlier unit of the item
// already bears gets its code appended, so that no two units declare the same items.
std::string UnitItemLanguage(std::int16_t v, std::int16_t j);
// The code a unit's "Language=" line gives: its Language_Folder, "en" when it has none.
std::string UnitLanguageCode(std::string_view languageFolder);

// Chain k: L "TitleMenu" for the video manager's first chain of a unit, otherwise the
// block, L, "PGC" and k. Declarations and references (links, jumps) alike.
std::string MenuChainName(std::int16_t v, std::string_view L, std::int32_t k);
// Program g of chain k: the chain's name, "PG" and g.
std::string MenuProgramName(std::int16_t v, std::string_view L, std::int32_t k, std::int32_t g);
// Cell c of chain k (c counting the cells written in the chain): the block, L, "PGC", k,
// "C" and c in three digits.
std::string MenuCellName(std::int16_t v, std::string_view L, std::int32_t k, std::int32_t c);

// The placeholder chain of a stripped VOB ID in unit L, its one program and its cells j
// (from 0): the block and L ahead of "DummyPGC", "DummyProgram" and "DummyCell" + j, so
// that the placeholders of several units do not share names.
std::string DummyChainName(std::int16_t v, std::string_view L);
std::string DummyProgramName(std::int16_t v, std::string_view L);
std::string DummyCellName(std::int16_t v, std::string_view L, std::int32_t j);

// The content section's names. Segment of VOB ID n: "VMG_VOBID" n, "VTS" t "_VOBID" n.
std::string SegmentName(std::int16_t v, std::int16_t n);
// The scene of cell c of VOB ID n: "VMG_" NNN "_Scene_" CCC, "VTS" t "_" NNN "_Scene_" CCC.
std::string SceneName(std::int16_t v, std::int16_t n, std::int32_t c);
// The item's dummy menu segment and its one scene: "DummyVIDEOMenu"/"DummyVIDEOScene" for
// the video manager, "DummyVTS" t "Menu"/"DummyVTS" t "Scene" for title set t.
std::string DummyMenuSegmentName(std::int16_t v);
std::string DummyMenuSceneName(std::int16_t v);

// Titles of title set t (a title-set number): title j, its chain c, program g of that
// chain, the program's one cell, the dummy segment and its scene the cell plays.
std::string TitleName(std::int32_t t, std::int32_t j);
std::string TitleChainName(std::int32_t t, std::int32_t j, std::int32_t c);
std::string TitleProgramName(std::int32_t t, std::int32_t j, std::int32_t c, std::int32_t g);
std::string TitleCellName(std::int32_t t, std::int32_t j, std::int32_t c, std::int32_t g);
std::string TitleSegmentName(std::int32_t t, std::int32_t j, std::int32_t c, std::int32_t g);
std::string TitleSceneName(std::int32_t t, std::int32_t j, std::int32_t c, std::int32_t g);

}  // namespace velundra::muxman
