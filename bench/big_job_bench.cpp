// A whole job on a disc of real size, set against copying and imaging the same bytes:
//
//   velundra_big_job_bench   makes (once, kept in the build folder) a PAL disc of
//                            VELUNDRA_BIG_DISC_GB gigabytes (default 1) with ffmpeg, spumux
//                            and dvdauthor (bench/make_big_disc.sh), records once what the
//                            stand-ins of the outside programs leave on it, then runs
//                            VELUNDRA_BIG_PAIRS pairs (default 3) of: a whole job as the job
//                            benchmark runs it (every menu checked, the outside programs a
//                            replay, the image made by genisoimage itself), then `cp -r` of
//                            the disc's VIDEO_TS, a `sync` (the job's copies are on the disk
//                            before they take their names, its stages' work before their
//                            lines in the recovery log) and `genisoimage -dvd-video` of the
//                            copy.
//                            Prints for each pair and as medians: the job's wall time, the
//                            copy and image's, their ratio, the job's own CPU time, its peak
//                            memory and the longest wait of the window's event pump.
//   velundra_big_job_bench job      one replayed job (a pair's first half), its figures on
//                                   standard output
//   velundra_big_job_bench record   the recording run, through the real stand-ins
//
// Each job runs in a process of its own, so that its peak memory is its own.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench/replay_job.h"
#include "support/processes.h"

