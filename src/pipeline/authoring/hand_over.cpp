/*
 * Repairs the video manager's or a title set's IFO after its menus were authored again, joining
 * the source IFO with the authored one sector by sector. Correct finds the files, and Join reads
 * both into Ifo values. PlanSource and PlanAuthored then fill one Plan with sector counts and
 * check the table order, Assemble copies the parts in order, and RewritePointers points the header
 * at their new places. The palette, menu audio and video standard patches follow, all before
 * anything is written. The result goes to the output VIDEO_TS as both IFO and BUP, and the
 * authored menu VOB is moved beside them.
 */
#include "pipeline/authoring/hand_over.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/pipeline_state.h"
#include "job/working_folders.h"
#include "platform/atomic_file.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/top_windows.h"
#include "platform/tracer.h"
#include "platform/wine_paths.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// Module name given to every Proc record made in this file.
constexpr const char* kHandOverModule = "ExecuteProgram";
// Registry key under HKEY_LOCAL_MACHINE that holds the front end's InstallDirectory, and the
// program file looked for in that folder whatever its case.
constexpr const char* kFrontEndKey = "SOFTWARE\\Kolmuvaro";
constexpr const char* kFrontEndProgram = "kolmuvaro2.exe";
// The front end's main window shows its name with a "!" or its version after a "v".
constexpr std::array<std::string_view, 2> kFrontEndTitleFragments = {"Kolmuvaro!", "Kolmu v"};
// How long the window search waits between looks at the display.
constexpr std::int32_t kSearchInterval = 250;

// A path from a Windows program's setting or registry entry, in our form.
std::string FromToolPath(const std::string& path) {
    // An empty result means there is no native form, and the path is then used unchanged.
    const std::string native = platform::WineNativePath(path);
    return native.empty() ? path : native;
}

// The drive the front end reads the source from, as the Windows tools see the source.
std::string SourceDrive() {
    const std::string source = platform::View().Text(platform::ViewText::SourceFolder);
    const std::string tool = platform::ToolPath(source);
    // Only the drive letter of the tool path is kept, so a tool path starting with D gives "D:". A
    // source with no tool path gives a bare ":".
    return tool.empty() ? std::string(":") : tool.substr(0, 1) + ":";
}

