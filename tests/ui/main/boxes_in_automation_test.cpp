// Who answers a box, through the real window: in an automated start the job's own boxes are
// answered in the main log at once, but a question the user's own action at the window
// raises (the close and Stop questions, an editor's save and reset, the custom matrix's
// exit) is shown and waits for them, as in a start from the window; at the program's end by
// a signal nobody answers any.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "job/pipeline_state.h"
#include "support/qt_application.h"
#include "ui/dialogs/avisynth/script_templates.h"
#include "ui/dialogs/conversion/conversion_scripts.h"
#include "ui/dialogs/matrix_editor/matrix_editor.h"
#include "ui/main/job_control.h"
#include "ui/main/main_window.h"
#include "ui/main/message_boxes.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

// Declines every message box that opens (its escape button, as the user who closes it) and
// notes its text.
class DecliningUser {
public:
    DecliningUser() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box != nullptr && box->isVisible() && box->escapeButton() != nullptr) {
                shown.push_back(box->text().toStdString());
                box->escapeButton()->click();
            }
        });
        timer_.start(5);
    }

    std::vector<std::string> shown;

private:
    QTimer timer_;
};

class BoxesInAutomationTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
        ShutdownFlag = false;
        JobRunning = false;
    }
    void TearDown() override {
        ShutdownFlag = false;
        JobRunning = false;
        WindowTest::TearDown();
    }

    QApplication& app = TestApplication();
    ui::MainWindow window;  // the engine's view from here on, its boxes the real ones
    ui::KeepBoxAnswering keep;
};

TEST_F(BoxesInAutomationTest, OnlyTheQuestionsOfTheUsersOwnActionsWaitForThem) {
    ui::JobControl jobs(ui::JobStartHooks{});
    Touch("Intra.mtx", "99 99 99 99 99 99 99 99\r\n");
    struct Case {
        const char* name;
        std::function<void()> act;  // raises one box, which the user declines
        std::string text;           // the box's text
        bool byTheUser;             // raised by the user's own action
    };
    const std::vector<Case> cases = {
        {"the window's close", [&] { EXPECT_FALSE(jobs.CloseRequested()); },
         "Close Velundra - Are You Sure?", true},
        {"Stop during a job", [&] { jobs.Start([&] { jobs.Finished(); }); },
         "Confirm Stop Processing - Are You Sure?", true},
        {"the conversion editor's close after a change",
         [] {
             ui::conversion::ConversionEditor editor;
             editor.Load();
             editor.ClickOption(ui::conversion::kDropAdd);
             editor.Close();
         },
         std::string(ui::conversion::kAlteredQuestion), true},
        {"the conversion editor's reset", [] { ui::conversion::ConversionEditor().ResetDefault(); },
         std::string(ui::avisynth::kResetQuestion), true},
        {"the script templates' reset", [] { ui::avisynth::TemplatesEditor().ResetDefault(); },
         std::string(ui::avisynth::kResetQuestion), true},
        {"the custom matrix's close with one grid saved",
         [&] {
             ui::CustomMatrixDialog dialog(marks);
             EXPECT_FALSE(dialog.close());
         },
         "No Inter (Non-Intra) matrix file exists, Exit anyway?", true},
        // Refused for want of an authoring program: the job's own box.
        {"a job's refusal", [&] { jobs.Go(); },
         "Scenarist is NOT installed and Muxman is not set for authoring - unable to process",
         false},
    };
    // In this order: each switch lasts for the rest of the program.
    enum class Start { FromTheWindow, Automated, EndingBySignal };
    const std::pair<Start, const char*> starts[] = {{Start::FromTheWindow, "from the window"},
                                                    {Start::Automated, "automated"},
                                                    {Start::EndingBySignal, "ending by a signal"}};
    for (const auto& [start, startName] : starts) {
        if (start == Start::Automated) {
            ui::AnswerBoxesForAutomation();
        } else if (start == Start::EndingBySignal) {
            ui::AnswerBoxesUnattended();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + startName);
            const bool shown =
                start == Start::FromTheWindow || (start == Start::Automated && c.byTheUser);
            const std::size_t logged = MainLogText().size();
            DecliningUser user;
            c.act();
            EXPECT_EQ(user.shown, shown ? std::vector<std::string>{c.text} : std::vector<std::string>{});
            // As AnswerUnattended writes a box: Box "title": text.
            const std::string log = MainLogText().substr(logged);
            EXPECT_EQ(log.find("\": " + c.text) != std::string::npos, !shown) << log;
            EXPECT_FALSE(ShutdownFlag);
        }
    }
}

}  // namespace
}  // namespace velundra::testing
