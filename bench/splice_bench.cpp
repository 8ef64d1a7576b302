// The splice of a large per-VOB-ID Muxman output into a menu VOB against copying the same
// bytes in the same blocks, so that the two throughputs can be set side by side. The output
// (VELUNDRA_SPLICE_BENCH_MB megabytes, 256 by default) is made once in the temporary folder:
// a navigation pack every 12 sectors, a new cell every 120 with new highlight information
// whose four buttons get their commands back from the model, and packs of noise between.
//
//   velundra_splice_bench [--benchmark_...]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/settings.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "muxman/menu_splice.h"

namespace {

namespace fs = std::filesystem;
constexpr std::size_t kPack = 2048;
constexpr std::size_t kBlock = 12800 * kPack;

class BenchOutput {
public:
    BenchOutput() {
        const char* env = std::getenv("VELUNDRA_SPLICE_BENCH_MB");
        const long megabytes = env != nullptr && std::atol(env) > 0 ? std::atol(env) : 256;
        const std::int64_t sectors = static_cast<std::int64_t>(megabytes) * 1024 * 1024 / kPack;
        root_ = fs::temp_directory_path() / ("velundra-splice-" + std::to_string(::getpid()));
        const fs::path folder = root_ / "VTS_01" / "MUXMAN" / "001";
        fs::create_directories(folder);
        fs::create_directories(root_ / "VIDEO_TS");
        source_ = folder / "VTS_01_1.VOB";
        std::ofstream out(source_, std::ios::binary | std::ios::trunc);
        std::mt19937 random(7);
        std::vector<std::uint8_t> pack(kPack);
        for (std::int64_t s = 0; s < sectors; ++s) {
            for (auto& b : pack) {
                b = static_cast<std::uint8_t>(random());
            }
            pack[0x26] = 0x00;
            pack[0x27] = 0x00;
            pack[0x28] = 0x01;
            pack[0x29] = s % 12 == 0 ? 0xBF : 0xE0;
            pack[0x422] = static_cast<std::uint8_t>(s / 120 % 255 + 1);
            pack[0x8E] = s % 120 == 0 ? 1 : 0;
            pack[0x9B] = 0x10;
            out.write(reinterpret_cast<const char*>(pack.data()), kPack);
        }
        bytes_ = sectors * static_cast<std::int64_t>(kPack);
    }
    ~BenchOutput() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // A job model of one authored item whose VOB id 1 has 255 cells, each with one bitmap of
    // a four-button highlight.
    void Model() const {
        using namespace velundra;
        StartJobModel();
        AppSettings.Clear();
        AppSettings.Add();
        RunState.Clear();
        RunState.Add();
        Options().SingleMXP = 0;
        VTS_Properties& item = *DiscVTS().Add(0, (root_ / "VTS_01").string(), root_.string(), "");
        item.Authored = true;
        VOB_ID_Properties& vob = *item.Vob_Id().Add();
        CELL_DETAILS& details = vob.SUB_STREAM().Add()->CELL_DETAILS();
        for (int c = 1; c <= 255; ++c) {
            vob.CELL_ID().Add();
            HIGHLIGHT_STREAM_Properties& h = *details.Add()->bmp().Add()->HIGHLIGHT_STREAM().Add();
            for (int b = 0; b < 4; ++b) {
                BUTTON_DETAILS_Properties& button = *h.BUTTON_DETAILS().Add();
                button.Button_Action_String = "2004000000000001";
                button.HIGH_LIGHT_AREA().Add();
            }
        }
    }

    const fs::path& Source() const { return source_; }
    fs::path Copy() const { return root_ / "copy.vob"; }
    std::int64_t Bytes() const { return bytes_; }

private:
    fs::path root_;
    fs::path source_;
    std::int64_t bytes_{0};
};

const BenchOutput& Output() {
    static const BenchOutput output;
    return output;
}

void PlainCopy(benchmark::State& state) {
    const BenchOutput& output = Output();
    std::vector<char> buffer(kBlock);
    for (auto _ : state) {
        std::ifstream in(output.Source(), std::ios::binary);
        std::ofstream out(output.Copy(), std::ios::binary | std::ios::trunc);
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) ||
               in.gcount() > 0) {
            out.write(buffer.data(), in.gcount());
        }
    }
    state.SetBytesProcessed(state.iterations() * output.Bytes());
}
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

void Splice(benchmark::State& state) {
    const BenchOutput& output = Output();
    output.Model();
    for (auto _ : state) {
        const auto result = velundra::muxman::NewUpdateVOBs(
            [](std::int16_t, const velundra::muxman::FinishedNavs&,
               const velundra::muxman::NavArray&) { return true; });
        if (result != velundra::muxman::SpliceResult::Done) {
            state.SkipWithError("the splice did not finish");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * output.Bytes());
}
BENCHMARK(Splice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
