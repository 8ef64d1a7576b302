#include "pipeline/authoring/hand_over.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/registry.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/process_runner.h"
#include "platform/top_windows.h"
#include "support/processes.h"
#include "support/x_display.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::ScopedEnv;
using testing::Standin;
using testing::WaitUntil;

// The outside programs are the argument-recording stand-in under their own names, started
// through the launcher stand-in; the front end is found through wine's registry.
class HandOverTest : public testing::PipelineTest {
protected:
    // The working folder's name holds a space, so the main log must quote it in the /DIR argument,
    // as the first test checks.
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(root);
        fs::create_directories(tools);
        WorkingDirectory = root.string();
    }

    // The stand-in's arguments once it has run: it is not waited for.
    std::vector<std::string> StartedWith(std::size_t count) const {
        // EXPECT rather than ASSERT, so after a timeout the lines read so far are still returned
        // and the caller's comparison reports them.
        EXPECT_TRUE(WaitUntil([&] { return testing::ReadLines(calls).size() >= count; }));
        return testing::ReadLines(calls);
    }

    void InstallFrontEnd() const {
        fs::create_symlink(Standin("echoargs.exe"), tools / "kolmuvaro2.exe");
        // The hand-over finds the front end through this registry value, which holds the tools
        // folder in ToolPath form.
        ASSERT_TRUE(savestring(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kolmuvaro", "InstallDirectory",
                               platform::ToolPath(tools.string())));
    }

    fs::path root{dir / "work folder"};
    fs::path tools{dir / "Program Files" / "Kolmuvaro"};
    fs::path calls{dir / "calls.txt"};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    ScopedEnv registry{"STANDIN_REGISTRY", (dir / "wine_registry.txt").string()};
    ScopedEnv callsEnv{"STANDIN_CALLS", (dir / "calls.txt").string()};
    ScopedEnv outEnv{"STANDIN_OUT", (dir / "args.txt").string()};
};

TEST_F(HandOverTest, TheFrontEndStartsOnTheWorkingFolder) {
    InstallFrontEnd();
    Options().Default_Kolmu = 1;
    view.SetText(platform::ViewText::SourceFolder, "E:\\VIDEO_TS");
    // With the close option at its default of 0, StartKolmu returns false, as in the case table of
    // TheClosingMessageFollowsTheOptions.
    EXPECT_FALSE(StartKolmu());
    // From "E:\VIDEO_TS" only the drive "E:" is passed, then /NOMENUFILES and /DIR with the
    // working folder.
    EXPECT_EQ(StartedWith(1), std::vector<std::string>{"kolmuvaro2.exe|/DRV|E:|/NOMENUFILES|/DIR|" +
                                                       platform::ToolPath(root.string())});
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Executing Kolmuvaro!"});
    EXPECT_NE(MainLogText().find("/NOMENUFILES /DIR \"" + platform::ToolPath(root.string()) + "\""),
              std::string::npos);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text, "Thankyou for using Velundra");
    EXPECT_EQ(view.messages[0].request.title, "Velundra");
    EXPECT_EQ(view.messages[0].request.icon, platform::MessageIcon::Information);
}

TEST_F(HandOverTest, TheFrontEndIsLookedForOnTheSourcesDrive) {
    InstallFrontEnd();
    Options().Default_Kolmu = 1;
    view.SetText(platform::ViewText::SourceFolder, (dir / "disc" / "VIDEO_TS").string());
    StartKolmu();
    // A folder of ours is on wine's drive Z:.
    EXPECT_NE(StartedWith(1).front().find("|/DRV|Z:|"), std::string::npos);
}

