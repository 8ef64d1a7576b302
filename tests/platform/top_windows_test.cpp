#include "platform/top_windows.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include "support/processes.h"
#include "support/test_env.h"
#include "support/x_display.h"

namespace velundra::platform {
namespace {

using testing::ScopedEnv;
using testing::StandinWindow;
using testing::WaitUntil;

// Windows appear some time after their processes start, so tests poll this exact-title check
// through WaitUntil rather than look once.
bool Shown(std::string_view title) {
    for (const TopWindow& w : TopLevelWindows()) {
        if (w.title == title) {
            return true;
        }
    }
    return false;
}

TEST(TopWindows, NoDisplayHasNoWindows) {
    for (const char* display : {"", ":9999"}) {
        ScopedEnv env("DISPLAY", display);
        EXPECT_TRUE(TopLevelWindows().empty()) << display;
        EXPECT_FALSE(CloseWindowsTitled("Sftencdd.exe")) << display;
        EXPECT_FALSE(RequestWindowClose(0x200001)) << display;
    }
}

TEST(TopWindows, ClosesOnlyTheWindowsOfThatTitle) {
    testing::XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    const std::string cafe = "Caf\xC3\xA9 Tool";
    testing::OutsideProcess hung({StandinWindow(), "Sftencdd.exe"});
    // Shares the first title as its start, to show that closing by title needs the whole title to
    // match.
    testing::OutsideProcess longer({StandinWindow(), "Sftencdd.exe (2)"});
    testing::OutsideProcess accented({StandinWindow(), cafe});
    ASSERT_TRUE(WaitUntil(
        [&] { return Shown("Sftencdd.exe") && Shown("Sftencdd.exe (2)") && Shown(cafe); }));

    EXPECT_TRUE(CloseWindowsTitled("SFTENCDD.EXE"));  // titles compare without case
    const int status = hung.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;  // it was asked
    EXPECT_TRUE(testing::Running(longer.pid()));
    EXPECT_TRUE(testing::Running(accented.pid()));

    // The front end's window is found by a part of its title.
    EXPECT_TRUE(CloseWindowsWhere([](std::string_view title) {
        return title.find("\xC3\xA9 To") != std::string_view::npos;
    }));
    EXPECT_EQ(accented.Wait(), 0);
    EXPECT_TRUE(testing::Running(longer.pid()));
    EXPECT_FALSE(CloseWindowsTitled("Sftencdd.exe"));
}

TEST(TopWindows, AWindowThatIsGoneCannotBeClosed) {
    testing::XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    EXPECT_FALSE(RequestWindowClose(0x3FFFFFF));
}

}  // namespace
}  // namespace velundra::platform
