// The manual entry window offscreen, with a scripted open-file dialog.
#include "locator/windows/manual_entry_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <deque>

#include "locator/version_sort.h"
#include "locator_fixture.h"
#include "support/qt_application.h"

namespace velundra::testing {
namespace {

using namespace velundra::locator;

// The dialog gets two callbacks. The open-file one records each request and returns the next
// queued FilePickAnswer, and the other collects messages. An answer must therefore be queued
// before every browse click, as Pick does.
class ManualEntryDialogTest : public ::testing::Test, public LocatorFixture {
protected:
    ManualEntryDialogTest()
        : dialog([this](const FilePickRequest& r) {
                     requests.push_back(r);
                     FilePickAnswer a = answers.front();
                     answers.pop_front();
                     return a;
                 },
                 [this](const std::string& m) { messages.push_back(m); }) {}

    // Box(i) reads the line edit ScenaristPath<i>; the steps and the save test show that rows 0, 1
    // and 2 belong to 2.6, 2.7 and 3.0.
    std::string Box(int i) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("ScenaristPath%1").arg(i))->text().toStdString();
    }
    void Pick(int row, const std::string& path, int filter = 0) {
        answers.push_back({path, filter});
        dialog.findChild<QPushButton*>(QStringLiteral("BrowseScen%1").arg(row))->click();
    }

    // app is declared before dialog, and members are built in declaration order, so the
    // application exists before the dialog is made.
    QApplication& app = TestApplication();
    std::deque<FilePickAnswer> answers;
    std::vector<FilePickRequest> requests;
    std::vector<std::string> messages;
    ManualEntryDialog dialog;
};

TEST_F(ManualEntryDialogTest, APickedFileLandsInTheBoxOfItsVersion) {
    const std::string v27 = Place("v2703", "S27/Scenarist.exe").string();
    const std::string words = Place("words", "W/Scenarist.exe").string();  // "Release 3.0 build 2.6"
    const std::string none = Place("noversion", "N/Scenarist.exe").string();
    struct Step {
        int row;
        std::string picked;
        int filledRow;  // -1: no box changes
        std::vector<std::string> messages;
    };
    // A file lands in the box of its own version whatever row was browsed, and a different row
    // adds kOtherVersionMessage. The words copy matches 2.6 first, so it fills row 0. A file with
    // no version changes no box and gives kNoVersionMessage, and an empty pick (cancel) changes
    // nothing and says nothing.
    const std::vector<Step> steps = {
        {0, v27, 1, {kOtherVersionMessage}},
        {0, words, 0, {}},
        {1, words, 2, {kOtherVersionMessage}},
        {2, none, -1, {kNoVersionMessage}},
        {2, "", -1, {}},  // cancelled
    };
    for (const Step& s : steps) {
        std::array<std::string, 3> before = {Box(0), Box(1), Box(2)};
        messages.clear();
        Pick(s.row, s.picked);
        for (int i = 0; i < 3; ++i) {
            if (i == s.filledRow) {
                EXPECT_EQ(Box(i), WindowsPathOf(s.picked)) << s.picked;
            } else {
                EXPECT_EQ(Box(i), before[static_cast<std::size_t>(i)]) << s.picked << " row " << i;
            }
        }
        EXPECT_EQ(messages, s.messages) << s.picked;
    }
    EXPECT_EQ(Box(1), "C:\\Program Files\\S27\\Scenarist.exe");
}

// The first request starts in drive C with no file and filter 0. The second starts at the file
// picked before, with the filter chosen then (1). The cancelled pick still counts as a request.
TEST_F(ManualEntryDialogTest, EachOpenFileDialogStartsWhereTheLastOneEnded) {
    const std::string v26 = Place("v2601", "S/Scenarist.exe").string();
    Pick(0, v26, 1);
    Pick(0, "");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].title, "Browse to your Scenarist Executable");
    EXPECT_EQ(requests[0].initialFolder, DriveC().string());
    EXPECT_TRUE(requests[0].initialFile.empty());
    EXPECT_EQ(requests[0].filter, 0);
    EXPECT_EQ(requests[1].initialFile, v26);
    EXPECT_EQ(requests[1].filter, 1);
}

// Save writes every box, blanks included, so the old 2.6 value becomes empty. Text is stored
// untrimmed, Active takes the version of the one filled box, and the dialog hides.
TEST_F(ManualEntryDialogTest, SaveWritesTheBoxesAsTheyStand) {
    savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "2.6", "C:\\old.exe");
    dialog.show();
    dialog.findChild<QLineEdit*>("ScenaristPath1")->setText("  typed by hand ");
    dialog.findChild<QPushButton*>("Save")->click();
    EXPECT_EQ(Value("2.6"), "");
    EXPECT_EQ(Value("2.7"), "  typed by hand ");
    EXPECT_EQ(Value("3.0"), "");
    EXPECT_EQ(Value("Active"), "2.7");
    EXPECT_FALSE(dialog.isVisible());
}

// Closing from the frame keeps the old 2.6 value and does not save the 3.0 path typed into its
// box.
TEST_F(ManualEntryDialogTest, ClosingFromTheFrameWritesNothing) {
    savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, "2.6", "C:\\old.exe");
    dialog.show();
    dialog.findChild<QLineEdit*>("ScenaristPath2")->setText("C:\\new.exe");
    dialog.close();
    EXPECT_EQ(Value("2.6"), "C:\\old.exe");
    EXPECT_EQ(Value("3.0"), "");
}

}  // namespace
}  // namespace velundra::testing
