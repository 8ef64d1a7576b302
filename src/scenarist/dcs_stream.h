#pragma once

#include <cstdint>
#include <string_view>

#include "scenarist/script_file.h"

namespace velundra {

struct BMP_Properties;

// The display control stream of one sub-picture asset (depths 5 to 8): a Display Start
// item with the image, display and pixel areas (the converted geometry when the option
// Conversion is set), the colours and the contrasts, and for a motion menu cell without a
// still time (cellPause 0) whose bitmap has a display stop, a Display Stop item. Errors go
// to the caller's handler.
void GenerateDCSStream(ScriptFile& script, const BMP_Properties& bitmap, std::string_view vobType,
                       std::int16_t cellPause);

}  // namespace velundra
