// The preview window offscreen: its load from the options, its switches, and a whole
// showing from the VOB-stripping step, with a scripted user, through to what the job finds
// in its working folder afterwards and what a second showing offers.
#include "ui/preview/preview_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "core/job_state.h"
#include "job/vob_stripping.h"
#include "pipeline/video/make_ecl.h"
#include "support/qt_application.h"
#include "ui/controls/button_control.h"
#include "ui/preview/preview_model.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

class PreviewWindowTest : public testing::PreviewJobTest {
protected:
    void SetUp() override {
        PreviewJobTest::SetUp();
        // The Qt application must exist before any window is built in a test.
        testing::TestApplication();
        Options().PreviewVOBS = 1;
        Options().ECL_Assets = 0;
        Options().CCE_Method = 2;
        velundra::Run().ProductName = "CCE SP";
    }

    // The video manager: 1 a video menu, 2 a still menu. Title set 1: 1 a video menu, 2 a
    // still menu of two cells (not strippable by hand). Each with its demuxed and control
    // files as the encoding preparation leaves them.
    void MakeJob() {
        // Title set 1 is the VIDEO_TS folder and title set 2 is VTS_01; the tree shows them under
        // the VIDEO_TS and VTS_001 keys.
        for (std::int64_t t : {1, 2}) {
            TitleSet(t).Video().Add()->Display_Mode = "4 : 3";
            VOB_ID_Properties& video = Vob(t, "Video", 1);
            video.CCE_Encoded = true;
            video.Fps = 25;
            video.Frames = 250;
            video.cFileSize = Currency::FromInteger(500'000);
            video.CELL_ID().Item(1).Fps = 25;
            // The demuxed files get distinct sizes (1001, 2001, 2002) so that the stripping test
            // can tell by size which file was copied to NEW_M2V.
            File(t, "DEMUXED/001.M2V", 1001);
            VOB_ID_Properties& still = Vob(t, "StillMenu", t == 1 ? 1 : 2);
            still.cFileSize = Currency::FromInteger(20'000);
            for (CELL_ID_Properties& cell : still.CELL_ID()) {
                cell.Fps = 25;
                cell.CCE_Encoded = true;
            }
            // Both cell files are written for each title set, though title set 1's still has only
            // one cell, so only title set 2 uses the second file.
            File(t, "DEMUXED_CELLID/002_001.M2V", 2001);
            File(t, "DEMUXED_CELLID/002_002.M2V", 2002);
            CurrentTitleSetIndex = static_cast<std::int16_t>(t);
            std::string base = (fs::path(TitleSet(t).OutputDir) / "FRAMESERVING" / "001").string();
            // Together with the still cells this makes five control lists, one per video menu and
            // one per cell (1 + 1 and 1 + 2). The stripping test expects them as CCE1.ecl to
            // CCE5.ecl, with the VIDEO_TS ones as CCE1 and CCE2.
            MakeECL(base, 1, false, false, 0);
            for (std::int16_t c = 1; c <= still.CELL_ID().Count(); ++c) {
                base = (fs::path(TitleSet(t).OutputDir) / "FRAMESERVING" /
                        ("002_00" + std::to_string(c))).string();
                MakeECL(base, 2, true, false, c);
            }
        }
    }

    static lvButtons_H* Button(PreviewWindow& window, const char* name) {
        return window.findChild<lvButtons_H*>(name);
    }
    static QString Box(PreviewWindow& window, const char* name) {
        return window.findChild<QLineEdit*>(name)->text();
    }
    static void Press(PreviewWindow& window, const char* name) {
        emit Button(window, name)->MouseDown(1, 0, 1, 1);
    }
    // The user clicks a node's check box: the tree's check event, then its click event.
    static void ClickCheckBox(PreviewWindow& window, const char* key) {
        QTreeWidgetItem* item = window.Item(key);
        ASSERT_NE(item, nullptr) << key;
        auto* tree = window.findChild<QTreeWidget*>("PreviewTree");
        tree->setCurrentItem(item);
        // The check state is flipped before the click event is emitted, as a real click on the box
        // does, so the handler sees the new state.
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        emit tree->itemClicked(item, 0);
    }
};

TEST_F(PreviewWindowTest, LoadTakesItsStateFromTheOptions) {
    MakeJob();
    struct Case {
        std::int16_t bitrate, conversion, pixel, showLinks;
        const char* selected;
        std::int16_t threshold;
    };
    // The pixel option maps to a threshold of 5 + 5 × option (2 gives 15, 4 gives 25, 0 gives 5).
    // A bitrate of 12000 lies outside the list and selects its first entry, 500.
    for (const Case& c : {Case{600, 0, 2, 0, "600", 15}, Case{9349, 1, 4, 1, "9349", 25},
                          Case{12000, 0, 0, 1, "500", 5}}) {
        SCOPED_TRACE(c.selected);
        Options().CCE_Average_Bitrate = c.bitrate;
        Options().Conversion = c.conversion;
        Options().PixelThreshold = c.pixel;
        Options().ShowLinks = c.showLinks;
        PreviewWindow window;
        EXPECT_EQ(window.findChild<QComboBox*>("Combo1")->currentText(), c.selected);
        // There are 8850 entries, one per kbit/s from 500 to 9349.
        EXPECT_EQ(window.findChild<QComboBox*>("Combo1")->count(), 8850);
        EXPECT_EQ(window.PixelThresholdValue(), c.threshold);
        int checkedItems = 0;
        // Exactly one of the five pixel menu actions is checked, whatever the option.
        for (int i = 0; i < 5; ++i) {
            checkedItems += window.findChild<QAction*>(QString("Pixel%1").arg(i))->isChecked();
        }
        EXPECT_EQ(checkedItems, 1);
        EXPECT_EQ(Button(window, "LinkUP")->isEnabled(), c.showLinks == 1);
        lvButtons_H* changed = Button(window, "Changed");
        // Under conversion the Changed button is disabled and relabelled, and even a press emitted
        // directly leaves KeepOriginalAssets false.
        EXPECT_EQ(changed->isEnabled(), c.conversion == 0);
        EXPECT_EQ(changed->Caption(), c.conversion == 1
                                          ? QString("Unavailable in Conversion")
                                          : QString("I've changed my mind. Keep Original Assets"));
        Press(window, "Changed");
        EXPECT_EQ(window.KeepOriginalAssets(), c.conversion == 0);
        // The size boxes are filled at load, before any node is clicked.
        EXPECT_FALSE(Box(window, "TotalMB").isEmpty());
    }
}

TEST_F(PreviewWindowTest, TheCommandSwitchReturnsToItsFirstState) {
    MakeJob();
    Options().ShowCommands = 0;
    PreviewWindow window;
    Press(window, "DisplayCommand");
    EXPECT_TRUE(window.ShowCommandsOn());
    // Each press writes the switch back to the options, so two presses restore the starting value.
    EXPECT_EQ(Options().ShowCommands, 1);
    Press(window, "DisplayCommand");
    EXPECT_FALSE(window.ShowCommandsOn());
    EXPECT_EQ(Options().ShowCommands, 0);
}

TEST_F(PreviewWindowTest, ClickingAnAssetShowsItsSizesAtTheChosenBitrate) {
    MakeJob();
    Options().CCE_Average_Bitrate = 4000;
    PreviewWindow window;
    auto* tree = window.findChild<QTreeWidget*>("PreviewTree");
    auto* bitrates = window.findChild<QComboBox*>("Combo1");
    const auto click = [&](const char* key) {
        tree->setCurrentItem(window.Item(key));
        emit tree->itemClicked(window.Item(key), 0);
    };
    click("VTS_001:1");  // 250 frames at 25 a second: 10 seconds
    EXPECT_EQ(Box(window, "OriginalVideo"), "500000");
    // The new size is 10 s × 4000 kbit/s / 8 = 5,000,000 bytes; choosing entry 7500 (8000 kbit/s)
    // doubles it.
    EXPECT_EQ(Box(window, "NewVideo"), "5000000");
    // The list index is the rate minus 500.
    bitrates->setCurrentIndex(8000 - 500);
    emit bitrates->activated(8000 - 500);
    EXPECT_EQ(Box(window, "NewVideo"), "10000000");
    click("VIDEO_TS:2CELL");
    // The asset played is marked, and only that one.
    EXPECT_TRUE(window.Item("VIDEO_TS:2CELL")->font(0).bold());
    EXPECT_EQ(window.Item("VIDEO_TS:2CELL")->foreground(0).color(), QColor(255, 0, 0));
    EXPECT_FALSE(window.Item("VTS_001:1")->font(0).bold());
    EXPECT_EQ(window.Item("VTS_001:1")->foreground(0).color(), QColor(Qt::black));
    EXPECT_EQ(Box(window, "OriginalVideo"), "20000");
    // A still has no re-encoded size to show.
    EXPECT_EQ(Box(window, "NewVideo"), "");
    const QString total = Box(window, "TotalText");
    bitrates->setCurrentIndex(500 - 500);
    emit bitrates->activated(0);
    EXPECT_EQ(Box(window, "OriginalVideo"), "20000");  // a still: only the totals change
    EXPECT_NE(Box(window, "TotalText"), total);
}

TEST_F(PreviewWindowTest, AShowingFromTheStrippingStepWritesTheChoicesBack) {
    MakeJob();
    Options().CCE_Average_Bitrate = 6000;
    QString stripped;
    bool deferredApplied = false;
    // RunVobStripping calls this hook where it shows the preview, so the lambda plays the user and
    // its checks run inside the step.
    view.onPreview = [&] {
        PreviewWindow window;
        window.show();
        // The scripted user waits, within a bound, until the window reports its deferred checks
        // applied before it touches the tree.
        QTRY_VERIFY_WITH_TIMEOUT(window.DeferredChecksApplied(), 10000);
        deferredApplied = true;
        const QString before = Box(window, "AudioText") + Box(window, "TotalText");
        const QString totalBefore = Box(window, "TotalText");
        ClickCheckBox(window, "VIDEO_TS:1");
        ClickCheckBox(window, "VIDEO_TS:2CELL");
        ClickCheckBox(window, "VTS_001:2NO");  // refused: a still of two cells
        EXPECT_EQ(window.Item("VTS_001:2NO")->checkState(0), Qt::Unchecked);
        // Marking assets for stripping changes the totals at once.
        EXPECT_NE(Box(window, "TotalText"), totalBefore);
        // A marked node's text changes to say it is being stripped; the test reads that text back
        // after the step.
        stripped = window.Item("VIDEO_TS:1")->text(0);
        auto* bitrates = window.findChild<QComboBox*>("Combo1");
        // Entry 4000 is 4500 kbit/s, the rate the remaining control lists must carry.
        bitrates->setCurrentIndex(4500 - 500);
        emit bitrates->activated(4500 - 500);
        // Keep Original Assets is pressed first, then Finish, which hides the window and returns
        // control to the stripping step.
        Press(window, "Changed");
        Press(window, "Finish");
        EXPECT_FALSE(window.isVisible());
    };
    RunVobStripping();
    ASSERT_EQ(view.previewShown, 1);
    EXPECT_TRUE(deferredApplied);
    EXPECT_EQ(stripped, "VOBID=001=Stripping Asset");

    // The model and the strip list.
    EXPECT_TRUE(DiscVTS().Item(1).Vob_Id().Item(1).Dummy);
    EXPECT_TRUE(DiscVTS().Item(1).Vob_Id().Item(2).Dummy);
    EXPECT_TRUE(DiscVTS().Item(1).ForcedStrip);
    EXPECT_FALSE(DiscVTS().Item(2).Vob_Id().Item(1).Dummy);
    EXPECT_FALSE(DiscVTS().Item(2).ForcedStrip);
    EXPECT_EQ(ReadFile(root / "DummyVobs.txt"), "VTS=1,VOB=1\r\nVTS=1,VOB=2\r\n");
    // The control lists: one a list, the stripped ones gone, the others at the new bitrate,
    // every list kept as it was under its backup name.
    const fs::path ecls = root / "ECLs";
    // CCE1 and CCE2 belong to the stripped VIDEO_TS assets; the other three are rewritten at 4500
    // kbit/s with no #VTS line.
    EXPECT_FALSE(fs::exists(ecls / "CCE1.ecl"));
    EXPECT_FALSE(fs::exists(ecls / "CCE2.ecl"));
    for (const char* name : {"CCE3.ecl", "CCE4.ecl", "CCE5.ecl"}) {
        SCOPED_TRACE(name);
        const std::string text = ReadFile(ecls / name);
        EXPECT_NE(text.find("vbr_brate_avg=4500\r\n"), std::string::npos);
        EXPECT_EQ(text.find("#VTS"), std::string::npos);
    }
    // A backup of each of the five lists as it was before the step, each still holding #000.
    for (int n = 1; n <= 5; ++n) {
        EXPECT_NE(ReadFile(ecls / ("OriginalCCE" + std::to_string(n) + ".ecl")).find("#000"),
                  std::string::npos);
    }
    EXPECT_NE(MainLogText().find("Correcting ECL Files"), std::string::npos);
    // The kept assets' source streams, and no re-encoding for this job.
    EXPECT_TRUE(velundra::Run().TemporaryOriginal);
    const fs::path vmg = fs::path(TitleSet(1).OutputDir) / "NEW_M2V";
    const fs::path vts = fs::path(TitleSet(2).OutputDir) / "NEW_M2V";
    EXPECT_FALSE(fs::exists(vmg / "001.m2v"));
    EXPECT_FALSE(fs::exists(vmg / "002_001.M2V"));
    EXPECT_EQ(fs::file_size(vts / "001.m2v"), 1001u);
    EXPECT_EQ(fs::file_size(vts / "002_001.M2V"), 2001u);  // a still menu: its first cell
    EXPECT_FALSE(fs::exists(vts / "002_002.M2V"));

    // A second showing for the same job offers the earlier selection and restores it.
    for (VTS_Properties& set : DiscVTS()) {
        set.ForcedStrip = false;
        for (VOB_ID_Properties& vob : set.Vob_Id()) {
            vob.Dummy = false;
            vob.ForcedStrip = false;
        }
    }
    // Yes answers the question whether to dummy the files as in the previous pass.
    view.answers = {platform::MessageAnswer::Yes};
    std::vector<Qt::CheckState> marks;
    view.onPreview = [&] {
        PreviewWindow window;
        // The check marks are read right after construction, before any user action.
        for (const char* key : {"VIDEO_TS:1", "VIDEO_TS:2CELL", "VTS_001:1"}) {
            marks.push_back(window.Item(key)->checkState(0));
        }
        window.close();
    };
    RunVobStripping();
    EXPECT_EQ(view.MessageTexts().back(), "Automatically dummy files to match previous pass?");
    EXPECT_EQ(marks, (std::vector<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Unchecked}));
    // The model is marked again, and the strip list is rewritten unchanged.
    EXPECT_TRUE(DiscVTS().Item(1).Vob_Id().Item(1).Dummy);
    EXPECT_EQ(ReadFile(root / "DummyVobs.txt"), "VTS=1,VOB=1\r\nVTS=1,VOB=2\r\n");
}

}  // namespace
}  // namespace velundra::ui
