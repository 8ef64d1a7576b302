#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velundra::platform {

// The top-level windows of the X display named by DISPLAY, where the Windows tools run
// under wine show theirs. No display, or one that cannot be reached, has no windows.
struct TopWindow {
    std::uint32_t id{0};
    std::string title;  // UTF-8
};
std::vector<TopWindow> TopLevelWindows();

// Asks the window to close, as the close button of its frame does (wine hands that to the
// program as its close message); the request is posted, not waited for. False when the
// window is gone or there is no display.
bool RequestWindowClose(std::uint32_t id);

// Asks every top-level window whose title satisfies the test to close; true when there was
// one. One connection to the display serves the search and the requests.
bool CloseWindowsWhere(const std::function<bool(std::string_view title)>& test);

// The same for the windows titled exactly `title`, case ignored as Windows compares window
// titles.
bool CloseWindowsTitled(std::string_view title);

}  // namespace velundra::platform
