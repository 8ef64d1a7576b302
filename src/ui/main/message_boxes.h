#pragma once

#include "platform/main_view.h"

class QWidget;

namespace velundra::ui {

// Shows the engine's message request as a modal box over parent and returns the button
// pressed; closing the box with its close button gives the request's safe answer.
platform::MessageAnswer AskUser(QWidget* parent, const platform::MessageRequest& request);

// An unexpected error; with retry offered the box has Retry and Cancel, and Retry answers 1.
int ShowErrorBox(QWidget* parent, const std::string& message, bool retryOffered);

// An automated start, from now on: no box waits for an answer nobody is there to give. Each
// is written to the main log and takes at once the answer that lets nothing happen, which
// the log names (AnswerUnattended); an unexpected error's box offers no retry (its report is
// in the log already). A pause the automation itself asked for still waits.
void AnswerBoxesForAutomation();

// Whether the boxes are answered without anybody (an automated start, the program's end):
// a window that waits for the user is not to be shown then.
bool NobodyAnswers();

// The program is ending with nobody to answer: as AnswerBoxesForAutomation for every box,
// that pause included, and the boxes already open are answered so too.
void AnswerBoxesUnattended();

}  // namespace velundra::ui
