#include "bench/replay_job.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "core/settings.h"
#include "core/startup.h"
#include "pipeline/driver/whole_job.h"
#include "pipeline/job_protocol.h"
#include "platform/tracer.h"
#include "support/fake_view.h"
#include "support/processes.h"
#include "support/test_env.h"

namespace velundra::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::ScopedEnv;

// Adds the microseconds as a fraction: 2 s and 500000 µs give 2.5.
double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double Between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The longest stretch without a turn of the event pump, and what the window said around it.
struct PumpWatch {
    explicit PumpWatch(testing::FakeView& view) : view_(view) {}

    // Must come before the first Turn, or the first stretch would be measured from a default time
    // point.
    void Start() {
        last_ = Clock::now();
        lastStatus_ = Status();
    }
    // Each turn closes the stretch since the previous one. Only a stretch longer than any before
    // replaces the status texts at its two ends.
    void Turn() {
        const Clock::time_point now = Clock::now();
        const std::string status = Status();
        if (Between(last_, now) > longest) {
            longest = Between(last_, now);
            after = lastStatus_;
            before = status;
        }
        last_ = now;
        lastStatus_ = status;
    }

    double longest{0};
    std::string after;
    std::string before;

private:
    // The status text, with the latest log line joined after " | " when there is one.
    std::string Status() const {
        const std::string status = view_.Text(platform::ViewText::Status);
        return view_.logLines.empty() ? status : status + " | " + view_.logLines.back();
    }

    testing::FakeView& view_;
    Clock::time_point last_;
    std::string lastStatus_;
};

// The time the job waited for outside programs and batch files, as its main log tells it.
double OutsideProgramSeconds(const fs::path& log) {
    // A missing log reads as no lines and gives 0.
    std::ifstream in(log, std::ios::binary);
    double seconds = 0;
    for (std::string line; std::getline(in, line);) {
        for (const char* mark : {"ShellandWait exit code ", "ShellandWait batch file done after "}) {
            const std::size_t at = line.find(mark);
            const std::size_t after = line.rfind(" after ");
            // A line counts only when it holds one of the marks and " after ". The number after
            // the last " after " is added, skipping its 7 characters: "… batch file done after
            // 1.5" adds 1.5.
            if (at != std::string::npos && after != std::string::npos) {
                seconds += std::atof(line.c_str() + after + 7);
            }
        }
    }
    return seconds;
}

}  // namespace

Usage Now() {
    rusage self{};
    rusage children{};
    // The children's figures cover only children that have ended and been waited for. ru_maxrss is
    // the process's peak since it started, not since the previous reading.
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    return {Seconds(self.ru_utime) + Seconds(self.ru_stime),
            Seconds(children.ru_utime) + Seconds(children.ru_stime), self.ru_maxrss};
}

std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

int RunSelf(const std::string& mode, const fs::path& output) {
    if (!output.empty()) {
        // Removed first so that a failed run cannot leave an earlier result to be read.
        fs::remove(output);
    }
    const int status = testing::RunTool({fs::canonical("/proc/self/exe").string(), mode}, output);
    // A negative status, for a run that did not start or did not end, becomes 1.
    return status < 0 ? 1 : status;
}

