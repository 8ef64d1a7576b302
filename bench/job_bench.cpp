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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "bench/replay_job.h"
#include "bench/scp_model.h"
#include "core/settings.h"
#include "core/startup.h"
#include "scenarist/create_scp.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace {

namespace fs = std::filesystem;
using velundra::bench::EnvOr;
using velundra::bench::Now;
using velundra::bench::RunSelf;
using velundra::bench::Usage;
using velundra::testing::ScopedEnv;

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

// One whole job; record: through the real stand-ins, noting what each start left; else
// putting that back.
int Job(bool record) {
    const fs::path discs = EnvOr("VELUNDRA_DISCS", VELUNDRA_DEFAULT_DISCS);
    velundra::bench::ReplayJob job;
    job.folder = VELUNDRA_BENCH_FOLDER;
    job.name = LargestDisc(discs);
    job.source = discs / job.name / "VIDEO_TS";
    if (!record && !velundra::bench::RecordingComplete(job) && RunSelf("record") != 0) {
        std::cerr << "recording the outside programs' files failed\n";
        return 1;
    }
    const velundra::bench::ReplayResult result = velundra::bench::RunReplayedJob(job, record);
    if (!result.completed) {
        for (const std::string& error : result.errors) {
            std::cerr << error << "\n";
        }
        return 1;
    }
    if (record) {
        return 0;
    }
    std::printf("job on %s: own CPU %.2f s, outside programs' CPU %.2f s, wall %.2f s, "
                "peak memory %.1f MB\n",
                job.name.c_str(), result.ownCpuSeconds, result.outsideCpuSeconds,
                result.wallSeconds, result.peakMegabytes);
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
    return velundra::bench::BenchMain(
        argc, argv,
        {{"job", [] { return Job(false); }},
         {"record", [] { return Job(true); }},
         {"scp", Scp},
         {"", [] {
              const int job = RunSelf("job");
              const int scp = RunSelf("scp");
              return job != 0 ? job : scp;
          }}});
}
