/*
 * Decides at load time which frame server will read the job's scripts and records its version in
 * Avisynth_Version. The result goes to the log list, with a time stamp, and to the main log.
 * Without a launcher, the built-in reader's name is recorded. Otherwise Avisynth.dll is looked up
 * in the system folder, and its version either allows the load or ends it.
 */
#include "ui/main/frame_server_check.h"

#include <filesystem>
#include <optional>
#include <string>

#include "core/log.h"
#include "core/settings.h"
#include "core/system_folders.h"
#include "core/version_resource.h"
#include "platform/clock.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"

namespace velundra::ui {
namespace {

// Written whatever the logging switch: a support log must tell which frame server ran.
constexpr std::int16_t kAlwaysLogged = 9;

void AddListLine(const std::string& text) {
    // Each line is prefixed with the current time.
    platform::View().AddLogLine(platform::TimeText(platform::Now()) + text);
}

void SelectLastLine() {
    platform::MainView& view = platform::View();
    // Always called right after a line is added, so the count is at least one.
    view.SelectLogLine(view.LogLineCount() - 1);
}

void ReportVersion(const std::string& version, const std::string& detected) {
    Options().Avisynth_Version = version;
    AddListLine(detected);
    AddListLine(" Current Selected Scenarist Version = " + Options().ScenaristVersion);
    MainLog.output("avisynth= " + version, kAlwaysLogged);
    SelectLastLine();
}

}  // namespace

bool CheckFrameServer(MenuMarks& marks) {
    if (platform::Launcher().empty()) {
        ReportVersion(std::string(kOwnScriptReader),
                      " No launcher for Windows programs: the frame-server scripts are read by " +
                          std::string(kOwnScriptReader));
        return true;
    }
    const std::optional<std::filesystem::path> library =
        platform::FindIgnoringCase(GetSystemDir(), "Avisynth.dll");
    if (!library) {
        AddListLine(
            " WARNING!! Avisynth not detected - VIDEO ENCODING DISABLED - AUTHOR USING ORIGINAL "
            "ASSETS ENABLED");
        MainLog.output("avisynth not installed", kAlwaysLogged);
        // A missing library does not stop the load. Re-encoding is switched off, the Originals
        // item is checked, and the check returns true.
        Options().No_ReEncode = 1;
        marks.Check("Originals");
        return true;
    }
    const std::string version = FileVersionOf(library->string());
    if (version.rfind("2.0", 0) == 0) {
        platform::View().ShowMessage(
            {"UNSUPPORTED VERSION OF AVISYNTH\r\nInstall Avisynth 2.5+ and restart", "",
             platform::MessageButtons::Ok, platform::MessageIcon::Critical});
        return false;
    }
    ReportVersion(version, " Avisynth version " + version + " detected");
    return true;
}

}  // namespace velundra::ui
