/*
 * Shows the program's modal message boxes with Qt, using one process-wide Answering state to
 * decide whether a box is shown or answered without the user. AskUser maps the engine's button
 * sets and icons onto a QMessageBox and hands the request to AnswerUnattended when nobody answers.
 * Help is handled as a side trip that reopens the same box. The state leaves ByUser only through
 * AnswerBoxesForAutomation and AnswerBoxesUnattended; KeepBoxAnswering puts a saved value back
 * when it goes out of scope.
 */
#include "ui/main/message_boxes.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <utility>
#include <vector>

#include "core/unattended_box.h"
#include "ui/main/help_pages.h"

namespace velundra::ui {

// Who answers the boxes: the user, nobody in an automated start (but for the pause it asked
// for and the questions the user's own actions raise), or nobody at all as the program ends.
enum class Answering : int { ByUser, InAutomation, ByNobody };

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

const QString kProgramTitle = QStringLiteral("Velundra");

// A function-local static gives one value for the whole process, made on first use, so every box
// and every switch sees the same state.
Answering& Answers() {
    static Answering answering = Answering::ByUser;
    return answering;
}

// ByUser shows every box. InAutomation shows only requests marked waitsInAutomation or
// raisedByUser. ByNobody shows none.
bool AnsweredInLog(const platform::MessageRequest& request) {
    switch (Answers()) {
        case Answering::ByUser:
            return false;
        case Answering::InAutomation:
            return !request.waitsInAutomation && !request.raisedByUser;
        case Answering::ByNobody:
            break;
    }
    return true;
}

// The program's texts end their lines with CR LF, as the Windows tools' do.
QString BoxText(const std::string& text) {
    // Each CR LF pair becomes a single LF; a lone CR or LF is left as it is.
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// AskUser makes the first pair the default button, so this order decides it: Yes for YesNo, Abort
// for AbortRetryIgnore.
std::vector<std::pair<QMessageBox::StandardButton, MessageAnswer>> ButtonsOf(
    MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::Ok:
            return {{QMessageBox::Ok, MessageAnswer::Ok}};
        case MessageButtons::OkCancel:
            return {{QMessageBox::Ok, MessageAnswer::Ok}, {QMessageBox::Cancel, MessageAnswer::Cancel}};
        case MessageButtons::AbortRetryIgnore:
            return {{QMessageBox::Abort, MessageAnswer::Abort},
                    {QMessageBox::Retry, MessageAnswer::Retry},
                    {QMessageBox::Ignore, MessageAnswer::Ignore}};
        case MessageButtons::YesNoCancel:
            return {{QMessageBox::Yes, MessageAnswer::Yes},
                    {QMessageBox::No, MessageAnswer::No},
                    {QMessageBox::Cancel, MessageAnswer::Cancel}};
        case MessageButtons::YesNo:
            return {{QMessageBox::Yes, MessageAnswer::Yes}, {QMessageBox::No, MessageAnswer::No}};
        case MessageButtons::RetryCancel:
            return {{QMessageBox::Retry, MessageAnswer::Retry},
                    {QMessageBox::Cancel, MessageAnswer::Cancel}};
    }
    // Every path returns at least one pair, which AskUser's buttons.front() relies on.
    return {{QMessageBox::Ok, MessageAnswer::Ok}};
}

QMessageBox::Icon IconOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Critical:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::None:
            break;
    }
    // None and any unlisted value give no icon.
    return QMessageBox::NoIcon;
}

}  // namespace

MessageAnswer AskUser(QWidget* parent, const platform::MessageRequest& request) {
    if (AnsweredInLog(request)) {
        return AnswerUnattended(request);
    }
    QMessageBox box(parent);
    box.setWindowTitle(request.title.empty() ? kProgramTitle
                                             : QString::fromStdString(request.title));
    box.setText(BoxText(request.text));
    box.setIcon(IconOf(request.icon));
    const auto buttons = ButtonsOf(request.buttons);
    QMessageBox::StandardButtons set;
    for (const auto& [button, answer] : buttons) {
        set |= button;
    }
    // A nonzero help context adds a Help button that maps to no answer of its own.
    if (request.helpContext != 0) {
        set |= QMessageBox::Help;
    }
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().first);
    // The close button answers as nobody answering would.
    const MessageAnswer safe = platform::SafeAnswer(request.buttons);
    // Only a button whose answer equals SafeAnswer's result becomes the escape button; if none
    // matches, none is set here.
    for (const auto& [button, answer] : buttons) {
        if (answer == safe) {
            box.setEscapeButton(button);
        }
    }
    // Help shows the topic and asks again, as the box stayed open for it on Windows.
    int pressed = box.exec();
    while (pressed == QMessageBox::Help) {
        OpenHelpTopic(request.helpContext);
        pressed = box.exec();
    }
    // Any result that is not one of the listed buttons falls back to SafeAnswer's result.
    for (const auto& [button, answer] : buttons) {
        if (pressed == button) {
            return answer;
        }
    }
    return safe;
}

int ShowErrorBox(QWidget* parent, const std::string& message, bool retryOffered) {
    // Whenever anybody but the user answers, including automation, no error box is shown and 0 is
    // returned, as Ok or Cancel would give.
    if (Answers() != Answering::ByUser) {
        return 0;
    }
    QMessageBox box(parent);
    box.setWindowTitle(kProgramTitle);
    box.setIcon(QMessageBox::Critical);
    box.setText(BoxText(message));
    box.setStandardButtons(retryOffered ? QMessageBox::Retry | QMessageBox::Cancel
                                        : QMessageBox::Ok);
    box.setEscapeButton(retryOffered ? QMessageBox::Cancel : QMessageBox::Ok);
    const int pressed = box.exec();
    // Returns 1 only for Retry when retry was offered; Ok, Cancel and escape all give 0.
    return retryOffered && pressed == QMessageBox::Retry ? 1 : 0;
}

bool NobodyAnswers() { return Answers() != Answering::ByUser; }

void AnswerBoxesForAutomation() {
    // Only ByUser moves to InAutomation, so an ending program (ByNobody) is never moved back.
    if (Answers() == Answering::ByUser) {
        Answers() = Answering::InAutomation;
    }
}

// Captures the state at construction; the destructor writes it back, whatever switches happened in
// between.
KeepBoxAnswering::KeepBoxAnswering() : kept_(Answers()) {}

KeepBoxAnswering::~KeepBoxAnswering() { Answers() = kept_; }

void AnswerBoxesUnattended() {
    // The state is set first, so code resumed by a rejected box that asks again gets its answer in
    // the log instead of a new box.
    Answers() = Answering::ByNobody;
    // Each open box (and any modal window) is rejected: its exec returns, and the code that
    // waited on it carries on with the safe answer.
    for (int k = 0; k < 16; ++k) {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            break;
        }
        dialog->reject();
        dialog->hide();
    }
}

}  // namespace velundra::ui
