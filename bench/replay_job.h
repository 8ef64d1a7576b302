#pragma once

// A whole job on a disc, as the tests run it (every outside program a stand-in, every menu
// checked), with the outside programs replaced by a replay of the files they left once
// (bench/replay_launcher.py): the first run records through the real stand-ins, every later
// run puts those files back, so that what is measured is the program's own work. Shared by
// the job benchmarks.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velundra::bench {

// What getrusage tells of this process and of its children that have ended.
struct Usage {
    double cpuSeconds{0};
    double childSeconds{0};
    long peakKilobytes{0};
};
Usage Now();

// The environment variable's value, or the fallback when it is unset or empty.
std::string EnvOr(const char* name, const char* fallback);

// Runs this program again with the one argument, its standard output into `output` (made
// anew) when that is not empty; its exit status, 1 when it did not start or end.
int RunSelf(const std::string& mode, const std::filesystem::path& output = {});

// A benchmark's modes, by the one argument that picks them ("" for none).
struct BenchMode {
    std::string name;
    std::function<int()> run;
};

// A benchmark's main: runs the mode the argument names, with the program's end turned into
// an exception and whatever error ends it shown; its status, else 1 (2 for an unknown mode,
// with the usage).
int BenchMain(int argc, char** argv, const std::vector<BenchMode>& modes);

struct ReplayJob {
    std::filesystem::path folder;  // the benchmark's folder: recording, work, install, config
    std::filesystem::path source;  // the disc's VIDEO_TS folder
    std::string name;              // names the recording
    std::map<std::string, long> options;  // job options beside the tests' user's
    bool imageStandin{true};  // genisoimage replaced by the stand-in that writes a few bytes
    // What the authoring application's stand-in leaves as the compiled disc (the folder
    // holding VIDEO_TS); empty: the source disc itself.
    std::filesystem::path authored;
};

struct ReplayResult {
    bool completed{false};
    std::vector<std::string> errors;  // why it did not complete
    double wallSeconds{0};
    double ownCpuSeconds{0};
    double outsideCpuSeconds{0};
    double peakMegabytes{0};
    double outsideSeconds{0};  // waited for the outside programs (their replay) and batch files
    double longestPumpWait{0};  // seconds between two turns of the window's event pump
    std::string pumpWaitAfter;  // the status text as that wait began
    std::string pumpWaitBefore;  // and as it ended
};

// The recording's folder; complete once a recording run finished.
std::filesystem::path Recording(const ReplayJob& job);
bool RecordingComplete(const ReplayJob& job);

// One job in this process: recording, or replaying a complete recording. Every run starts
// from the same folders, as the recording did (the files hold paths).
ReplayResult RunReplayedJob(const ReplayJob& job, bool record);

}  // namespace velundra::bench
