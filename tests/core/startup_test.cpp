#include "core/startup.h"

#include <gtest/gtest.h>

#include "core/log.h"
#include "core/settings.h"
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

}  // namespace
}  // namespace velundra
