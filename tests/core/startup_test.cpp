#include "core/startup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "core/log.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

TEST(Startup, MainPreparesBothLogsInTheProgramFolder) {
    testing::TempDir home;
    testing::ScopedEnv env("VELUNDRA_HOME", home.path().string());
    AppSettings.Clear();

    Main();

    EXPECT_EQ(MainLog.File(), (home / "Velundra.LOG").string());
    EXPECT_TRUE(MainLog.Active());
    EXPECT_EQ(MainLog.SeverityLevel(), 1);
    EXPECT_EQ(MainLog.Options(), Log::kTimeStamp);
    EXPECT_EQ(RecoveryLog.File(), (home / "Velundra_Recovery.LOG").string());
    EXPECT_EQ(RecoveryLog.SeverityLevel(), 0);
    EXPECT_EQ(RecoveryLog.Options(), 0);
    // "Main Loaded" is written before any options exist, so it never reaches the log.
    EXPECT_FALSE(std::filesystem::exists(home / "Velundra.LOG"));
    EXPECT_FALSE(WindowsFolder.empty());
    EXPECT_FALSE(SystemFolder.empty());
}

// The recovery log refusing a line ends the program (kind end). What ends it reaches the
// person: the failure, naming the file and the error, on the standard error and in the main
// log; the report of the error in the main log, or on the standard error where the main log
// takes nothing (itself failing, or switched off by an earlier failure). Once the program ended
// with status 1 and no word anywhere when the working folder's logs refused writes.
TEST(Startup, ALogThatRefusesALineIsToldWhereThePersonHearsIt) {
    testing::TempDir home;
    testing::ScopedEnv env("VELUNDRA_HOME", home.path().string());
    testing::FakeView view;
    testing::CatchProgramEnd catchEnd;
    AppSettings.Clear();
    Main();
    // Folders in the logs' places.
    std::filesystem::create_directory(home / "blocked");
    std::filesystem::create_directory(home / "main blocked");
    const std::string blocked = (home / "blocked").string();
    const std::string mainBlocked = (home / "main blocked").string();
    const std::string refused =
        "The log " + blocked + " cannot be written: " + std::strerror(EISDIR) + ".";
    const std::string report = "in GlobalFunctions.RLOG";
    struct Case {
        const char* name;
        std::function<void()> mainLog;  // what becomes of the main log first
        bool reportInMainLog;
    };
    const Case cases[] = {
        {"the main log takes lines", [] {}, true},
        {"the main log refuses them too", [&] { MainLog.File(mainBlocked); }, false},
        {"the main log switched off by an earlier failure",
         [&] {
             MainLog.File(mainBlocked);
             ::testing::internal::CaptureStderr();
             EXPECT_THROW(MainLog.output("lost", 9), VError);
             ::testing::internal::GetCapturedStderr();
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(home / "Velundra.LOG");
        MainLog.File((home / "Velundra.LOG").string());
        c.mainLog();
        RecoveryLog.File(blocked);
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(RLOG("DEMUXED VOB ID"), ProgramEnded);
        const std::string told = ::testing::internal::GetCapturedStderr();
        const std::string mainLog = testing::ReadFile(home / "Velundra.LOG");
        EXPECT_NE(told.find("Velundra: " + refused + "\n"), std::string::npos) << told;
        EXPECT_EQ(told.find(report) != std::string::npos, !c.reportInMainLog) << told;
        EXPECT_EQ(mainLog.find(refused) != std::string::npos, c.reportInMainLog) << mainLog;
        EXPECT_EQ(mainLog.find(report) != std::string::npos, c.reportInMainLog) << mainLog;
    }
    SetErrorLogWriter(nullptr);
    MainLog.Active(false);
    RecoveryLog.Active(false);
}

}  // namespace
}  // namespace velundra
