// The main window's first activation: the main log shows that its start-up work began and
// came to its end, and an automated start names the disc after the drive it was given.
#include "ui/main/activation.h"

#include <gtest/gtest.h>

#include "core/drive_helpers.h"
#include "job/job_outcome.h"
#include "job/pipeline_state.h"
#include "platform/drives.h"
#include "reader/source_tree_inputs.h"
#include "support/iso_image.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

class ActivationTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
        fs::create_directories(mount);
        WriteIsoImage(dir / "disc.iso", "AUTO DISC");
        drives = {{mount.string(), (dir / "disc.iso").string(), "iso9660", platform::DriveType::Optical}};
        platform::SetDriveSource([this] { return drives; });
        view.texts[platform::ViewText::SettingsThreshold] = "0";
        view.texts[platform::ViewText::SettingsMenuLanguage] = "ALL";
        AutomationSourceDrive.clear();
    }
    void TearDown() override {
        platform::SetDriveSource(nullptr);
        AutomationSourceDrive.clear();
        VolumeLabel.clear();
        ChosenOutputPath.clear();
        WindowTest::TearDown();
    }

    fs::path mount{dir / "media" / "auto"};
    std::vector<platform::Drive> drives;
    ui::JobControl jobs{ui::JobStartHooks{}};
};

TEST_F(ActivationTest, TheLogShowsTheStartUpWorkBeginAndEnd) {
    struct Case {
        const char* name;
        std::string commandLine;
        std::string discName;  // what the window names the disc; "-" for untouched
    };
    const Case cases[] = {
        {"a plain start", "", "-"},
        // The drive list holds no such drive: the disc is named after the drive all the same.
        {"an automated start", "/DRIV=\"" + mount.string() + "/\"", "AUTO DISC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fs::remove(home() / "Velundra.LOG");
        view.texts[platform::ViewText::DiscName] = "-";
        std::string commandLine = c.commandLine;
        EXPECT_TRUE(ui::ActivateMainWindow(commandLine, jobs, [](const std::string&) {
            return std::optional<std::string>();
        }));
        const std::string log = MainLogText();
        const std::size_t began = log.find("Activating MainForm");
        const std::size_t ended = log.find("Mainform Activated");
        ASSERT_NE(began, std::string::npos) << log;
        ASSERT_NE(ended, std::string::npos) << log;
        EXPECT_LT(began, ended);
        EXPECT_EQ(view.Text(platform::ViewText::DiscName), c.discName);
        // A later activation does nothing, and writes no log line either.
        ui::ActivateMainWindow(commandLine, jobs, [](const std::string&) {
            return std::optional<std::string>();
        });
        EXPECT_EQ(MainLogText(), log);
        TearDown();
    }
}

// A switch that cannot be read ends the program at once, with or without a start asked for:
// nobody is there to read a box, and a front end waits for the end and its exit status.
TEST_F(ActivationTest, AMalformedSwitchEndsTheProgramNamingIt) {
    struct Case {
        const char* commandLine;
        const char* named;
    };
    const Case cases[] = {
        {"/DRIV=\"/media/auto\" /THRE=abc /STAR", "Automation switch not understood: /THRE=abc"},
        {"/PASS=70000", "Automation switch not understood: /PASS=70000"},
        {"/INIFILE /nowhere/auto.ini", "Automation file could not be read: /nowhere/auto.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine);
        SetUp();
        fs::remove(home() / "Velundra.LOG");
        // The user's logging switch is off: the log gets the switch all the same.
        Options().Default_Enable_Log = 0;
        LastJobOutcome = JobStatus::Completed;
        std::string commandLine = c.commandLine;
        EXPECT_FALSE(ui::ActivateMainWindow(commandLine, jobs, [](const std::string&) {
            return std::optional<std::string>();
        }));
        EXPECT_TRUE(ShutdownFlag);
        EXPECT_EQ(ProgramExitStatus(), 4);
        EXPECT_NE(MainLogText().find(c.named), std::string::npos) << MainLogText();
        EXPECT_TRUE(view.messages.empty());
        // Nothing of the automation was applied.
        EXPECT_TRUE(AutomationSourceDrive.empty());
        EXPECT_TRUE(ChosenOutputPath.empty());
        ShutdownFlag = false;
        LastJobOutcome = JobStatus::Completed;
        TearDown();
    }
}

}  // namespace
}  // namespace velundra::testing
