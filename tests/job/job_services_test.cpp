/*
 * Tests for the job services: ProgramUse switching the window between running and idle, AbortRun,
 * StopProcess, TerminateProgram, and the demuxer's eject-tray setting. Each test runs on the
 * pipeline fixture, whose view records texts, enabled controls, messages, errors and event pumps,
 * so effects are checked without a real window. The StopProcess tests copy a sleeper program under
 * each tool's file name and wait until the pid file named by STANDIN_PIDS grows before acting.
 */
#include "job/job_services.h"

#include <chrono>

#include "core/registry.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/process_runner.h"
#include "platform/top_windows.h"
#include "support/processes.h"
#include "support/x_display.h"

namespace velundra {
namespace {

using namespace std::chrono_literals;
using platform::ViewControl;
using testing::PipelineTest;

using JobServicesTest = PipelineTest;

// ProgramUse(true) shows "Stop" and disables the listed controls, and it leaves JobRunning and the
// show state as they were; ProgramUse(false) shows "GoodBye", clears JobRunning and enables the
// same controls again.
TEST_F(JobServicesTest, ProgramUseSwitchesTheWindowBetweenRunningAndIdle) {
    JobRunning = true;
    ProgramUse(true);
    EXPECT_EQ(view.Text(platform::ViewText::Finished), "Stop");
    EXPECT_TRUE(JobRunning);  // the driver sets it; the running switch leaves it alone
    EXPECT_TRUE(view.showChanges.empty());
    // The test compares the exact order in which the controls are switched, not just which
    // controls they are.
    const std::vector<ViewControl> order = {
        ViewControl::OutputPath,   ViewControl::Go,           ViewControl::ReLoad,
        ViewControl::SourceDrive,  ViewControl::SourceTree,   ViewControl::WizardMenu,
        ViewControl::EncoderMenu,  ViewControl::AuthorMenu,   ViewControl::AudioMenu,
        ViewControl::AvisynthMenu, ViewControl::SettingsMenu, ViewControl::HelpMenu,
        ViewControl::RecoveryMenu, ViewControl::AdvancedMenu, ViewControl::Option1,
        ViewControl::Option2,      ViewControl::ToolButtons,  ViewControl::SubsMenu,
        ViewControl::GuiLanguage, ViewControl::OptionDialogs};
    EXPECT_EQ(view.enableOrder, order);
    for (ViewControl c : order) {
        EXPECT_FALSE(view.Enabled(c));
    }

    // The window is minimised first so the check can see ProgramUse(false) bring it back to
    // Normal.
    view.windowShow = platform::WindowShow::Minimised;
    ProgramUse(false);
    EXPECT_EQ(view.Text(platform::ViewText::Finished), "GoodBye");
    EXPECT_FALSE(JobRunning);
    EXPECT_EQ(view.windowShow, platform::WindowShow::Normal);
    for (ViewControl c : order) {
        EXPECT_TRUE(view.Enabled(c));
    }
}

// With AlternateGUI set, the Finished caption comes from FinishedCaption: the first entry while
// running, the second when idle.
TEST_F(JobServicesTest, ProgramUseTakesTheLanguageFilesCaptions) {
    velundra::Run().AlternateGUI = true;
    StatusTexts.FinishedCaption = {"Arreter", "Au revoir"};
    ProgramUse(true);
    EXPECT_EQ(view.Text(platform::ViewText::Finished), "Arreter");
    ProgramUse(false);
    EXPECT_EQ(view.Text(platform::ViewText::Finished), "Au revoir");
}

// The message is shown with no title and no icon, DiscVTS is emptied, and the run ends with
// CloseWhenDone set and JobRunning cleared.
TEST_F(JobServicesTest, AbortRunTellsTheUserReleasesTheModelAndAsksToClose) {
    struct Case {
        bool languageFile, encoding;
        std::string text;
    };
    // Without the language file the encoding flag picks one of two English texts; with it, message
    // 7 replaces both of them.
    for (const Case& c : {Case{false, false, "SOMETHING WENT WRONG - ABORTING"},
                          Case{false, true, "SOMETHING WENT WRONG WITH CCE ENCODING - ABORTING"},
                          Case{true, false, "Echec"}, Case{true, true, "Echec"}}) {
        SCOPED_TRACE(c.text);
        velundra::Run().AlternateGUI = c.languageFile;
        LanguageMessages[7] = "Echec";
        view.messages.clear();
        CloseWhenDone = false;
        JobRunning = true;
        // DiscVTS gets one entry so that its release shows as the count dropping to zero.
        DiscVTS().Add(0, "", "", "");
        AbortRun(c.encoding);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].request.text, c.text);
        EXPECT_EQ(view.messages[0].request.title, "");
        EXPECT_EQ(view.messages[0].request.icon, platform::MessageIcon::None);
        EXPECT_EQ(DiscVTS().Count(), 0);
        EXPECT_TRUE(CloseWhenDone);
        EXPECT_FALSE(JobRunning);
    }
}

