#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velundra::ui::conversion {

// The four conversion scripts, in the order of their boxes: PAL interlaced and progressive
// to NTSC, NTSC interlaced and film to PAL.
using Scripts = std::array<std::string, 4>;

// Every occurrence of oldText becomes newText in each script (new text first, as the
// window's one public operation has always taken them).
void ReplaceAVS(Scripts& scripts, std::string_view newText, std::string_view oldText);

// The rewrites of the duration and frame-rate choices. convertFps: ConvertFPS is the
// frame-rate function chosen (else ChangeFPS).
// Drop/add mode: the rate function in place of AssumeFPS, the field lines switched on and,
// in the scripts that separate fields, the rate doubled for them.
void ToDropAdd(Scripts& scripts, bool convertFps);
// Keep-all mode: AssumeFPS back, the field lines commented out and the rates halved.
void ToKeepAll(Scripts& scripts, bool convertFps);
// The rate function chosen, in drop/add mode (dropAdd) or in place of AssumeFPS.
void ToRateFunction(Scripts& scripts, bool dropAdd, bool convertFps);

}  // namespace velundra::ui::conversion