int BenchMain(int argc, char** argv, const std::vector<BenchMode>& modes) {
    // The end of the program is turned into a thrown ProgramEnded.
    SetEndProgramHandler([] { throw ProgramEnded(); });
    const std::string chosen = argc > 1 ? argv[1] : "";
    try {
        for (const BenchMode& mode : modes) {
            if (mode.name == chosen) {
                // The first mode whose name equals the argument runs. No argument chooses the mode
                // named "".
                return mode.run();
            }
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    // Reached only when no mode matched. The "" mode shows as an empty name in the list.
    std::cerr << "usage: " << fs::path(argv[0]).filename().string() << " [";
    for (std::size_t k = 0; k < modes.size(); ++k) {
        std::cerr << (k > 0 ? "|" : "") << modes[k].name;
    }
    std::cerr << "]\n";
    return 2;
}

fs::path Recording(const ReplayJob& job) { return job.folder / ("replay " + job.name); }

bool RecordingComplete(const ReplayJob& job) { return fs::exists(Recording(job) / "complete"); }

ReplayResult RunReplayedJob(const ReplayJob& job, bool record) {
    const fs::path recording = Recording(job);
    const fs::path work = job.folder / "work";
    const fs::path install = job.folder / "install";
    // Each run starts from empty folders at the same paths, since the recorded files hold paths.
    // The recording survives replays and is cleared only by a recording run. Its count file is
    // cleared on every run.
    fs::remove_all(work);
    fs::remove_all(install);
    fs::remove_all(job.folder / "config");
    if (record) {
        fs::remove_all(recording);
    }
    fs::create_directories(recording);
    fs::remove(recording / "count");

    const std::string discs = EnvOr("VELUNDRA_DISCS", VELUNDRA_DEFAULT_DISCS);
    ScopedEnv standins{"VELUNDRA_STANDINS", EnvOr("VELUNDRA_STANDINS", VELUNDRA_DEFAULT_STANDINS)};
    ScopedEnv media{"VELUNDRA_MEDIA", EnvOr("VELUNDRA_MEDIA", VELUNDRA_DEFAULT_MEDIA)};
    ScopedEnv discsEnv{"VELUNDRA_DISCS", discs};
    ScopedEnv home{"VELUNDRA_HOME", install.string()};
    ScopedEnv config{"VELUNDRA_CONFIG_DIR", (job.folder / "config").string()};
    ScopedEnv wine{"WINEPREFIX", (job.folder / "wine").string()};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", VELUNDRA_REPLAY_LAUNCHER};
    ScopedEnv mode{"REPLAY_MODE", record ? "record" : "replay"};
    ScopedEnv replayDir{"REPLAY_DIR", recording.string()};
    ScopedEnv roots{"REPLAY_ROOTS", work.string() + ":" + install.string()};
    ScopedEnv realLauncher{"REPLAY_LAUNCHER", testing::Standin("launcher")};
    ScopedEnv registry{"STANDIN_REGISTRY", (job.folder / "wine registry.txt").string()};
    // What the authoring application compiles: the disc's own menus again.
    ScopedEnv authored{"STANDIN_AUTHORED_DISC", job.authored.empty()
                                                    ? job.source.parent_path().string()
                                                    : job.authored.string()};
    // The image tool is a program of the system, not started through the launcher.
    const std::string path = EnvOr("PATH", "/usr/bin:/bin");
    ScopedEnv pathEnv{"PATH", job.imageStandin ? testing::Standin("iso") + ":" + path : path};
    ScopedEnv iso{"STANDIN_ISO", "small"};

    testing::FakeView view;
    PumpWatch pump(view);
    view.onEvents = [&] { pump.Turn(); };
    Main();
    AppSettings.Add();
    RunState.Add();
    Options().Default_Enable_Log = 1;
    testing::JobFile file;
    file.source = job.source.string();
    file.output = work.string();
    file.discName = "BENCH";
    file.options = job.options;
    testing::InstallStandins(install);
    testing::ConfigureJobOptions(file, install);
    testing::ChooseJobInWindow(view, file);

    // What the previous run removed or wrote is sent to the disk before the clock starts, so
    // that this job does not pay for it at its first flush.
    ::sync();
    // The readings bracket RunJob alone, so the setup above is not counted.
    const Usage before = Now();
    const Clock::time_point start = Clock::now();
    pump.Start();
    const JobOutcome outcome = RunJob(JobStarter::MainWindow);
    // Closes the stretch from the last turn of the pump to the job's end.
    pump.Turn();
    const Clock::time_point end = Clock::now();
    const Usage after = Now();

    ReplayResult result;
    result.completed = outcome.end == JobEnd::Completed;
    if (!result.completed) {
        result.errors.push_back(std::string("the job ended ") + testing::JobEndName(outcome.end));
        result.errors.insert(result.errors.end(), view.errors.begin(), view.errors.end());
    }
    result.wallSeconds = Between(start, end);
    result.ownCpuSeconds = after.cpuSeconds - before.cpuSeconds;
    result.outsideCpuSeconds = after.childSeconds - before.childSeconds;
    result.peakMegabytes = static_cast<double>(after.peakKilobytes) / 1024.0;
    result.longestPumpWait = pump.longest;
    result.pumpWaitAfter = pump.after;
    result.pumpWaitBefore = pump.before;
    // Taken from the job's own log, not from the clock.
    result.outsideSeconds = OutsideProgramSeconds(work / "Velundra.LOG");
    // Only a recording run that completed leaves the mark, so RecordingComplete stays false after
    // a failed recording.
    if (record && result.completed) {
        std::ofstream(recording / "complete") << job.name << "\n";
    }
    return result;
}

}  // namespace velundra::bench
