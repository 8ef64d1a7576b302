#pragma once

#include "platform/main_view.h"

class QWidget;

namespace velundra::ui {

// Shows the engine's message request as a modal box over parent and returns the button
// pressed; closing the box with its close button gives the request's safe answer.
platform::MessageAnswer AskUser(QWidget* parent, const platform::MessageRequest& request);

// An unexpected error; with retry offered the box has Retry and Cancel, and Retry answers 1.
int ShowErrorBox(QWidget* parent, const std::string& message, bool retryOffered);

// From now on no box is shown: each gets at once the answer nobody answering gives (the
// request's safe answer; no retry), as the program is ending with nobody to answer. The
// boxes already open are answered so too.
void AnswerBoxesUnattended();

}  // namespace velundra::ui
