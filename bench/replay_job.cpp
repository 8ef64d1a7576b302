#include "bench/replay_job.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

#include "core/settings.h"
#include "core/startup.h"
#include "pipeline/driver/whole_job.h"
#include "pipeline/job_protocol.h"
#include "support/fake_view.h"
#include "support/test_env.h"

extern char** environ;

namespace velundra::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::ScopedEnv;

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

double Between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The longest stretch without a turn of the event pump, and what the window said around it.
struct PumpWatch {
    explicit PumpWatch(testing::FakeView& view) : view_(view) {}

    void Start() {
        last_ = Clock::now();
        lastStatus_ = Status();
    }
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
    std::string Status() const {
        const std::string status = view_.Text(platform::ViewText::Status);
        return view_.logLines.empty() ? status : status + " | " + view_.logLines.back();
    }

    testing::FakeView& view_;
    Clock::time_point last_;
    std::string lastStatus_;
};

}  // namespace

Usage Now() {
    rusage self{};
    rusage children{};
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
    std::vector<std::string> args = {fs::canonical("/proc/self/exe").string(), mode};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    }
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

fs::path Recording(const ReplayJob& job) { return job.folder / ("replay " + job.name); }

bool RecordingComplete(const ReplayJob& job) { return fs::exists(Recording(job) / "complete"); }

ReplayResult RunReplayedJob(const ReplayJob& job, bool record) {
    const fs::path recording = Recording(job);
    const fs::path work = job.folder / "work";
    const fs::path install = job.folder / "install";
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
    ScopedEnv authored{"STANDIN_AUTHORED_DISC", job.source.parent_path().string()};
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

    const Usage before = Now();
    const Clock::time_point start = Clock::now();
    pump.Start();
    const JobOutcome outcome = RunJob(JobStarter::MainWindow);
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
    if (record && result.completed) {
        std::ofstream(recording / "complete") << job.name << "\n";
    }
    return result;
}

}  // namespace velundra::bench
