// A job on a test disc as a user takes it through the set-up wizard, stopped after the
// indexer's analysis of its title set, then resumed from the recovery window: the wizard's
// start runs the job's first stages through the run driver, the recovery window reads the
// job's own recovery log and the job ends from the stage after the chosen one, in the
// log's folder, with a disc that libdvdread reads. Every outside program is a stand-in.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <algorithm>

#include "core/drive_helpers.h"
#include "job/job_services.h"
#include "pipeline/driver/whole_job_support.h"
#include "platform/drives.h"
#include "support/iso_image.h"
#include "support/qt_application.h"
#include "support/scripted_file_picker.h"
#include "ui/controls/button_control.h"
#include "ui/dialogs/recovery/recovery_dialog.h"
#include "ui/dialogs/wizard/wizard_dialog.h"
#include "ui/main/menu_marks.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class WizardAndRecoveryDiscTest : public WholeJobTest {
protected:
    void TearDown() override {
        platform::SetDriveSource(nullptr);
        FirstFixedDrive.clear();
        VolumeLabel.clear();
        WholeJobTest::TearDown();
    }
    static void Press(QWidget& window, const char* name) {
        auto* button = window.findChild<ui::lvButtons_H*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    }
    // What the main window's stop button does once the user has confirmed.
    static void PressStop() {
        StopProcess();
        StopFlag = true;
        LoopAbortFlag = true;
        ChosenOutputPath.clear();
    }
    // The recovery log shows title set 1's indexer analysis done.
    static bool AnalysedTitleSet1(const fs::path& log) {
        std::vector<std::string> lines = ReadLines(log);
        for (std::string& line : lines) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
        }
        const auto block = std::find(lines.begin(), lines.end(), "VTS1");
        return std::find(block, lines.end(), "DVD2AVI") != lines.end();
    }

    ui::MenuMarks marks;
};

