// The options window offscreen: a load from saved options shows them, the user's changes
// reach the options when the window closes, and a job locks the window.
#include "ui/dialogs/options/options_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QComboBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

#include "job/job_services.h"
#include "job/pipeline_state.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/main/window_hooks.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

class OptionsDialogTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    // Loads each of the seven pages from the options as they stand, so a test sets Options()
    // before calling it.
    void LoadAll() {
        for (const char* page : {"AC3Correction", "Custom", "Default", "Encoder", "GOP", "Matrix", "Quality"}) {
            dialog.LoadPage(page);
        }
    }
    template <class T>
    T* Child(const char* page, const char* name) {
        T* child = dialog.PageWidget(page)->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << page << " " << name;
        return child;
    }
    std::string Text(const char* page, const char* list) {
        return Child<QComboBox>(page, list)->currentText().toStdString();
    }
    // The user picks an item of a list.
    void Choose(const char* page, const char* list, const QString& item) {
        QComboBox* box = Child<QComboBox>(page, list);
        const int index = box->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so the
        // signal is raised by hand as the dialog would receive it.
        emit box->activated(index);
    }
    std::string CurrentTab() {
        // The current tab's object name is the page name, as "GOP" or "Custom".
        return dialog.findChild<QTabWidget*>()->currentWidget()->objectName().toStdString();
    }

    // Members are built in declaration order, so the application exists before the dialog's
    // widgets are made.
    QApplication& app{TestApplication()};  // before the window
    ui::OptionsDialog dialog;
};

TEST_F(OptionsDialogTest, SavedOptionsShowAndTheUsersChangesAreStoredAtTheClose) {
    Saved("Save_Settings", 2);
    Settings_Properties& o = Options();
    // List index 40 is the item "2500", which the Encoder list shows after the load.
    o.CCE_Average_Bitrate_Index = 40;  // 2500
    o.CCE_Method = 1;
    o.Compliant = 1;
    // Index 4 shows "5", and the load also writes o.N as 5.
    o.N_Index = 4;
    o.AutoGopSize = 0;
    o.Close_Gops = 1;
    o.CCE_Matrix = 3;
    o.Audio_AC3_Encode_Threshold_Index = 24;
    o.Vertical = 1;
    o.Default_Language_Index = 0;
    o.WorkingSet = 1;
    o.WorkingText = "work";
    LoadAll();
    EXPECT_EQ(Text("Encoder", "Combo5"), "2500");
    EXPECT_TRUE(Child<QRadioButton>("Encoder", "Option2")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>("Encoder", "Check1")->isChecked());
    EXPECT_EQ(Text("GOP", "Combo2"), "5");
    EXPECT_EQ(o.N, 5);
    EXPECT_FALSE(Child<QCheckBox>("GOP", "Check3")->isChecked());
    EXPECT_TRUE(Child<QCheckBox>("GOP", "Check2")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>("Matrix", "Option4")->isChecked());
    EXPECT_EQ(Text("AC3Correction", "Combo1"), "250");
    EXPECT_TRUE(Child<QComboBox>("Custom", "Combo2")->isEnabled());
    EXPECT_FALSE(Child<QComboBox>("Custom", "Combo1")->isEnabled());
    EXPECT_EQ(Text("Default", "Combo2"), "ALL");
    EXPECT_EQ(Child<QLineEdit>("Default", "WorkingText")->text().toStdString(), "work");
    EXPECT_TRUE(Child<QLineEdit>("Default", "WorkingText")->isEnabled());

    dialog.ShowPage("Encoder");
    // These three list picks stay on their pages until the close; the option button below is the
    // one change stored as it is clicked.
    Choose("Encoder", "Combo5", "9300");
    Choose("GOP", "Combo1", "2");
    Choose("AC3Correction", "Combo1", "100");
    Child<QRadioButton>("Encoder", "Option4")->click();
    EXPECT_EQ(o.CCE_Method, 3) << "an option button writes at once";
    EXPECT_EQ(o.CCE_Average_Bitrate, 2500) << "a list waits for the close";
    EXPECT_EQ(o.M_Index, 0);
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    // At the close "9300" is stored as index 176, the GOP pick "2" as M_Index 1 with m set to 2,
    // and "100" as index 9.
    EXPECT_EQ(o.CCE_Average_Bitrate_Index, 176);
    EXPECT_EQ(o.CCE_Average_Bitrate, 9300);
    EXPECT_EQ(o.M_Index, 1);
    EXPECT_EQ(o.m, 2);
    EXPECT_EQ(o.Audio_AC3_Encode_Threshold_Index, 9);
    EXPECT_EQ(o.Audio_AC3_Encode_Threshold, 100);
    EXPECT_TRUE(dialog.Page("GOP")->ClosedOnce());

    // Shown again, the window has what the user left; the load does not run again.
    dialog.ShowPage("AC3Correction");
    // The second ShowPage brings the named page to the front without a new load, so the lists
    // still hold the user's picks.
    EXPECT_EQ(CurrentTab(), "AC3Correction");
    EXPECT_EQ(Text("Encoder", "Combo5"), "9300");
    EXPECT_EQ(Text("GOP", "Combo1"), "2");
    dialog.close();
}

