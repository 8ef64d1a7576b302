// The set-up wizard's window offscreen: the pages follow its buttons, only the user's own
// picks in its list count as choices, the boxes start unticked at each opening, and the
// start closes the window before the job's checks.
#include "ui/dialogs/wizard/wizard_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include "core/settings.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/wizard/wizard_test_support.h"

namespace velundra::testing {
namespace {

class WizardDialogTest : public WizardTest {
protected:
    void SetUp() override {
        WizardTest::SetUp();
        TestApplication();
    }
    template <typename T>
    static T* Child(ui::WizardDialog& dialog, const char* name) {
        T* child = dialog.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Press(ui::WizardDialog& dialog, const char* name) {
        auto* button = Child<ui::lvButtons_H>(dialog, name);
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    }
};

TEST_F(WizardDialogTest, TheButtonsLeadThroughThePagesToTheStart) {
    Options().Conversion = 1;  // the boxes show nothing of the settings at the opening
    Options().QuencPath = "/opt/QuEnc/QuEnc.exe";
    ui::WizardDialog dialog(marks);
    int encoderSettingsShown = 0;
    dialog.showEncoderSettings = [&] { ++encoderSettingsShown; };
    dialog.Open();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Wizard - Selected Disc Title: MY_DISC");
    EXPECT_FALSE(Child<QCheckBox>(dialog, "Check2")->isChecked());
    EXPECT_EQ(Child<QLabel>(dialog, "Label41")->text().toStdString(),
              (fixed / "MY_DISC").string());

    Press(dialog, "cNext");
    EXPECT_TRUE(Child<ui::lvButtons_H>(dialog, "Any1")->isVisible());
    EXPECT_FALSE(Child<QComboBox>(dialog, "Combo1")->isVisible());
    Press(dialog, "cNext");
    auto* list = Child<QComboBox>(dialog, "Combo1");
    EXPECT_EQ(list->count(), 139);
    EXPECT_EQ(list->currentText(), "English");
    // The user's pick commits; the wizard's own selection does not.
    list->setCurrentIndex(1);
    EXPECT_EQ(Options().Default_Language, "English");
    emit list->activated(3);
    EXPECT_EQ(Child<QLabel>(dialog, "Label51")->text(), list->itemText(3));
    EXPECT_EQ(Options().Default_Language, list->itemText(3).toStdString());

    Press(dialog, "cNext");
    EXPECT_EQ(list->currentText(), "100");
    Press(dialog, "cNext");
    auto* next = Child<ui::lvButtons_H>(dialog, "cNext");
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "Option3")->isVisible());
    Child<QRadioButton>(dialog, "Option3")->click();
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(Child<QLabel>(dialog, "Label61")->text(), "Quenc");
    EXPECT_EQ(Options().UseQuenc, 1);

    Press(dialog, "cNext");
    Press(dialog, "Any2");
    EXPECT_EQ(encoderSettingsShown, 1);
    Press(dialog, "cNext");
    auto* any2 = Child<ui::lvButtons_H>(dialog, "Any2");
    EXPECT_EQ(any2->Caption(), "Press to Start Processing");
    EXPECT_FALSE(next->isVisible());

    // Muxman is not installed: its box unticks itself.
    Child<QCheckBox>(dialog, "Check4")->click();
    EXPECT_FALSE(Child<QCheckBox>(dialog, "Check4")->isChecked());

    // No demuxer here: the window is gone, the start refused with the message.
    Press(dialog, "Any2");
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(dialog.LastStart());
    EXPECT_EQ(dialog.LastStart()->end, ui::WizardStartEnd::DemuxerRefused);
    EXPECT_EQ(encoderSettingsShown, 1);

    // Opened again: page 1, the boxes unticked, the encoder page passable at once.
    Child<QCheckBox>(dialog, "Check2")->click();
    dialog.Open();
    EXPECT_FALSE(Child<QCheckBox>(dialog, "Check2")->isChecked());
    EXPECT_FALSE(Child<QRadioButton>(dialog, "Option3")->isChecked());
    EXPECT_EQ(dialog.Flow().Step(), ui::WizardStep::Drive);
    for (int i = 0; i < 4; ++i) {
        Press(dialog, "cNext");
    }
    EXPECT_TRUE(next->isEnabled());
}

}  // namespace
}  // namespace velundra::testing
