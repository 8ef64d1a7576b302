#include "core/shell_and_wait.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "core/batch_file.h"
#include "core/batch_run.h"
#include "core/demux_progress.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/top_windows.h"
#include "platform/tracer.h"

namespace velundra {

bool SoftEncodeClosed = false;

namespace {

using std::chrono::milliseconds;

// How often the wait wakes as if a window message had arrived: the progress display and the
// SoftEncode check run on each wake, and window events are let through.
constexpr milliseconds kWakeInterval{50};
// How long stopped programs get to end on SIGTERM before they are killed.
constexpr milliseconds kStopGrace{1500};

// The tick count is a 32-bit number that wraps; adding and subtracting with the sign bit
// folded on overflow comes to two's complement arithmetic that wraps likewise.
std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t WrapSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t Ticks() {
    return static_cast<std::int32_t>(platform::TickCount());
}

void RefreshWhileWaiting() {
    if (RunState.Count() == 0) {
        return;
    }
    Temp_Settings_Properties& run = Run();
    if (run.Demuxing) {
        DemuxProgress(run.CurrentFolder, run.FolderSize);
    }
    if (run.Encoding) {
        VideoConversionProgress();
    }
    // Only a SoftEncode that hangs leaves this window open; a healthy run shows none.
    if (run.SoftTest && platform::CloseWindowsTitled("Sftencdd.exe")) {
        SoftEncodeClosed = true;
    }
}

// One wait, of at most `wait` ms (-1: no limit), that also ends at the next wake. Returns
// 0 when the program ended, count for a wake, 258 when `wait` ran out, -1 on failure.
std::int32_t WaitOnce(platform::Process* handle, std::int32_t count, std::int32_t wait) {
    const milliseconds slice =
        wait < 0 ? kWakeInterval : std::min(kWakeInterval, milliseconds(wait));
    const bool lastSlice = wait >= 0 && milliseconds(wait) <= kWakeInterval;
    if (handle != nullptr && count > 0) {
        switch (handle->Wait(slice)) {
            case platform::WaitOutcome::Ended:
                return kWaitObject0;
            case platform::WaitOutcome::Failed:
                return kWaitFailed;
            case platform::WaitOutcome::TimedOut:
                break;
        }
    } else {
        std::this_thread::sleep_for(slice);
    }
    return lastSlice ? kWaitTimeout : count;
}

std::string ExitText(const platform::Process& process) {
    const platform::ExitStatus& status = process.Status();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", status.duration.count() / 1000.0);
    if (!process.Ended()) {
        return std::string("ShellandWait program not waited for after ") + seconds + " s";
    }
    if (status.signalled) {
        return "ShellandWait ended by signal " + std::to_string(status.code) + " after " + seconds +
               " s";
    }
    return "ShellandWait exit code " + std::to_string(status.code) + " after " + seconds + " s";
}

void RunAndWait(const std::vector<std::string>& args) {
    std::unique_ptr<platform::Process> process = platform::StartProgram(args);
    MsgWaitObj(-1, process.get(), 1);
    const std::string exitText = ExitText(*process);
    process.reset();
    platform::View().ProcessPendingEvents();
    WLOG(exitText);
}

// A program or batch file named the way the tool sees it (as a command line built for the
// tool names it), or as we do.
std::filesystem::path NamedPath(const std::string& name) {
    const std::string native = platform::NativePath(name);
    return native.empty() ? std::filesystem::path(name) : std::filesystem::path(native);
}

void RunBatchAndWait(const std::filesystem::path& file, const std::vector<std::string>& arguments) {
    const auto start = std::chrono::steady_clock::now();
    RunBatchFile(file, arguments);
    platform::View().ProcessPendingEvents();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    WLOG(std::string("ShellandWait batch file done after ") + seconds + " s");
}

// A stopped job starts no further program: the stop ended what ran, and whatever the job
// starts before its next stop test would go on writing into the working folder.
bool StoppedBeforeStart() {
    if (StopFlag) {
        WLOG("ShellandWait not started: the job was stopped");
    }
    return StopFlag;
}

}  // namespace

void ShellAndWait(const std::string& commandLine, std::int32_t /*windowStyle*/) {
    OnErrorEnd(Proc{"GlobalFunctions", "ShellAndWait"}, [&] {
        WLOG("ShellandWait commandline: " + commandLine);
        if (StoppedBeforeStart()) {
            return;
        }
        auto [program, rest] = SplitProgramWord(commandLine);
        if (IsBatchFileName(program)) {
            RunBatchAndWait(NamedPath(program), SplitBatchArguments(rest));
            return;
        }
        std::vector<std::string> args = platform::SplitWindowsCommandLine(commandLine);
        if (!args.empty()) {
            args.front() = NamedPath(args.front()).string();
        }
        RunAndWait(args);
    });
}

void ShellAndWait(const std::vector<std::string>& args, std::int32_t /*windowStyle*/) {
    OnErrorEnd(Proc{"GlobalFunctions", "ShellAndWait"}, [&] {
        WLOG("ShellandWait commandline: " + platform::JoinWindowsCommandLine(args));
        if (StoppedBeforeStart()) {
            return;
        }
        if (!args.empty() && IsBatchFileName(args.front())) {
            // The file's %1..%9 take the arguments as the command line would show them.
            std::vector<std::string> arguments;
            for (std::size_t k = 1; k < args.size(); ++k) {
                arguments.push_back(platform::QuoteWindowsArgument(args[k]));
            }
            RunBatchAndWait(NamedPath(args.front()), arguments);
            return;
        }
        RunAndWait(args);
    });
}

std::int32_t MsgWaitObj(std::int32_t interval, platform::Process* handle, std::int32_t count) {
    return OnErrorEnd(Proc{"GlobalFunctions", "MsgWaitObj"}, [&]() -> std::int32_t {
        std::int32_t deadline = 0;
        if (interval != -1) {
            deadline = WrapAdd(Ticks(), interval);
        }
        while (true) {
            std::int32_t wait = -1;
            if (interval != -1) {
                wait = WrapSub(deadline, Ticks());
                const bool timeUp = (wait ^ interval) > 0 ? wait > interval : wait < 0;
                if (timeUp) {
                    return kWaitTimeout;
                }
            }
            RefreshWhileWaiting();
            const std::int32_t result = WaitOnce(handle, count, wait);
            platform::View().ProcessPendingEvents();
            if (result != count) {
                return result;
            }
        }
    });
}

void StopStartedPrograms() {
    platform::StopStartedPrograms(kStopGrace);
}

}  // namespace velundra
