#pragma once

#include <string_view>

#include "ui/main/menu_marks.h"

namespace velundra::ui {

// The frame-server version when no launcher runs Windows programs and our own reader of the
// scripts we write serves them.
inline constexpr std::string_view kOwnScriptReader = "Velundra script reader";

// The load's frame-server check. With a launcher the frame server is looked for in the
// launcher's system folder: its file version becomes Avisynth_Version, and without it video
// encoding is switched off (Originals). Without a launcher our own script reader serves.
// False when the installed frame server is too old: the user has been told, and the program
// must end at once.
bool CheckFrameServer(MenuMarks& marks);

}  // namespace velundra::ui