// The front end's own installer puts it on wine's C: drive, and its registry entry says so.
TEST_F(HandOverTest, AFrontEndOnAnotherWineDriveIsFound) {
    // A wine prefix whose dosdevices/c: link leads to drive_c, with the front end installed under
    // drive_c.
    const fs::path prefix = dir / "prefix";
    const fs::path driveC = dir / "drive_c";
    fs::create_directories(prefix / "dosdevices");
    fs::create_directories(driveC / "Program Files" / "Kolmuvaro");
    fs::create_directory_symlink(driveC, prefix / "dosdevices" / "c:");
    fs::create_symlink(Standin("echoargs.exe"),
                       driveC / "Program Files" / "Kolmuvaro" / "kolmuvaro2.exe");
    ScopedEnv winePrefix{"WINEPREFIX", prefix.string()};
    // The registry writes "PROGRAM FILES" in capitals while the folder is "Program Files", so the
    // front end is found only if that part of the path is matched without regard to case.
    ASSERT_TRUE(savestring(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kolmuvaro", "InstallDirectory",
                           "C:\\PROGRAM FILES\\Kolmuvaro"));
    Options().Default_Kolmu = 1;
    view.SetText(platform::ViewText::SourceFolder, "E:\\VIDEO_TS");
    StartKolmu();
    // rfind with position 0 tests only whether the line begins with this text.
    EXPECT_EQ(StartedWith(1).front().rfind("kolmuvaro2.exe|/DRV|E:|", 0), 0u);
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Executing Kolmuvaro!"});
}

// With no registry entry and no executable, the failure is logged and the usual single closing
// message still appears, while nothing is started, so calls.txt never comes into being.
TEST_F(HandOverTest, AMissingFrontEndIsToldAndTheJobEndsAsUsual) {
    Options().Default_Kolmu = 1;
    EXPECT_FALSE(StartKolmu());
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Kolmuvaro! not found"});
    EXPECT_NE(MainLogText().find("Kolmuvaro! not found"), std::string::npos);
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(calls));
}

TEST_F(HandOverTest, AJobOfTheFrontEndGoesBackToIt) {
    InstallFrontEnd();
    Options().Default_Kolmu = 1;
    // Reset right after the call so later code sees the default; when set, StartKolmu returns true
    // and writes only to the main log, with no message, no view log line and no program started.
    FrontEndStart = true;
    EXPECT_TRUE(StartKolmu());
    FrontEndStart = false;
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(view.logLines.empty());
    EXPECT_NE(MainLogText().find("KOLMU"), std::string::npos);
    EXPECT_FALSE(fs::exists(calls));
}

TEST_F(HandOverTest, TheClosingMessageFollowsTheOptions) {
    struct Case {
        std::int16_t close;
        std::int16_t minimise;
        bool translated;
        bool result;
        std::vector<std::string> messages;
    };
    // This entry is the thank-you text used when AlternateGUI is set, as the last case shows.
    LanguageMessages[6] = "Merci";
    for (const Case& c :
         {Case{0, 0, false, false, {"Thankyou for using Velundra"}}, Case{1, 0, false, true, {}},
          Case{1, 1, false, true, {}}, Case{0, 1, false, false, {"Thankyou for using Velundra"}},
          Case{0, 0, true, false, {"Merci"}}}) {
        SCOPED_TRACE(::testing::Message() << "close " << c.close << ", minimise " << c.minimise);
        view.messages.clear();
        // Reset to Hidden for each case, so a Normal afterwards can only come from StartKolmu.
        view.windowShow = platform::WindowShow::Hidden;
        Options().Default_Close_Velundra = c.close;
        Options().Default_Minimize_Velundra = c.minimise;
        velundra::Run().AlternateGUI = c.translated;
        EXPECT_EQ(StartKolmu(), c.result);
        EXPECT_EQ(view.MessageTexts(), c.messages);
        // The window leaves the notification area for the message.
        EXPECT_EQ(view.windowShow, c.minimise == 1 && c.close == 0 ? platform::WindowShow::Normal
                                                                   : platform::WindowShow::Hidden);
    }
}

