// The program as a user starts it: its window comes up, and the end a desktop asks for goes
// through the program's own end, which saves the settings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

std::string StoreText(const fs::path& folder) {
    std::string text;
    if (fs::exists(folder)) {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) {
                text += ReadFile(entry.path());
            }
        }
    }
    return text;
}

TEST(ProgramTest, TheWindowComesUpAndTheEndOfTheSessionEndsTheProgramThroughItsOwnEnd) {
    TempDir dir;
    ScopedEnv home("VELUNDRA_HOME", (dir / "home").string());
    ScopedEnv config("VELUNDRA_CONFIG_DIR", (dir / "config").string());
    ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    fs::create_directories(dir / "home");
    OutsideProcess program({VELUNDRA_PROGRAM});
    ASSERT_GT(program.pid(), 0);

    const fs::path mainLog = dir / "home" / "Velundra.LOG";
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadFile(mainLog).find("Main window shown") != std::string::npos; },
        std::chrono::seconds(60)))
        << "the main window never came up";
    EXPECT_TRUE(StoreText(dir / "config").empty()) << "nothing is saved before the end";

    ASSERT_EQ(kill(program.pid(), SIGTERM), 0);
    ASSERT_TRUE(WaitUntil([&] { return !Running(program.pid()); }, std::chrono::seconds(60)))
        << "the program is still running";
    const int status = program.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not end by itself: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // A first start keeps no settings unless asked: the end leaves only the switch.
    EXPECT_NE(StoreText(dir / "config").find("Save_Settings"), std::string::npos);
}

}  // namespace
}  // namespace velundra::testing
