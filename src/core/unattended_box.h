#pragma once

#include <string>

#include "platform/main_view.h"

namespace velundra {

// The answer's name as its button reads ("Yes", "No", "Cancel", ...).
std::string AnswerName(platform::MessageAnswer answer);

// A message box that nobody is there to answer (an automated start, the program's end by
// the session): its title and text go into the main log whatever the user's logging switch,
// as the log is the only place that says what it told, and it takes the answer that lets
// nothing happen (platform::SafeAnswer: No, Cancel, Abort; Ok for a lone Ok), which the log
// names for a box that asks. Returns that answer.
platform::MessageAnswer AnswerUnattended(const platform::MessageRequest& request);

}  // namespace velundra
