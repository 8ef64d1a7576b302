// The cost of a job's own work, without the outside programs' media work:
//
//   velundra_job_bench job   a whole job (as the tests run it: every outside program a
//                            stand-in, Scenarist mode 3, image on) on the largest test disc
//                            with every menu checked. The stand-ins only leave the files
//                            they left once before: the first run records what each start
//                            of an outside program left (bench/replay_launcher.py), every
//                            later run puts those files back. Reports the program's own CPU
//                            time (the outside programs excluded), its wall time and its peak
//                            memory.
//   velundra_job_bench scp   CreateSCP over a model the size of a full dual-layer disc: the
//                            test disc's menus multiplied to 99 across its title sets, each
//                            with 36 buttons. Reports the CPU time of one CreateSCP and the
//                            peak memory.
//   velundra_job_bench       both, each in a process of its own.
//
// The discs, media and stand-ins are the test build's (VELUNDRA_DISCS, VELUNDRA_MEDIA and
// VELUNDRA_STANDINS default to them); the benchmark works in a folder of the build.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/scp_model.h"
#include "core/settings.h"
#include "core/startup.h"
#include "pipeline/driver/whole_job.h"
#include "pipeline/job_protocol.h"
#include "platform/tracer.h"
#include "scenarist/create_scp.h"
#include "support/fake_view.h"
#include "support/test_env.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using velundra::testing::ScopedEnv;

struct Usage {
    double cpuSeconds{0};
    double childSeconds{0};
    long peakKilobytes{0};
};

double Seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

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

// The test disc with the most bytes in its VIDEO_TS folder.
std::string LargestDisc(const fs::path& discs) {
    std::string best;
    std::uintmax_t most = 0;
    for (const auto& disc : fs::directory_iterator(discs)) {
        const fs::path videoTs = disc.path() / "VIDEO_TS";
        if (!fs::is_regular_file(videoTs / "VIDEO_TS.VOB")) {
            continue;
        }
        std::uintmax_t bytes = 0;
        for (const auto& file : fs::directory_iterator(videoTs)) {
            bytes += file.file_size();
        }
        if (bytes > most) {
            most = bytes;
            best = disc.path().filename().string();
        }
    }
    return best;
}

