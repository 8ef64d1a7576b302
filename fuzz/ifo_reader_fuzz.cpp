// Arbitrary bytes as an IFO, read with its menus: once as the video manager's VIDEO_TS.IFO
// and once as the IFO of title set 1 after a video manager that lists it. A damaged file
// must end in the reader's report (turned into an exception here), never in a crash, a
// hang or an allocation that the file's size cannot justify: the peak of the heap while one
// input is read may not pass a fixed multiple of its size plus a fixed allowance.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/timecode.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "reader/ifo_reader.h"
#include "support/fake_view.h"

namespace {

using namespace velundra;

// What the heap may grow by while one input is read. The test discs' IFOs take about 4
// bytes per byte of file, and the reader's own limits on shared tables allow some 900 at
// worst; a model that grows with what a count claims rather than with the bytes that
// describe it passes this soon. The allowance covers what any file may cost: the title
// tables of 99 title sets, a few gaps in the menu cell ids.
constexpr std::int64_t kBytesPerInputByte = 1024;
constexpr std::int64_t kAllowance = 8 << 20;

// Bytes allocated since the input began, less those freed; allocations of the fuzzer's
// own between inputs are not counted.
struct HeapWatch {
    bool on{false};
    std::int64_t now{0};
    std::int64_t limit{0};
    std::size_t inputSize{0};
};
HeapWatch watch;

void OnMalloc(const volatile void*, std::size_t size) {
    if (!watch.on) {
        return;
    }
    watch.now += static_cast<std::int64_t>(size);
    if (watch.now > watch.limit) {
        watch.on = false;
        std::fprintf(stderr,
                     "==heap== reading an input of %zu bytes took more than %lld bytes of "
                     "heap\n",
                     watch.inputSize, static_cast<long long>(watch.limit));
        std::abort();
    }
}

void OnFree(const volatile void* p) {
    if (watch.on && p != nullptr) {
        watch.now -=
            static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
    }
}

void Prepare() {
    static bool prepared = [] {
        AppSettings.Add();
        RunState.Add();
        // The log lines are built but go nowhere: the main log has no file.
        Options().Default_Enable_Log = 1;
        Options().DummyPGC = 1;
        // Dummy cells are demuxed and indexed into the run's working directory: one of the
        // fuzzer's own, with a program folder that holds no outside program, so that nothing
        // is started and nothing lands beside the fuzzer.
        static std::string work = "/tmp/velundra-fuzz-XXXXXX";
        if (mkdtemp(work.data()) == nullptr) {
            std::abort();
        }
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(work, ec);
        });
        setenv("VELUNDRA_HOME", (work + "/home").c_str(), 1);
        setenv("VELUNDRA_LAUNCHER", "", 1);
        Run().Root = work;
        Run().Pgcdemux = true;
        SetEndProgramHandler([] { throw ProgramEnded(); });
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
        return true;
    }();
    (void)prepared;
}

void ReadAs(std::span<const std::uint8_t> bytes, const char* path, bool videoManager) {
    try {
        GetIFOParamsFromImage(bytes, path, true, "ALL", videoManager);
    } catch (const ProgramEnded&) {
    }
}

// Everything one input leaves is released again, so that the fuzzer's leak check only
// fires for a real leak.
void ReleaseAll(velundra::testing::FakeView& view) {
    ReleaseModelAtProgramEnd();
    std::vector<SubStreamModeRecord>().swap(SubStreamModeTable);
    std::string().swap(VideoStandard);
    view.errors = {};
    view.logLines = {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Prepare();
    static velundra::testing::FakeView view;
    const std::span<const std::uint8_t> bytes(data, size);
    watch = {true, 0, kBytesPerInputByte * static_cast<std::int64_t>(size) + kAllowance, size};

    ReadAs(bytes, "/fuzz/VIDEO_TS.IFO", true);
    ReleaseAll(view);

    // A video manager that lists title set 1 with one title of three chapters.
    DiscVTS().Add(0, "", "", "");
    TITLES_Properties& title = *TitleVTS().Add(0, "", "", "")->TITLES().Add();
    title.Chapter_Count = 3;
    title.VTS = 1;
    title.VTS_TTN = 1;
    title.TitleNumber = 1;
    ReadAs(bytes, "/fuzz/VTS_01_0.IFO", false);
    ReleaseAll(view);
    watch.on = false;
    return 0;
}
