#pragma once

#include <cstdint>
#include <span>

#include "scenarist/script_file.h"

namespace velundra {

// One colour of a conversion rule: the RGB colour of a bitmap that stands for a pixel type.
// key is the whole key line ("Color 4(Bg)=Conversion"), the others whole lines ("Red=0").
struct ConversionEntry {
    const char* key;
    const char* red;
    const char* green;
    const char* blue;
};

// The entries' blocks at depth, each with its "and" matching lines and its RGB colour.
void ConversionEntries(ScriptFile& script, std::int16_t depth,
                       std::span<const ConversionEntry> entries);

}  // namespace velundra