class ReBuilderTest : public HandOverTest {
protected:
    void SetUp() override {
        HandOverTest::SetUp();
        fs::create_symlink(Standin("echoargs.exe"), tools / "DVDRebuilder.exe");
        fs::copy_file(Standin("DVDRebuilder.ini"), ini);
        Options().RebuilderPath = (tools / "DVDRebuilder.exe").string();
    }
    fs::path ini{tools / "DVDRebuilder.ini"};
    fs::path source{dir / "disc" / "VIDEO_TS"};
};

TEST_F(ReBuilderTest, TheSettingsPointAtTheRebuiltDiscAndReBuilderStarts) {
    StartReBuilder(source.string(), root.string());
    const std::string rebuilder = platform::ToolPath((root / "ReBuilder").string());
    // Both Source lines get the source folder, Working and Output point under the working folder's
    // ReBuilder folder, every path ends in a backslash, lines end in CRLF and the Encoder line is
    // kept.
    EXPECT_EQ(ReadFile(ini),
              "[Options]\r\n"
              "Source=" +
                  platform::ToolPath(source.string()) +
                  "\\\r\n"
                  "Working=" +
                  rebuilder +
                  "\\Temp\\\r\n"
                  "Output=" +
                  rebuilder +
                  "\\\r\n"
                  "Source=" +
                  platform::ToolPath(source.string()) +
                  "\\\r\n"
                  "Encoder=CCE\r\n");
    EXPECT_TRUE(fs::is_directory(root / "ReBuilder" / "Temp"));
    // Started bare, and left running.
    EXPECT_EQ(StartedWith(1), std::vector<std::string>{"DVDRebuilder.exe"});
    // The new file was written aside and renamed: nothing else is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(tools), fs::directory_iterator()), 2);
}

TEST_F(ReBuilderTest, ASettingsFileThatCannotBeReadIsLeftAsItWas) {
    fs::remove(ini);
    // A folder put in place of the settings file makes reading it fail, and the file inside it
    // must survive unchanged.
    fs::create_directory(ini);
    std::ofstream(ini / "inside") << "kept";
    StartReBuilder(source.string(), root.string());
    EXPECT_EQ(ReadFile(ini / "inside"), "kept");
    EXPECT_NE(MainLogText().find("could not be read - left as it was"), std::string::npos);
    EXPECT_EQ(StartedWith(1), std::vector<std::string>{"DVDRebuilder.exe"});
}

// Without a settings file nothing is written and no ReBuilder folder is made, yet the program
// still starts.
TEST_F(ReBuilderTest, WithoutSettingsReBuilderStartsWithItsOwn) {
    fs::remove(ini);
    StartReBuilder(source.string(), root.string());
    EXPECT_EQ(StartedWith(1), std::vector<std::string>{"DVDRebuilder.exe"});
    EXPECT_FALSE(fs::exists(ini));
    EXPECT_FALSE(fs::exists(root / "ReBuilder"));
}

TEST_F(ReBuilderTest, NoReBuilderStartsNothing) {
    Options().RebuilderPath.clear();
    StartReBuilder(source.string(), root.string());
    EXPECT_EQ(ReadFile(ini), ReadFile(Standin("DVDRebuilder.ini")));
    EXPECT_FALSE(fs::exists(calls));
}

TEST_F(ReBuilderTest, AProgramThatCannotStartIsSkipped) {
    Options().RebuilderPath = (tools / "Missing.exe").string();
    // Errors are sent to the main log so the skip can be found there; the writer is cleared
    // afterwards so later tests get the default again, and no error may reach the view.
    SetErrorLogWriter([](const std::string& line) {
        MainLog.output(line, 9);
        return true;
    });
    StartReBuilder(source.string(), root.string());
    SetErrorLogWriter(nullptr);
    EXPECT_NE(MainLogText().find("StartReBuilder skipped"), std::string::npos);
    EXPECT_TRUE(view.errors.empty());
}