int RunSelf(const std::string& mode) {
    std::vector<std::string> args = {fs::canonical("/proc/self/exe").string(), mode};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return 1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// One whole job; record: through the real stand-ins, noting what each start left; else
// putting that back.
int Job(bool record) {
    const fs::path folder = VELUNDRA_BENCH_FOLDER;
    const std::string disc = LargestDisc(EnvOr("VELUNDRA_DISCS", VELUNDRA_DEFAULT_DISCS));
    const fs::path recording = folder / ("replay " + disc);
    const fs::path work = folder / "work";
    const fs::path install = folder / "install";
    const fs::path source = fs::path(EnvOr("VELUNDRA_DISCS", VELUNDRA_DEFAULT_DISCS)) / disc /
                            "VIDEO_TS";
    if (!record && !fs::exists(recording / "complete")) {
        fs::remove_all(recording);
        if (RunSelf("record") != 0) {
            std::cerr << "recording the outside programs' files failed\n";
            return 1;
        }
    }
    // Every run starts from the same folders, as the recording did: the files hold paths.
    fs::remove_all(work);
    fs::remove_all(install);
    fs::remove_all(folder / "config");
    fs::create_directories(recording);
    fs::remove(recording / "count");

    ScopedEnv standins{"VELUNDRA_STANDINS", EnvOr("VELUNDRA_STANDINS", VELUNDRA_DEFAULT_STANDINS)};
    ScopedEnv media{"VELUNDRA_MEDIA", EnvOr("VELUNDRA_MEDIA", VELUNDRA_DEFAULT_MEDIA)};
    ScopedEnv discs{"VELUNDRA_DISCS", EnvOr("VELUNDRA_DISCS", VELUNDRA_DEFAULT_DISCS)};
    ScopedEnv home{"VELUNDRA_HOME", install.string()};
    ScopedEnv config{"VELUNDRA_CONFIG_DIR", (folder / "config").string()};
    ScopedEnv wine{"WINEPREFIX", (folder / "wine").string()};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", VELUNDRA_REPLAY_LAUNCHER};
    ScopedEnv mode{"REPLAY_MODE", record ? "record" : "replay"};
    ScopedEnv replayDir{"REPLAY_DIR", recording.string()};
    ScopedEnv roots{"REPLAY_ROOTS", work.string() + ":" + install.string()};
    ScopedEnv realLauncher{"REPLAY_LAUNCHER", velundra::testing::Standin("launcher")};
    ScopedEnv registry{"STANDIN_REGISTRY", (folder / "wine registry.txt").string()};
    // What the authoring application compiles: the disc's own menus again.
    ScopedEnv authored{"STANDIN_AUTHORED_DISC", source.parent_path().string()};
    // The image tool is a program of the system, not started through the launcher: its
    // stand-in writes a few bytes.
    ScopedEnv path{"PATH", velundra::testing::Standin("iso") + ":" + EnvOr("PATH", "/usr/bin:/bin")};
    ScopedEnv iso{"STANDIN_ISO", "small"};

    velundra::testing::FakeView view;
    velundra::Main();
    velundra::AppSettings.Add();
    velundra::RunState.Add();
    velundra::Options().Default_Enable_Log = 1;
    velundra::testing::JobFile job;
    job.source = source.string();
    job.output = work.string();
    job.discName = "BENCH";
    velundra::testing::InstallStandins(install);
    velundra::testing::ConfigureJobOptions(job, install);
    velundra::testing::ChooseJobInWindow(view, job);

    const Usage before = Now();
    const auto start = std::chrono::steady_clock::now();
    const velundra::JobOutcome outcome = velundra::RunJob(velundra::JobStarter::MainWindow);
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Usage after = Now();

    if (outcome.end != velundra::JobEnd::Completed) {
        std::cerr << "the job ended " << velundra::testing::JobEndName(outcome.end) << "\n";
        for (const std::string& error : view.errors) {
            std::cerr << error << "\n";
        }
        return 1;
    }
    if (record) {
        std::ofstream(recording / "complete") << disc << "\n";
        return 0;
    }
    std::printf("job on %s: own CPU %.2f s, outside programs' CPU %.2f s, wall %.2f s, "
                "peak memory %.1f MB\n",
                disc.c_str(), after.cpuSeconds - before.cpuSeconds,
                after.childSeconds - before.childSeconds, wall,
                static_cast<double>(after.peakKilobytes) / 1024.0);
    return 0;
}

int Scp() {
    const fs::path folder = fs::path(VELUNDRA_BENCH_FOLDER) / "scp";
    fs::remove_all(folder);
    ScopedEnv media{"VELUNDRA_MEDIA", EnvOr("VELUNDRA_MEDIA", VELUNDRA_DEFAULT_MEDIA)};
    ScopedEnv discs{"VELUNDRA_DISCS", EnvOr("VELUNDRA_DISCS", VELUNDRA_DEFAULT_DISCS)};
    ScopedEnv home{"VELUNDRA_HOME", (folder / "install").string()};
    ScopedEnv config{"VELUNDRA_CONFIG_DIR", (folder / "config").string()};
    velundra::testing::FakeView view;
    velundra::Main();
    velundra::AppSettings.Add();
    velundra::RunState.Add();
    velundra::Options().ScenaristVersion = "3.0";
    const velundra::bench::ModelSize size = velundra::bench::BuildFullDiscModel(folder / "work");

    constexpr int kRuns = 5;
    const Usage before = Now();
    const auto start = std::chrono::steady_clock::now();
    std::int16_t lastBatch = 0;
    for (int k = 0; k < kRuns; ++k) {
        lastBatch = velundra::CreateSCP();
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Usage after = Now();
    std::printf("CreateSCP over %d title sets, %d menus, %d buttons (%d batches): CPU %.3f s, "
                "wall %.3f s a run; peak memory %.1f MB\n",
                size.titleSets, size.menus, size.buttons, lastBatch + 1,
                (after.cpuSeconds - before.cpuSeconds) / kRuns, wall / kRuns,
                static_cast<double>(after.peakKilobytes) / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // An unexpected error ends the run with its message shown, not silently.
    velundra::SetEndProgramHandler([] { throw velundra::ProgramEnded(); });
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "job" || mode == "record") {
            return Job(mode == "record");
        }
        if (mode == "scp") {
            return Scp();
        }
        if (mode.empty()) {
            const int job = RunSelf("job");
            const int scp = RunSelf("scp");
            return job != 0 ? job : scp;
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: velundra_job_bench [job|scp]\n";
    return 2;
}