// The tools' windows are asked to close by their titles, and the programs the job started
// that show them are ended; the demuxer stays.
class StopProcessTest : public JobServicesTest {
protected:
    void SetUp() override {
        JobServicesTest::SetUp();
        std::filesystem::create_directories(tools);
    }
    // The sleeper is copied under the tool's name so StopProcess finds it by that name. The 10s
    // wait for a new pid line makes sure the program is running before the test stops it.
    std::unique_ptr<platform::Process> Start(const std::string& name) {
        std::filesystem::copy_file(testing::Standin("sleeper.exe"), tools / name);
        const std::size_t before = testing::ReadPids(pids).size();
        auto p = platform::StartProgram({(tools / name).string()});
        EXPECT_TRUE(
            testing::WaitUntil([&] { return testing::ReadPids(pids).size() > before; }, 10s));
        return p;
    }

    std::filesystem::path tools{dir / "tools dir"};
    std::filesystem::path pids{dir / "pids.txt"};
    // For the whole test, the launcher variable is empty and the sleeper's pids go to pids.txt.
    testing::ScopedEnv launcher{"VELUNDRA_LAUNCHER", ""};
    testing::ScopedEnv pidFile{"STANDIN_PIDS", (dir / "pids.txt").string()};
};

// The demuxer gets only a 50ms wait, which must time out because it is still running. StopProcess
// writes exactly one line to the main log.
TEST_F(StopProcessTest, EndsTheRipperIndexerAndEncoderButNotTheDemuxer) {
    auto ripper = Start("vsrip.exe");
    auto indexer = Start("dvd2avidg.exe");
    auto encoder = Start("EclCCE.exe");
    auto demuxer = Start("DVDDecrypter.exe");
    StopProcess();
    for (auto* p : {ripper.get(), indexer.get(), encoder.get()}) {
        EXPECT_EQ(p->Wait(10s), platform::WaitOutcome::Ended);
    }
    EXPECT_EQ(demuxer->Wait(50ms), platform::WaitOutcome::TimedOut);
    EXPECT_EQ(Lines(MainLogText()), (std::vector<std::string>{"StopProcess"}));
}

TEST_F(StopProcessTest, AsksTheToolsWindowsToCloseByTheirTitles) {
    testing::XDisplay display;
    // This test needs an X server, here Xvfb, for the window titles.
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    std::vector<std::unique_ptr<testing::OutsideProcess>> asked;
    for (const char* title : {"VobSub Ripper Wizard", "DVD2AVI", "EclCCE"}) {
        asked.push_back(std::make_unique<testing::OutsideProcess>(
            std::vector<std::string>{testing::StandinWindow(), title}));
    }
    // The demuxer's window, and one whose title only begins like a tool's.
    testing::OutsideProcess demuxer({testing::StandinWindow(), "DVD Decrypter"});
    // Only an exact title match counts: "DVD2AVI 1.77.3" starts like a tool's title and must be
    // left running.
    testing::OutsideProcess other({testing::StandinWindow(), "DVD2AVI 1.77.3"});
    // The test waits for all five windows to be listed, so StopProcess cannot miss one that has
    // not appeared yet.
    ASSERT_TRUE(testing::WaitUntil([] { return platform::TopLevelWindows().size() >= 5; }));

    StopProcess();
    for (auto& window : asked) {
        ASSERT_TRUE(testing::WaitUntil([&] { return !testing::Running(window->pid()); }))
            << "the window was asked to close";
        // Each window exits with status 0, which shows it closed on request and was not killed.
        EXPECT_EQ(window->Wait(), 0);
    }
    EXPECT_TRUE(testing::Running(demuxer.pid()));
    EXPECT_TRUE(testing::Running(other.pid()));
}