namespace {

namespace fs = std::filesystem;
using velundra::bench::EnvOr;
using velundra::bench::ReplayJob;
using velundra::bench::ReplayResult;
using velundra::bench::RunSelf;

std::string Gigabytes() { return EnvOr("VELUNDRA_BIG_DISC_GB", "1"); }

fs::path DiscFolder() { return fs::path(VELUNDRA_BIG_FOLDER) / ("disc " + Gigabytes() + " GB"); }

ReplayJob BigJob() {
    ReplayJob job;
    job.folder = fs::path(VELUNDRA_BIG_FOLDER) / ("job " + Gigabytes() + " GB");
    job.source = DiscFolder() / "VIDEO_TS";
    job.name = "disc of " + Gigabytes() + " GB";
    job.imageStandin = false;
    // The authoring application compiles the menus with a dummy title: its disc holds no
    // title VOBs, which the job copies from the source.
    job.authored = job.folder / "authored";
    return job;
}

// Runs a program of the system with its output thrown away; true when it ended with 0.
bool RunTool(const std::vector<std::string>& args) {
    return velundra::testing::RunTool(args, "/dev/null", true) == 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The job's figures, as its process writes them and the driver reads them.
void WriteResult(std::ostream& out, const ReplayResult& r) {
    out << r.wallSeconds << ' ' << r.ownCpuSeconds << ' ' << r.outsideCpuSeconds << ' '
        << r.peakMegabytes << ' ' << r.longestPumpWait << ' ' << r.outsideSeconds << '\n'
        << r.pumpWaitAfter << '\n'
        << r.pumpWaitBefore << '\n';
}

bool ReadResult(const fs::path& file, ReplayResult& r) {
    std::ifstream in(file);
    in >> r.wallSeconds >> r.ownCpuSeconds >> r.outsideCpuSeconds >> r.peakMegabytes >>
        r.longestPumpWait >> r.outsideSeconds;
    in.ignore(1);
    std::getline(in, r.pumpWaitAfter);
    std::getline(in, r.pumpWaitBefore);
    return static_cast<bool>(in);
}

int Job(bool record) {
    const ReplayResult result = velundra::bench::RunReplayedJob(BigJob(), record);
    if (!result.completed) {
        for (const std::string& error : result.errors) {
            std::cerr << error << "\n";
        }
        return 1;
    }
    WriteResult(std::cout, result);
    return 0;
}

// cp -r of the disc's VIDEO_TS, sync, then genisoimage of the copy: the bare cost of the bytes
// with the promise the job makes, the copy on the disk (the image is not flushed, as the
// job's is not).
double CopyAndImage(const fs::path& scratch) {
    fs::remove_all(scratch);
    fs::create_directories(scratch / "disc");
    // As before the job: the previous run's removals and writes are not this run's cost.
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    const bool copied = RunTool({"cp", "-r", BigJob().source.string(), (scratch / "disc").string()});
    if (copied) {
        ::sync();
    }
    const bool imaged = copied && RunTool({"genisoimage", "-dvd-video", "-o",
                                           (scratch / "disc.iso").string(),
                                           (scratch / "disc").string()});
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(scratch);
    return imaged ? seconds : -1;
}

int Driver() {
    if (!fs::exists(DiscFolder() / "made")) {
        std::printf("making the disc of %s GB in %s\n", Gigabytes().c_str(), DiscFolder().c_str());
        std::fflush(stdout);
        if (!RunTool({"bash", VELUNDRA_MAKE_BIG_DISC, DiscFolder().string(), Gigabytes()})) {
            std::cerr << "the disc could not be made: see " << (DiscFolder() / "make.log") << "\n";
            return 1;
        }
    }
    const ReplayJob job = BigJob();
    fs::create_directories(job.authored / "VIDEO_TS");
    for (const auto& file : fs::directory_iterator(job.source)) {
        const std::string name = file.path().filename().string();
        if (name.ends_with("_0.VOB") || !name.ends_with(".VOB") || name == "VIDEO_TS.VOB") {
            fs::copy_file(file.path(), job.authored / "VIDEO_TS" / name,
                          fs::copy_options::overwrite_existing);
        }
    }
    if (!velundra::bench::RecordingComplete(job) && RunSelf("record", job.folder / "record.txt") != 0) {
        std::cerr << "recording the outside programs' files failed\n";
        return 1;
    }
    std::uintmax_t bytes = 0;
    for (const auto& file : fs::directory_iterator(job.source)) {
        bytes += file.file_size();
    }
    const int pairs = std::max(1, std::atoi(EnvOr("VELUNDRA_BIG_PAIRS", "3").c_str()));
    std::printf("disc: %.2f GB in %s\n", static_cast<double>(bytes) / 1e9, job.source.c_str());
    std::vector<double> walls, bares, ratios, ownRatios, cpus, peaks, waits;
    for (int k = 1; k <= pairs; ++k) {
        ReplayResult r;
        const fs::path result = job.folder / "result.txt";
        if (RunSelf("job", result) != 0 || !ReadResult(result, r)) {
            std::cerr << "the job failed\n";
            return 1;
        }
        fs::remove_all(job.folder / "work");
        const double bare = CopyAndImage(job.folder / "copy");
        if (bare <= 0) {
            std::cerr << "cp -r or genisoimage failed\n";
            return 1;
        }
        const double own = r.wallSeconds - r.outsideSeconds;
        std::printf("pair %d: job wall %.2f s (%.2f s of it in the replayed outside programs); "
                    "cp -r + sync + genisoimage %.2f s; ratio %.2f (%.2f without the replays); own CPU "
                    "%.2f s; peak memory %.1f MB; longest event-pump wait %.3f s (after \"%s\", "
                    "before \"%s\")\n",
                    k, r.wallSeconds, r.outsideSeconds, bare, r.wallSeconds / bare, own / bare,
                    r.ownCpuSeconds, r.peakMegabytes, r.longestPumpWait, r.pumpWaitAfter.c_str(),
                    r.pumpWaitBefore.c_str());
        std::fflush(stdout);
        walls.push_back(r.wallSeconds);
        bares.push_back(bare);
        ratios.push_back(r.wallSeconds / bare);
        ownRatios.push_back(own / bare);
        cpus.push_back(r.ownCpuSeconds);
        peaks.push_back(r.peakMegabytes);
        waits.push_back(r.longestPumpWait);
    }
    std::printf("median of %d: job wall %.2f s; cp -r + sync + genisoimage %.2f s; ratio %.2f (%.2f "
                "without the replays); own CPU %.2f s; peak memory %.1f MB (most %.1f); longest "
                "event-pump wait %.3f s (most %.3f)\n",
                pairs, Median(walls), Median(bares), Median(ratios), Median(ownRatios),
                Median(cpus), Median(peaks),
                *std::max_element(peaks.begin(), peaks.end()), Median(waits),
                *std::max_element(waits.begin(), waits.end()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return velundra::bench::BenchMain(argc, argv,
                                      {{"job", [] { return Job(false); }},
                                       {"record", [] { return Job(true); }},
                                       {"", Driver}});
}
