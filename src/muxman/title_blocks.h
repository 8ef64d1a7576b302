#pragma once

#include <cstdint>

#include "scenarist/script_file.h"

namespace velundra::muxman {

// The "Item=Title" blocks of title set v - 1 in a whole-disc project, inside its navigation
// block: every title the title table authors (TitleArray, AuthoredTitles), with its chains and
// programs up to the table's limits, each program one cell playing its dummy title scene.
void GenerateTitles(ScriptFile& script, std::int16_t v);

// The content section's dummy title segments: one per program those title blocks write,
// each with the one scene its cell plays.
void GenerateDummyTitle(ScriptFile& script);

}  // namespace velundra::muxman