TEST(FrontEndWindow, TitlesOfTheFrontEnd) {
    // Case matters, a "Kolmuvaro" title without the "!" is not the front end's, and an empty title
    // never matches.
    EXPECT_TRUE(IsFrontEndWindowTitle("Kolmuvaro! 2.3"));
    EXPECT_TRUE(IsFrontEndWindowTitle("DVD to DVD - Kolmu v1.8"));
    EXPECT_FALSE(IsFrontEndWindowTitle("kolmuvaro! 2.3"));  // compared with case
    EXPECT_FALSE(IsFrontEndWindowTitle("Kolmuvaro notes.txt - Editor"));
    EXPECT_FALSE(IsFrontEndWindowTitle(""));
}

class FrontEndWindowTest : public testing::PipelineTest {};

TEST_F(FrontEndWindowTest, OnlyTheFrontEndsWindowIsAskedToClose) {
    testing::XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    // One window whose title begins with the front end's and goes on with more text, and one that
    // only looks like it.
    testing::OutsideProcess frontEnd({testing::StandinWindow(), "Kolmuvaro! 2.3 - Converting"});
    testing::OutsideProcess other({testing::StandinWindow(), "Kolmuvaro notes"});
    ASSERT_TRUE(WaitUntil([] { return platform::TopLevelWindows().size() >= 2; }));
    CloseFrontEndWindow();
    ASSERT_TRUE(WaitUntil([&] { return !testing::Running(frontEnd.pid()); }));
    // Exit code 0 shows it ended because it was asked to close, rather than being killed.
    EXPECT_EQ(frontEnd.Wait(), 0);  // it ended because it was asked to
    EXPECT_TRUE(testing::Running(other.pid()));
    // The search logs an empty line last.
    EXPECT_EQ(LogTexts(),
              (std::vector<std::string>{"Searching For Kolmu Window", "Shutting Down Kolmu",
                                        "Shutting Down Kolmu is complete", ""}));
}

TEST_F(FrontEndWindowTest, TheSearchEndsWithoutTheWindow) {
    testing::XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    testing::OutsideProcess other({testing::StandinWindow(), "Kolmuvaro notes"});
    ASSERT_TRUE(WaitUntil([] { return !platform::TopLevelWindows().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    // When the window never appears, the search keeps looking for the whole 300 ms before giving
    // up.
    CloseFrontEndWindow(std::chrono::milliseconds(300));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(LogTexts(),
              (std::vector<std::string>{"Searching For Kolmu Window", "Kolmu Window not found"}));
    EXPECT_TRUE(testing::Running(other.pid()));
    // The stop button works while it waits.
    view.logLines.clear();
    // onEvents runs while the search waits, so the stop flag ends it early, with no "not found"
    // line.
    view.onEvents = [] { StopFlag = true; };
    CloseFrontEndWindow();
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Searching For Kolmu Window"});
}

TEST_F(FrontEndWindowTest, WithoutADisplayNothingIsSearched) {
    // With DISPLAY empty there is nothing to search: the call returns within 5 s and logs that the
    // window was not found.
    ScopedEnv noDisplay{"DISPLAY", ""};
    const auto start = std::chrono::steady_clock::now();
    CloseFrontEndWindow();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(LogTexts(),
              (std::vector<std::string>{"Searching For Kolmu Window", "Kolmu Window not found"}));
}

TEST_F(FrontEndWindowTest, AStopBeforeTheSearchClosesNothing) {
    testing::XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    testing::OutsideProcess frontEnd({testing::StandinWindow(), "Kolmuvaro! 2.3"});
    ASSERT_TRUE(WaitUntil([] { return !platform::TopLevelWindows().empty(); }));
    // The stop flag set before the call ends the search after its first line, and the front end
    // keeps running.
    StopFlag = true;
    CloseFrontEndWindow();
    EXPECT_EQ(LogTexts(), std::vector<std::string>{"Searching For Kolmu Window"});
    EXPECT_TRUE(testing::Running(frontEnd.pid()));
}

}  // namespace
}  // namespace velundra
