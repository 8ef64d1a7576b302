// The conversion window offscreen: its controls carry their names and take a language
// file's captions, the option buttons rewrite what the boxes show, and a script edited and
// saved comes back at the next start and goes into the frame-server script of a converted
// asset.
#include "ui/dialogs/conversion/conversion_dialog.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "core/job_state.h"
#include "core/registry.h"
#include "pipeline/video/avs_scripts.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/language_captions_check.h"
#include "ui/main/window_hooks.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

// Each test gets a freshly built dialog, made only after the base setup and Records() have run,
// and the dialog's registration is cleared again when the test ends.
class ConversionDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
        dialog = std::make_unique<ui::ConversionDialog>();
    }
    void TearDown() override {
        // The dialog member is destroyed after TearDown returns, so the registration is emptied
        // while the window still exists and nothing stays registered to it after the test.
        ui::RegisterDialog(ui::Dialog::Conversion, {});  // the window goes with the test
        WindowTest::TearDown();
    }
    // A child that is missing records a non-fatal failure carrying its name, and the null pointer
    // is still handed back to the caller.
    template <class T>
    T* Child(const char* name) {
        T* child = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // toPlainText gives '\n' line ends, so checks on the boxes match "\n" while the stored options
    // below are matched with "\r\n".
    QString Shown(const char* box) { return Child<QPlainTextEdit>(box)->toPlainText(); }

    // Declared above dialog, so the application reference is bound when the fixture is
    // constructed, before SetUp creates any widget.
    QApplication& app{TestApplication()};  // before the window
    std::unique_ptr<ui::ConversionDialog> dialog;
};

TEST_F(ConversionDialogTest, ControlsCarryTheirNamesAndTakeALanguagesCaptions) {
    for (const char* name :
         {"Text1", "Text2", "Text3", "Text4", "Frame1", "Frame2", "Frame3", "Option3", "Option4"}) {
        EXPECT_NE(dialog->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    // Compared exactly, trailing space included.
    EXPECT_EQ(dialog->windowTitle(), "Conversion Scripts ");
    // Fills the language tables with numbered lines, shows the dialog, checks every listed caption
    // against its line, then empties the tables again.
    ExpectNumberedCaptions(*dialog, CaptionWindow::Conversion);
}

TEST_F(ConversionDialogTest, OptionButtonsRewriteTheBoxes) {
    // After Load the keep-all defaults are in effect: Option2 is checked and the ConvertFPS
    // choice, Option3, cannot be clicked.
    dialog->Load();
    EXPECT_TRUE(Child<QRadioButton>("Option2")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>("Option3")->isEnabled());

    // Option1 switches to drop/add: the NTSC rate is doubled and the field lines come into effect,
    // the film box gets ChangeFPS(25), audio conversion goes off, and Option3 becomes clickable.
    QTest::mouseClick(Child<QRadioButton>("Option1"), Qt::LeftButton);
    EXPECT_TRUE(Shown("Text1").contains("\nChangeFPS(59.94)\nSeparateFields()\n"));
    EXPECT_TRUE(Shown("Text4").contains("\nChangeFPS(25)\n"));
    EXPECT_TRUE(Child<QRadioButton>("Option3")->isEnabled());
    EXPECT_FALSE(velundra::Run().ConvertAudio);

    // Choosing ConvertFPS rewrites the PAL box to ConvertFPS(50), sets ConvertFPS to 1, and stores
    // the option text with CRLF line ends.
    QTest::mouseClick(Child<QRadioButton>("Option3"), Qt::LeftButton);
    EXPECT_TRUE(Shown("Text3").contains("\nConvertFPS(50)\n"));
    EXPECT_EQ(Options().ConvertFPS, 1);
    EXPECT_TRUE(Options().Conversion3.find("\r\nConvertFPS(50)\r\n") != std::string::npos);
}

TEST_F(ConversionDialogTest, EditedScriptIsSavedRestoredAndWritten) {
    ui::RegisterConversionDialog(*dialog);
    ui::LoadOptionDialogs();
    // Save writes this version string along with the scripts.
    Options().Avisynth_Version = "Velundra script reader";
    QString edited = Shown("Text1");
    edited.replace("LanczosResize(720,480)", "Spline36Resize(720,480)");
    Child<QPlainTextEdit>("Text1")->setPlainText(edited);
    // The click rewrites only the rate and field words, so the user's resize line survives the
    // change of mode.
    QTest::mouseClick(Child<QRadioButton>("Option1"), Qt::LeftButton);
    QTest::mousePress(Child<ui::lvButtons_H>("SaveNew"), Qt::LeftButton);
    const QString saved = Shown("Text1");
    ASSERT_TRUE(saved.contains("Spline36Resize(720,480)\n"));

    // The next start.
    dialog.reset();
    AppSettings.Clear();
    RunState.Clear();
    Records();
    dialog = std::make_unique<ui::ConversionDialog>();
    ui::RegisterConversionDialog(*dialog);
    ui::LoadOptionDialogs();
    EXPECT_EQ(Shown("Text1"), saved);
    // Drop/add and ChangeFPS come back as the saved choices.
    EXPECT_TRUE(Child<QRadioButton>("Option1")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("Option4")->isChecked());

    // The frame-server script is written under the title folder's FRAMESERVING directory, and it
    // must carry the saved first script with CRLF line ends.
    TitleFolder = (dir / "VTS_01").string();
    fs::create_directories(dir / "VTS_01" / "FRAMESERVING");
    const std::string script = (dir / "VTS_01" / "FRAMESERVING" / "001.avs").string();
    WriteAVS(script, "pal_interlaced", "001", false, true, false);
    const std::string written = ReadFile(script);
    EXPECT_NE(written.find("\r\nSpline36Resize(720,480)\r\nConvertToYUY2(interlaced=true)\r\n"
                           "ChangeFPS(59.94)\r\nSeparateFields()\r\n"),
              std::string::npos)
        << written;
}

}  // namespace
}  // namespace velundra::testing
