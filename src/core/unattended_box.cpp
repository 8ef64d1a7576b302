/*
 * Answers a message box with no user present. AnswerUnattended flattens the text to one line and
 * logs it with WLOGAlways. It then picks platform::SafeAnswer for the buttons and, unless the box
 * offers only Ok, logs the chosen answer by its AnswerName.
 */
#include "core/unattended_box.h"

#include "core/log_writers.h"
#include "platform/text.h"

namespace velundra {

std::string AnswerName(platform::MessageAnswer answer) {
    using platform::MessageAnswer;
    switch (answer) {
        case MessageAnswer::Ok:
            return "Ok";
        case MessageAnswer::Cancel:
            return "Cancel";
        case MessageAnswer::Abort:
            return "Abort";
        case MessageAnswer::Retry:
            return "Retry";
        case MessageAnswer::Ignore:
            return "Ignore";
        case MessageAnswer::Yes:
            return "Yes";
        case MessageAnswer::No:
            return "No";
    }
    // This line is reached only for a value outside the listed enumerators, which reads as Ok.
    return "Ok";
}

platform::MessageAnswer AnswerUnattended(const platform::MessageRequest& request) {
    // One log line: the text's own lines joined, so that each box stays one entry.
    std::string text;
    for (const std::string& line : platform::SplitLines(request.text)) {
        // Blank lines are dropped, so the joined text gets no doubled spaces.
        if (!line.empty()) {
            text += (text.empty() ? "" : " ") + line;
        }
    }
    // An empty title is logged as the program's name.
    const std::string title = request.title.empty() ? std::string("Velundra") : request.title;
    WLOGAlways("Box \"" + title + "\": " + text);
    const platform::MessageAnswer answer = platform::SafeAnswer(request.buttons);
    if (request.buttons != platform::MessageButtons::Ok) {
        WLOGAlways("Box \"" + title + "\" answered " + AnswerName(answer) +
                   ": nobody is there to answer it");
    }
    return answer;
}

}  // namespace velundra
