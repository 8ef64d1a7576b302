#pragma once

#include <cstdint>
#include <string_view>

namespace velundra {

// Records a jump to a title ("JumpVTS_TT", "JumpTT" or "JumpVTS_PTT") found in a command
// text in TitleJumpList, so that the authoring scripts keep every title a menu can reach.
// titleSet: 0 for the video manager, n for title set n. Other commands add nothing.
void GetTitleCommands(std::string_view command, std::int16_t titleSet);

}  // namespace velundra
