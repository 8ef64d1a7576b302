// The authoring pause window offscreen: it holds the job until one of its buttons answers,
// and the answer decides whether the authoring counts as done.
#include "ui/dialogs/pause/scenarist_pause.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "pipeline/authoring/scenarist_authoring.h"
#include "pipeline/pipeline_fixture.h"
#include "model/model.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/main/window_hooks.h"

namespace velundra::testing {
namespace {

class ScenaristPauseTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        TestApplication();
        WorkingDirectory = dir.path().string();
        DiscVTS().Add(0, "", "", "")->Root = dir.path().string();
        // The engine's pause reaches the window through the view, as the main window's does.
        view.onPause = [] { ui::ShowScenaristPauseWindow(); };
    }
    void TearDown() override {
        ui::SetScenaristPauseWindow(nullptr);
        PipelineTest::TearDown();
    }

    // Shows the pause as a job does; while it is up, every close request is tried, then the
    // named button is pressed. Returns whether the window stayed through the close requests.
    bool PauseAnsweredWith(const char* button) {
        bool stayed = false;
        ui::SetScenaristPauseWindow([&] {
            ui::ScenaristPause pause;
            QTimer::singleShot(0, &pause, [&] {
                const bool closed = pause.close();
                QTest::keyClick(&pause, Qt::Key_Escape);
                stayed = !closed && pause.isVisible();
                auto* answer = pause.findChild<ui::lvButtons_H*>(QString::fromLatin1(button));
                ASSERT_NE(answer, nullptr);
                QTest::mousePress(answer, Qt::LeftButton, {}, answer->rect().center());
            });
            pause.exec();
        });
        ShowScenaristPause();
        return stayed;
    }
};

TEST_F(ScenaristPauseTest, FinishedLetsTheJobGoOnAndLeavesTheFlag) {
    EXPECT_TRUE(PauseAnsweredWith("lvButtons_H1"));
    EXPECT_EQ(view.pauseShown, 1);
    EXPECT_FALSE(velundra::Run().ScriptFailure);
    EXPECT_TRUE(AuthoringSucceeded(0));
    // The main window was hidden for the pause and is back.
    EXPECT_EQ(view.showChanges,
              (std::vector<platform::WindowShow>{platform::WindowShow::Hidden,
                                                 platform::WindowShow::Normal}));
}

TEST_F(ScenaristPauseTest, ErroredFailsTheAuthoring) {
    EXPECT_TRUE(PauseAnsweredWith("lvButtons_H2"));
    EXPECT_TRUE(velundra::Run().ScriptFailure);
    EXPECT_FALSE(AuthoringSucceeded(0));
}

// A pause nobody can answer fails the authoring rather than let the job go on unauthored.
TEST_F(ScenaristPauseTest, WithoutAWindowTheAuthoringFails) {
    ShowScenaristPause();
    EXPECT_TRUE(velundra::Run().ScriptFailure);
    EXPECT_FALSE(AuthoringSucceeded(0));
}

}  // namespace
}  // namespace velundra::testing