TEST_F(OptionsDialogTest, ButtonsOpenTheirPagesOnAnyMouseButton) {
    LoadAll();
    dialog.ShowPage("Encoder");
    // A right-button press opens the GOP page just as the left button opens the quality page
    // below.
    QTest::mousePress(Child<ui::lvButtons_H>("Encoder", "lvButtons_H1"), Qt::RightButton);
    EXPECT_EQ(CurrentTab(), "GOP");
    QTest::mousePress(Child<ui::lvButtons_H>("Encoder", "lvButtons_H2"), Qt::LeftButton);
    EXPECT_EQ(CurrentTab(), "Quality");
    // The custom values are out of reach until the switch is on with "Custom Settings".
    auto* detailed = Child<ui::lvButtons_H>("Quality", "Detailed_Settings");
    EXPECT_FALSE(detailed->isEnabled());
    // Both the toggle and the "Custom Settings" option come before the check; only then is
    // Detailed_Settings enabled.
    QTest::mousePress(Child<ui::lvButtons_H>("Quality", "lvButtons_H3"), Qt::LeftButton);
    Child<QRadioButton>("Quality", "Option4")->click();
    EXPECT_TRUE(detailed->isEnabled());
    QTest::mousePress(detailed, Qt::LeftButton);
    EXPECT_EQ(CurrentTab(), "Custom");
    dialog.close();
}

TEST_F(OptionsDialogTest, AJobLocksTheWindowAndTheProgramsEndStoresNothing) {
    // Registering lets ShowDialog and SetDialogsEnabled reach this dialog.
    ui::RegisterOptionDialogs(dialog);
    LoadAll();
    ui::ShowDialog(ui::Dialog::Default, false);
    ASSERT_TRUE(dialog.isVisible());
    ui::SetDialogsEnabled(false);
    EXPECT_FALSE(dialog.isEnabled());
    // A disabled window makes its children report disabled as well, so the Default page's list
    // cannot be used.
    EXPECT_FALSE(Child<QComboBox>("Default", "Combo1")->isEnabled());
    ui::SetDialogsEnabled(true);
    EXPECT_TRUE(dialog.isEnabled());

    Choose("Default", "Combo1", "500");
    // With ShutdownFlag set the close stores nothing: the "500" pick is lost, the threshold index
    // stays 10 and the page does not count as closed.
    ShutdownFlag = true;
    dialog.close();
    ShutdownFlag = false;
    EXPECT_EQ(Options().Default_Threshold_index, 10);
    EXPECT_FALSE(dialog.Page("Default")->ClosedOnce());
    // Each registration is cleared so none points at this fixture's dialog once it is destroyed.
    for (ui::Dialog d : {ui::Dialog::AC3Correction, ui::Dialog::Custom, ui::Dialog::Default,
                         ui::Dialog::Encoder, ui::Dialog::GOP, ui::Dialog::Matrix, ui::Dialog::Quality}) {
        ui::RegisterDialog(d, {});
    }
}

}  // namespace
}  // namespace velundra::testing