TEST_F(WizardAndRecoveryDiscTest, AJobStartedByTheWizardStoppedAndResumedEndsWithAWholeDisc) {
    const fs::path pe = fs::path(VELUNDRA_PE_FIXTURES) / "version3_5_1_0.exe";
    if (!fs::exists(pe)) {
        GTEST_SKIP() << "no PE fixtures";
    }
    // The disc in an optical drive labelled as a disc is; a fixed drive for the output.
    const fs::path drive = dir / "dvd drive";
    const fs::path source = CopyDisc("ntsc", drive);
    const fs::path fixed = dir / "fixed";
    fs::create_directories(fixed);
    WriteIsoImage(dir / "disc.iso", "NTSC Test Disc");
    const std::vector<platform::Drive> drives = {
        {fixed.string(), "/dev/fake", "ext4", platform::DriveType::Fixed},
        {drive.string(), (dir / "disc.iso").string(), "udf", platform::DriveType::Optical}};
    platform::SetDriveSource([drives] { return drives; });

    // The user's program: CCE, Scenarist, an image, DVD Decrypter reading the drive. The
    // start checks DVD Decrypter's version, so it is installed as a Windows program of a
    // version the start accepts, and the launcher runs its stand-in in its place.
    JobFile job = Job(source, "");
    job.decrypter = true;
    ConfigureJobOptions(job, install);
    const fs::path decrypter = install.parent_path() / "DVD Decrypter" / "DVDDecrypter.exe";
    fs::remove(decrypter);
    fs::copy_file(pe, decrypter);
    const fs::path wrapper = dir / "launcher.sh";
    std::ofstream(wrapper) << "#!/bin/sh\ncase \"$1\" in\n  */DVDDecrypter.exe) shift; set -- '"
                           << Standin("DVDDecrypter.exe") << "' \"$@\" ;;\nesac\nexec '"
                           << Standin("launcher") << "' \"$@\"\n";
    fs::permissions(wrapper, fs::perms::owner_all);
    ScopedEnv launcherWithDecrypter{"VELUNDRA_LAUNCHER", wrapper.string()};

    // The main window's load lists the drives; the settings dialog's lists as it loads them.
    view.texts[platform::ViewText::MainCaption] = "Velundra";
    view.texts[platform::ViewText::SettingsThreshold] = "100";
    view.texts[platform::ViewText::SettingsMenuLanguage] = "English";
    sListAllDrives(true, false);
    TestApplication();

    // Through the wizard: the drive and its default folder, English, 100 MB, CCE.
    ui::WizardDialog wizard(marks);
    wizard.Open();
    const fs::path work = fixed / "NTSC_Test_Disc";
    ASSERT_EQ(ChosenOutputPath, work.string());
    for (int page = 0; page < 4; ++page) {
        Press(wizard, "cNext");
    }
    wizard.findChild<QRadioButton*>(QStringLiteral("Option1"))->click();
    EXPECT_EQ(Options().UseCCE, 1);
    Press(wizard, "cNext");
    Press(wizard, "cNext");
    ASSERT_EQ(wizard.Flow().Step(), ui::WizardStep::Start);
    // The user keeps title set 1's menu only.
    for (const char* key : {"chk1", "chk3"}) {
        view.tree.SetChecked(key, false);
    }
    ASSERT_TRUE(view.tree.Checked("chk2"));

    bool stopped = false;
    view.onEvents = [&] {
        if (!stopped && AnalysedTitleSet1(work / "Velundra_Recovery.LOG")) {
            stopped = true;
            PressStop();
        }
    };
    Press(wizard, "Any2");
    view.onEvents = nullptr;
    EXPECT_FALSE(wizard.isVisible());
    ASSERT_TRUE(wizard.LastStart());
    ASSERT_EQ(wizard.LastStart()->end, ui::WizardStartEnd::Ran) << Story(work);
    ASSERT_TRUE(stopped) << Story(work);
    EXPECT_TRUE(wizard.LastStart()->outcome.stopped);
    EXPECT_FALSE(wizard.LastStart()->outcome.programEnds);
    EXPECT_EQ(DiscVTS().Count(), 0) << "a stopped job releases the model";
    EXPECT_FALSE(StopFlag);
    EXPECT_FALSE(JobRunning);
    EXPECT_FALSE(fs::exists(work / "FULLDVD"));

    // The recovery window reads the job's log; the user resumes after title set 1's
    // analysis.
    ScopedEnv starts{"STANDIN_LAUNCHED_ARGS", (dir / "resumed starts.txt").string()};
    ui::RecoveryDialog recovery(marks);
    ScriptedFilePicker picker((work / "Velundra_Recovery.LOG").string());
    recovery.Browse();
    auto* entries = recovery.findChild<QComboBox*>(QStringLiteral("Combo1"));
    const int chosen = entries->findText(QStringLiteral("VTS1 - DVD2AVI"));
    ASSERT_GE(chosen, 0);
    entries->setCurrentIndex(chosen);
    EXPECT_EQ(ChosenOutputPath, work.string());
    EXPECT_TRUE(view.tree.Checked("chk2"));
    for (const char* key : {"chk1", "chk3"}) {
        EXPECT_FALSE(view.tree.Checked(key)) << key;
    }
    EXPECT_FALSE(velundra::Run().Pgcdemux) << "the drive's demuxer again";
    recovery.Begin();

    ASSERT_TRUE(recovery.LastStart());
    ASSERT_EQ(recovery.LastStart()->start, ui::RecoveryStart::Ran);
    ASSERT_EQ(recovery.LastStart()->outcome.end, JobEnd::Completed) << Story(work);
    // The demux and the indexer's analysis were done before the stop; the rest runs.
    std::vector<std::string> resumed;
    for (const std::string& line : ReadLines(dir / "resumed starts.txt")) {
        resumed.push_back(fs::path(line.substr(0, line.find('\t'))).filename().string());
    }
    for (const char* done : {"DVDDecrypter.exe", "dvd2avirb.exe", "dvd2avidg.exe"}) {
        EXPECT_EQ(std::count(resumed.begin(), resumed.end(), done), 0) << done;
    }
    EXPECT_GT(std::count(resumed.begin(), resumed.end(), "EclCCE.exe"), 0);
    ExpectSectorsMatchSizes(work / "FULLDVD" / "VIDEO_TS");
    ExpectVobuChainsWhole(work / "FULLDVD" / "VIDEO_TS");
    const DiscRead read = ReadWithDvdread(work / "FULLDVD", dir / "dvdread.txt");
    EXPECT_TRUE(read.opened) << read.error;
    EXPECT_TRUE(fs::is_regular_file(work / "NTSC Test Disc.iso")) << "the image, named by the disc";
}

}  // namespace
}  // namespace velundra::testing
