// The template window offscreen: its controls carry their names and take a language file's
// captions, the user's typing and clicks reach the options at the close, and its buttons
// save and reset.
#include "ui/dialogs/avisynth/avisynth_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>

#include "core/registry.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/language_captions_check.h"
#include "ui/main/window_hooks.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using ui::avisynth::kAvsKey;

// Each test builds one dialog. SetUp runs the base setup and then Records before any test body.
class AvisynthDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    void TearDown() override {
        // Registering an empty entry leaves no registration behind once the dialog member is
        // destroyed with the fixture.
        ui::RegisterDialog(ui::Dialog::Avisynth, {});  // the window goes with the test
        WindowTest::TearDown();
    }
    template <class T>
    T* Child(const char* name) {
        // Controls are looked up by object name. A missing one is recorded as a failure, and null
        // is returned.
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Declared before dialog so that the application exists when the dialog, a widget, is built.
    QApplication& app{TestApplication()};  // before the window
    ui::AvisynthDialog dialog;
};

TEST_F(AvisynthDialogTest, ControlsCarryTheirNamesAndTakeALanguagesCaptions) {
    for (const char* name : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "Text7", "Text8",
                             "Text9", "Text10", "Check1", "Check2", "Check3"}) {
        EXPECT_NE(dialog.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(dialog.windowTitle(), "Avisynth Script");
    // The window's numbered captions are checked against the Avisynth language file entries.
    ExpectNumberedCaptions(dialog, CaptionWindow::Avisynth);
}

TEST_F(AvisynthDialogTest, TypingAndTickingReachTheOptionsWhenTheWindowCloses) {
    ui::RegisterAvisynthDialog(dialog);
    ui::LoadOptionDialogs();
    // Showing through the registry of dialogs, after LoadOptionDialogs, is what later ties the
    // close to the options.
    ui::ShowDialog(ui::Dialog::Avisynth, false);
    ASSERT_TRUE(dialog.isVisible());
    const std::string hybrid = Options().Avisynth_Hybrid;
    // This precondition makes sure the default hybrid fragment holds the arguments that ticking
    // Check2 will remove.
    ASSERT_NE(hybrid.find("Decimate(mode=1,threshold=3)"), std::string::npos);

    Child<QPlainTextEdit>("Text4")->setPlainText("FieldDeinterlace()\nSharpen(0.3)");
    QTest::mouseClick(Child<QCheckBox>("Check2"), Qt::LeftButton);
    // Ticking Check2 rewrites Text5 at once, so its text ends with a bare Decimate().
    EXPECT_TRUE(Child<QPlainTextEdit>("Text5")->toPlainText().endsWith("Telecide()\nDecimate()"));
    EXPECT_EQ(Options().HybridIVTC, 1);  // the switch at once, the texts at the close
    EXPECT_EQ(Options().Avisynth_Interlaced.find("Sharpen"), std::string::npos);

    // Closing copies the texts into the options. Their newlines come back as \r\n line ends.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(Options().Avisynth_Interlaced, "FieldDeinterlace()\r\nSharpen(0.3)");
    EXPECT_TRUE(Options().Avisynth_Hybrid.ends_with("\r\nTelecide()\r\nDecimate()"));
}

TEST_F(AvisynthDialogTest, SaveOnAnyMouseButtonAndResetsOnAClick) {
    dialog.Load();
    Options().Avisynth_Version = "2.6";
    Child<QPlainTextEdit>("Text3")->setPlainText("Crop(8,0,-8,0)");
    // A right-button press is enough for Save_Script to write the template and the version under
    // kAvsKey.
    QTest::mousePress(Child<ui::lvButtons_H>("Save_Script"), Qt::RightButton);
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, kAvsKey, "Normal"), "Crop(8,0,-8,0)");
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, kAvsKey, "Version"), "2.6");

    Child<QPlainTextEdit>("Text3")->setPlainText("typed");
    // Reset_Saved reads the saved set back, which undoes the typed text.
    QTest::mouseClick(Child<ui::lvButtons_H>("Reset_Saved"), Qt::LeftButton);
    EXPECT_EQ(Child<QPlainTextEdit>("Text3")->toPlainText(), "Crop(8,0,-8,0)");

    view.answers = {platform::MessageAnswer::Ok};
    // Reset_Default asks once. On Ok, it empties the template and deletes the saved Version.
    QTest::mouseClick(Child<ui::lvButtons_H>("Reset_Default"), Qt::LeftButton);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(Child<QPlainTextEdit>("Text3")->toPlainText(), "");
    EXPECT_EQ(getstring(HKEY_CURRENT_USER, kAvsKey, "Version"), "");
}

}  // namespace
}  // namespace velundra::testing
