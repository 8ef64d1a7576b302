#pragma once

#include <string>

namespace velundra::ui {

// The help file of the program folder, at a topic. The desktop's opener shows the file
// (it has no way to open a topic, so the file opens at its start); without the file the
// user is told "Help file not found!".
void OpenHelpTopic(int context);

// A web page in the user's browser; without a desktop opener the log list names the page.
void OpenWebPage(const std::string& address);

}  // namespace velundra::ui