// The settings file's lines, without their line ends; nullopt when it cannot be read.
std::optional<std::vector<std::string>> ReadLines(const fs::path& file) {
    std::error_code ec;
    // A missing path, a folder or a status error all count as unreadable. The error code keeps
    // this check from throwing.
    if (!fs::is_regular_file(file, ec)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Reads the whole file in binary, so the '\r' of Windows line ends reaches the split below and
    // is removed there.
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits on '\n' only. "a\r\nb\r\n" gives "a" and "b", with no empty line after the last line
    // end. An empty file gives an empty list, not nullopt.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

}  // namespace

void PointReBuilderSettings(const fs::path& ini, const std::string& sourceFolder,
                            const std::string& workingDirectory) {
    const Proc p{kHandOverModule, "StartReBuilder"};
    const std::string rebuilder =
        workdir::InWorkingDirectory(workingDirectory, workdir::kReBuilder);
    const std::string temp = rebuilder + "/" + std::string(workdir::kReBuilderTemp);
    // The rebuilder folder is made before the temp folder inside it, because create_directory
    // needs the parent to exist. Each folder gets its own guarded step.
    OnErrorSkip(p, [&] {
        if (!FileExists(rebuilder)) {
            fs::create_directory(rebuilder);
        }
    });
    OnErrorSkip(p, [&] {
        if (!FileExists(temp)) {
            fs::create_directory(temp);
        }
    });
    OnErrorSkip(p, [&] {
        std::optional<std::vector<std::string>> lines = ReadLines(ini);
        // An empty file reads as no lines and is written back empty.
        if (!lines) {
            WLOG("DVD ReBuilder's settings " + ini.string() +
                 " could not be read - left as it was");
            return;
        }
        std::string text;
        for (const std::string& line : *lines) {
            // Matches the first six characters ignoring ASCII case, so "Source=" and "SOURCE="
            // both match and "Working=" matches as "workin". Any line starting with these letters
            // is replaced whole.
            const std::string start = platform::LowerAscii(std::string_view(line).substr(0, 6));
            if (start == "source") {
                // Each new value is the Windows form of the path with a trailing backslash, passed
                // through ToAnsi. Lines that are kept stay as the bytes that were read.
                text += platform::ToAnsi("Source=" + platform::ToolPath(sourceFolder) + "\\");
            } else if (start == "workin") {
                text += platform::ToAnsi("Working=" + platform::ToolPath(temp) + "\\");
            } else if (start == "output") {
                text += platform::ToAnsi("Output=" + platform::ToolPath(rebuilder) + "\\");
            } else {
                text += line;  // as DVD ReBuilder wrote it, in its own code page
            }
            // Every line ends with kLineEnd, the last one too, whatever line ends the file had.
            text += platform::kLineEnd;
        }
        platform::WriteFileAtomically(ini, text);
    });
}

bool StartKolmu() {
    return OnErrorEnd(Proc{kHandOverModule, "StartKolmu"}, [] {
        WLF("kolmu");
        // A job the front end started returns true at once, without starting the front end or
        // showing the closing message.
        if (FrontEndStart) {
            return true;
        }
        // The registry value is made into a local path and searched whatever its case. An empty
        // value counts as not found.
        if (Options().Default_Kolmu == 1) {
            const std::string install =
                getstring(HKEY_LOCAL_MACHINE, kFrontEndKey, "InstallDirectory");
            std::optional<fs::path> program;
            if (!install.empty()) {
                program = platform::FindIgnoringCase(FromToolPath(install), kFrontEndProgram);
            }
            if (program) {
                // The front end gets the source's drive after /DRV and the working directory's
                // Windows path after /DIR.
                const std::vector<std::string> args = {
                    program->string(), "/DRV", SourceDrive(),
                    "/NOMENUFILES",    "/DIR", platform::ToolPath(WorkingDirectory)};
                WLOG(platform::JoinWindowsCommandLine(args));
                LogWindow("Executing Kolmuvaro!", false);
                // The program is started and not waited for, so the job goes on to Finale at once.
                platform::StartIndependentProgram(args);
            } else {
                WLOG("Kolmuvaro! not found");
                LogWindow("Kolmuvaro! not found", false);
            }
        }
        // Reached whether or not the program was found.
        return Finale();
    });
}

bool Finale() {
    const Proc p{kHandOverModule, "Finale"};
    TraceScope scope(p);
    const Settings_Properties& options = Options();
    // This English text stays if the language text cannot be fetched.
    std::string message = "Thankyou for using Velundra";
    OnErrorSkip(p, [&] { message = MessageText(msg::kThankyou, message); });
    // With close-when-done on, no message is shown, and true tells the caller to close.
    if (options.Default_Close_Velundra == 1) {
        return true;
    }
    OnErrorSkip(p, [&] {
        if (options.Default_Minimize_Velundra == 1) {
            // With the minimise option, the main window is shown normally and pause250 runs before
            // the message box.
            platform::View().ShowMainWindow(platform::WindowShow::Normal);
            pause250();
        }
    });
    OnErrorSkip(p, [&] {
        platform::View().ShowMessage({message, "Velundra", platform::MessageButtons::Ok,
                                      platform::MessageIcon::Information});
    });
    // False: the program stays open after the message.
    return false;
}

void StartReBuilder(const std::string& sourceFolder, const std::string& workingDirectory) {
    const Proc p{kHandOverModule, "StartReBuilder"};
    TraceScope scope(p);
    // An empty RebuilderPath skips both steps below.
    const std::string program = FromToolPath(Options().RebuilderPath);
    OnErrorSkip(p, [&] {
        // The settings file is the program path without its extension plus ".ini", so
        // /x/rebuild.exe gives /x/rebuild.ini. A missing file is not created.
        const fs::path ini = StripExtension(program) + ".ini";
        if (!program.empty() && FileExists(ini.string())) {
            PointReBuilderSettings(ini, sourceFolder, workingDirectory);
        }
    });
    OnErrorSkip(p, [&] {
        if (!program.empty()) {
            // Started only after its settings file was rewritten, so it reads the new paths.
            platform::StartIndependentProgram({program});
        }
    });
}

void CloseFrontEndWindow(std::chrono::milliseconds limit) {
    OnErrorEnd(Proc{kHandOverModule, "CloseFrontEndWindow"}, [&] {
        LogWindow("Searching For Kolmu Window", false);
        // Windows are looked up on the X display named by DISPLAY. If DISPLAY is unset or empty,
        // there is nothing to search.
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') {
            WLOG("No display: the front end's window cannot be closed");
            LogWindow("Kolmu Window not found", false);
            return;
        }
        // The deadline is fixed before the first look, so limit covers the whole search, waits
        // included.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::optional<std::uint32_t> window;
        while (!window) {
            // A stop request ends the search without a log line and leaves the window open.
            if (StopFlag) {
                return;
            }
            // The first top-level window with a matching title is taken.
            for (const platform::TopWindow& top : platform::TopLevelWindows()) {
                if (IsFrontEndWindowTitle(top.title)) {
                    window = top.id;
                    break;
                }
            }
            if (window) {
                break;
            }
            // Checked only after a look has failed, so a window that is already there is found
            // even with a zero limit.
            if (std::chrono::steady_clock::now() >= deadline) {
                WLOG("The front end's window did not appear - it stays open");
                LogWindow("Kolmu Window not found", false);
                return;
            }
            // The stop button must work while the search waits.
            MsgWaitObj(kSearchInterval, nullptr, 0);
        }
        LogWindow("Shutting Down Kolmu", false);
        // Asks the window to close; the front end's process is not ended here.
        platform::RequestWindowClose(*window);
        // Clears the log window's status line.
        LogWindow("", false);
    });
}

bool IsFrontEndWindowTitle(const std::string& title) {
    for (std::string_view fragment : kFrontEndTitleFragments) {
        // A substring test with case as written, so a fragment anywhere in the title matches.
        if (title.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace velundra
