#pragma once

#include <string>

namespace velundra::platform {

// Hands a web address or a file to the desktop's opener (xdg-open on PATH), which shows it
// in the user's browser or viewer; we do not wait for it. False when the desktop has no
// opener or it could not be started.
bool OpenWithDesktop(const std::string& target);

}  // namespace velundra::platform
