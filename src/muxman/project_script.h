#pragma once

#include "scenarist/script_file.h"

// The parts of a Muxman project that no disc structure shapes: the settings section with
// its palettes, and the head of the navigation section with the first-play chain. Every
// writer of a project appends to the one open project through ScriptFile, whose lines are
// the tabs of their depth, the text and CR LF, in Windows-1252. A section is "Section=" and
// its name at depth 0 with "{" and "}" at depth 0; an item "Item=" and its kind with its
// braces at its own depth; a leaf a key, "=" and the rest of the line as the value.
namespace velundra::muxman {

// "Section=Settings": the destination folder (whole-disc project only, SingleMXP 1: the
// working directory's Batch_1/0/VIDEO_TS), the palettes of PaletteList and the default one.
void GenerateSettings(ScriptFile& script);
// "Palette1" ... for each palette of PaletteList in list order, then "DefaultPalette".
void GeneratePalette(ScriptFile& script);
// "Section=Navigation" with its "{", and the first-play chain. The section stays open.
void GenerateFP(ScriptFile& script);

// The palette a chain names: "Palette" and its position in PaletteList, or the default
// palette for a chain without one (a position below 1) or one beyond the list.
std::string PaletteName(std::int32_t paletteNumber);

}  // namespace velundra::muxman
