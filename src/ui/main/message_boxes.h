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
// in the log already). A pause the automation itself asked for still waits, and so does a
// question the user's own action at the window raised (MessageRequest::raisedByUser): the
// user is there then.
void AnswerBoxesForAutomation();

// Whether the boxes are answered without anybody (an automated start, the program's end):
// a window that waits for the user is not to be shown then.
bool NobodyAnswers();

// The program is ending with nobody to answer: as AnswerBoxesForAutomation for every box,
// that pause and the user's own questions included, and the boxes already open are answered
// so too.
void AnswerBoxesUnattended();

// Who answers the boxes now (message_boxes.cpp).
enum class Answering : int;

// Keeps who answers the boxes and puts it back when it goes, for tests: the switches above
// last for the rest of the process, and a test that makes one leaves the next test's boxes
// answered as before.
class KeepBoxAnswering {
public:
    KeepBoxAnswering();
    ~KeepBoxAnswering();
    KeepBoxAnswering(const KeepBoxAnswering&) = delete;
    KeepBoxAnswering& operator=(const KeepBoxAnswering&) = delete;

private:
    Answering kept_;
};

}  // namespace velundra::ui