TEST_F(StopProcessTest, IsSafeToReachAgainThroughTheEventPump) {
    auto encoder = Start("EclCCE.exe");
    // A second stop click handled while the first is still at work.
    int nested = 0;
    // The counter lets only the first event pump call StopProcess again; otherwise every nested
    // pump would call it once more.
    view.onEvents = [&] {
        if (nested++ == 0) {
            StopProcess();
        }
    };
    StopProcess();
    view.ProcessPendingEvents();
    StopProcess();
    EXPECT_EQ(encoder->Wait(10s), platform::WaitOutcome::Ended);
    StopProcess();
    EXPECT_TRUE(view.errors.empty());
    // The four lines match the four calls: the nested one, the two direct ones and the one after
    // the encoder ended. None of these calls reports an error.
    EXPECT_EQ(Lines(MainLogText()).size(), 4u);
}

using TerminateTest = JobServicesTest;

// One call sets ShutdownFlag, saves Save_Settings to the registry, empties AppSettings, RunState
// and DiscVTS, and closes help and unloads the windows once each.
TEST_F(TerminateTest, SavesReleasesAndUnloadsOnce) {
    Options().Default_Save_Settings = 1;
    DiscVTS().Add(0, "", "", "");
    TerminateProgram();
    EXPECT_TRUE(ShutdownFlag);
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, "Software\\Velundra\\settings", "Save_Settings"), 1);
    EXPECT_EQ(AppSettings.Count(), 0);
    EXPECT_EQ(RunState.Count(), 0);
    EXPECT_EQ(DiscVTS().Count(), 0);
    EXPECT_EQ(view.helpClosed, 1);
    EXPECT_EQ(view.windowsUnloaded, 1);
}

// A window's unload calls back into the end of the program, and a second close click can
// arrive through the event pump: the options are gone by then, and nothing may fail.
TEST_F(TerminateTest, ASecondCallFromAnUnloadingWindowOrLaterDoesNothing) {
    Options().Default_Save_Settings = 1;
    // The unload hook calls TerminateProgram while the first call is still running. Together with
    // the third, direct call, the counts staying at 1 show that later calls return early.
    view.onUnload = [] { TerminateProgram(); };
    TerminateProgram();
    TerminateProgram();
    EXPECT_TRUE(view.errors.empty());
    EXPECT_EQ(view.windowsUnloaded, 1);
    EXPECT_EQ(view.helpClosed, 1);
}

TEST_F(JobServicesTest, TheDemuxersEjectSettingIsOffForTheJobAndBackAfter) {
    // The demuxer reads its setting in the launcher's registry: the stand-in's file here.
    testing::ScopedEnv launcher("VELUNDRA_LAUNCHER", testing::Standin("launcher"));
    testing::ScopedEnv registry("STANDIN_REGISTRY", (dir / "wine_registry.txt").string());
    const char* key = "Software\\DVD Decrypter";
    const char* value = "DEVICE_EjectTrayRead";
    // Missing or 0: nothing changes, and nothing is restored.
    DisableEjectTray();
    RestoreEjectTray();
    EXPECT_FALSE(velundra::Run().ResetDVDDEC);
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, value), 0);

    // When the value is 1, DisableEjectTray writes 0 and sets ResetDVDDEC, and RestoreEjectTray
    // writes 1 back.
    ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, key, value, 1));
    DisableEjectTray();
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, value), 0);
    EXPECT_TRUE(velundra::Run().ResetDVDDEC);
    RestoreEjectTray();
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, value), 1);
    // The reminder stays for the rest of the program's run.
    ASSERT_TRUE(SaveDword(HKEY_CURRENT_USER, key, value, 0));
    RestoreEjectTray();
    EXPECT_EQ(getdword(HKEY_CURRENT_USER, key, value), 1);
    // The registry file holds a single line for the value, with the key, name, type and hex data
    // separated by tabs, so repeated writes replace the line and do not add new ones.
    EXPECT_EQ(testing::ReadLines(dir / "wine_registry.txt"),
              std::vector<std::string>{
                  "HKEY_CURRENT_USER\\Software\\DVD Decrypter\tDEVICE_EjectTrayRead\t"
                  "REG_DWORD\t0x00000001"});
}

}  // namespace
}  // namespace velundra
