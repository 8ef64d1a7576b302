// Reads every IFO of the largest test disc into the model, and has libdvdread open the same
// disc and read the same tables (the title tables, the menu language units with their PGCs
// and the menu cell address tables), so that the two can be set side by side in one run.
//
//   velundra_ifo_bench [--benchmark_...]   with VELUNDRA_DISCS naming the discs' folder
//                                           (default: the build's test discs)
#include <benchmark/benchmark.h>
#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/timecode.h"
#include "model/model.h"
#include "reader/ifo_reader.h"

namespace {

namespace fs = std::filesystem;

struct Disc {
    fs::path videoTs;
    std::vector<fs::path> ifos;  // VIDEO_TS.IFO first, then the title sets in order
    std::uintmax_t bytes{0};
};

Disc ReadDiscFolder(const fs::path& folder) {
    Disc disc;
    disc.videoTs = folder / "VIDEO_TS";
    if (!fs::is_regular_file(disc.videoTs / "VIDEO_TS.IFO")) {
        return disc;
    }
    disc.ifos.push_back(disc.videoTs / "VIDEO_TS.IFO");
    for (int n = 1; n <= 99; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", n);
        if (!fs::is_regular_file(disc.videoTs / name)) {
            break;
        }
        disc.ifos.push_back(disc.videoTs / name);
    }
    for (const auto& entry : fs::directory_iterator(disc.videoTs)) {
        disc.bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    return disc;
}

// The disc with the most bytes in its VIDEO_TS folder.
const Disc& LargestDisc() {
    static const Disc largest = [] {
        const char* env = std::getenv("VELUNDRA_DISCS");
        const fs::path folder = env != nullptr && *env != '\0' ? env : VELUNDRA_DEFAULT_DISCS;
        Disc best;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            Disc disc = ReadDiscFolder(entry.path());
            if (!disc.ifos.empty() && disc.bytes > best.bytes) {
                best = std::move(disc);
            }
        }
        if (best.ifos.empty()) {
            std::cerr << "no test disc in " << folder << " (build the tests first)\n";
            std::exit(1);
        }
        std::cerr << "disc: " << best.videoTs << ", " << best.ifos.size() << " IFOs\n";
        return best;
    }();
    return largest;
}

void ReaderIntoModel(benchmark::State& state) {
    using namespace velundra;
    const Disc& disc = LargestDisc();
    std::vector<std::string> paths;
    for (const fs::path& ifo : disc.ifos) {
        paths.push_back(ifo.string());
    }
    AppSettings.Add();
    RunState.Add();
    for (auto _ : state) {
        StartJobModel();
        VideoStandard.clear();
        for (std::size_t k = 0; k < paths.size(); ++k) {
            GetIFOParams(paths[k], true, "ALL", k == 0);
        }
        benchmark::DoNotOptimize(DiscVTS().Count());
    }
    ReleaseModelAtProgramEnd();
    AppSettings.Clear();
    RunState.Clear();
}
BENCHMARK(ReaderIntoModel);

// libdvdread's messages (it looks for a device behind the folder) would only slow it down.
void Quiet(void*, dvd_logger_level_t, const char*, va_list) {}
const dvd_logger_cb kQuiet{Quiet};

void LibdvdreadSameTables(benchmark::State& state) {
    const Disc& disc = LargestDisc();
    const std::string folder = disc.videoTs.parent_path().string();
    const int titleSets = static_cast<int>(disc.ifos.size()) - 1;
    for (auto _ : state) {
        dvd_reader_t* dvd = DVDOpen2(nullptr, &kQuiet, folder.c_str());
        if (dvd == nullptr) {
            state.SkipWithError("libdvdread cannot open the disc");
            break;
        }
        for (int n = 0; n <= titleSets; ++n) {
            ifo_handle_t* ifo = n == 0 ? ifoOpenVMGI(dvd) : ifoOpenVTSI(dvd, n);
            if (ifo == nullptr) {
                state.SkipWithError("libdvdread cannot open an IFO");
                break;
            }
            int read = n == 0 ? ifoRead_TT_SRPT(ifo) : ifoRead_VTS_PTT_SRPT(ifo);
            read += ifoRead_PGCI_UT(ifo);
            read += ifoRead_C_ADT(ifo);
            benchmark::DoNotOptimize(read);
            ifoClose(ifo);
        }
        DVDClose(dvd);
    }
}
BENCHMARK(LibdvdreadSameTables);

}  // namespace

BENCHMARK_MAIN();
