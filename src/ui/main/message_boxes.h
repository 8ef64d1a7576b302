#pragma once

#include "platform/main_view.h"

class QWidget;

namespace velundra::ui {

// Shows the engine's message request as a modal box over parent and returns the button
// pressed; closing the box with its close button gives the request's safe answer.
platform::MessageAnswer AskUser(QWidget* parent, const platform::MessageRequest& request);

// An unexpected error; with retry offered the box has Retry and Cancel, and Retry answers 1.
int ShowErrorBox(QWidget* parent, const std::string& message, bool retryOffered);

}  // namespace velundra::ui
