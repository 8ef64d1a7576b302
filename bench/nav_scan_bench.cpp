// The scan of a joined menu VOB for its navigation packs against reading the same file
// straight through in the same chunks, so that the two throughputs can be set side by side.
// The VOB (VELUNDRA_NAV_BENCH_MB megabytes, 384 by default) is made once in the temporary
// folder: a navigation pack every 12 sectors, a new cell every 120, a new VOB id every 1200,
// and packs of noise between them.
//
//   velundra_navscan_bench [--benchmark_...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "formats/pack_file.h"
#include "subpicture/subpicture_scan.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kPack = 2048;

class BenchVob {
public:
    BenchVob() {
        const char* env = std::getenv("VELUNDRA_NAV_BENCH_MB");
        const long megabytes = env != nullptr && std::atol(env) > 0 ? std::atol(env) : 384;
        sectors_ = static_cast<std::int64_t>(megabytes) * 1024 * 1024 / kPack;
        path_ =
            fs::temp_directory_path() / ("velundra-navscan-" + std::to_string(::getpid()) + ".vob");
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        std::mt19937 random(7);
        std::vector<std::uint8_t> pack(kPack);
        for (std::int64_t s = 0; s < sectors_; ++s) {
            for (auto& b : pack) {
                b = static_cast<std::uint8_t>(random());
            }
            pack[0x26] = 0x00;
            pack[0x27] = 0x00;
            pack[0x28] = 0x01;
            pack[0x29] = s % 12 == 0 ? 0xBF : 0xE0;
            pack[0x41F] = static_cast<std::uint8_t>((s / 1200 + 1) >> 8);
            pack[0x420] = static_cast<std::uint8_t>(s / 1200 + 1);
            pack[0x422] = static_cast<std::uint8_t>(s % 1200 / 120 + 1);
            out.write(reinterpret_cast<const char*>(pack.data()), kPack);
        }
    }
    ~BenchVob() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    std::int64_t Bytes() const { return sectors_ * static_cast<std::int64_t>(kPack); }

private:
    fs::path path_;
    std::int64_t sectors_{0};
};

const BenchVob& Vob() {
    static const BenchVob vob;
    return vob;
}

void PlainRead(benchmark::State& state) {
    const BenchVob& vob = Vob();
    for (auto _ : state) {
        std::ifstream in(vob.Path(), std::ios::binary);
        std::vector<char> buffer(static_cast<std::size_t>(velundra::navpack::kChunkPacks) * kPack);
        std::int64_t total = 0;
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            total += in.gcount();
            benchmark::DoNotOptimize(buffer.data());
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * vob.Bytes());
}
BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void NavPackScan(benchmark::State& state) {
    const BenchVob& vob = Vob();
    for (auto _ : state) {
        std::int64_t cells = 0;
        int previous = -1;
        const velundra::NavPackScan scan = velundra::ScanNavigationPacks(
            vob.Path().string(),
            [&](std::int64_t, std::uint16_t vobId, std::uint8_t cellId) {
                const int ids = (vobId << 8) | cellId;
                if (ids != previous) {
                    ++cells;
                    previous = ids;
                }
            },
            [] { return false; });
        if (!scan.complete) {
            state.SkipWithError("the scan did not finish");
            break;
        }
        benchmark::DoNotOptimize(cells);
    }
    state.SetBytesProcessed(state.iterations() * vob.Bytes());
}
BENCHMARK(NavPackScan)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
