/*
 * The frame every fuzz target shares. On its first call it makes a temporary work folder and sets
 * a program environment that starts no outside program. For each input it then sets up a fake view
 * and fresh settings, arms a heap watch, runs the target's OneInput, and afterwards clears the
 * settings and empties the work folder. The heap watch relies on the sanitizer's malloc and free
 * hooks, and it aborts once an input's net allocations pass a limit that grows with the input's
 * size. WriteInput and SplitPair turn an input into files or into two parts.
 */
#include "fuzz_frame.h"

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "core/log.h"
#include "core/settings.h"
#include "platform/tracer.h"
#include "support/fake_view.h"

namespace velundra::fuzz {
namespace {

namespace fs = std::filesystem;

// Bytes allocated since the input began, less those freed; allocations of the fuzzer's
// own between inputs are not counted.
struct HeapWatch {
    // Counting only happens while this is set, and OnMalloc clears it before reporting so that the
    // report's own allocations are not counted.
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
        // This subtracts the allocator's size of the block, so memory allocated before the input
        // began and freed during it can take now below zero.
        watch.now -=
            static_cast<std::int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
    }
}

fs::path work;

void Prepare() {
    // The static initialiser runs only once per process, so the folder, the environment and the
    // hooks are set up once across all inputs.
    static bool prepared = [] {
        // mkdtemp replaces the X's in place, which is why the name is held in a writable string.
        std::string folder = "/tmp/velundra-fuzz-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr) {
            std::abort();
        }
        work = fs::path(folder) / "work";
        fs::create_directories(work);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(work.parent_path(), ec);
        });
        // A program folder that holds no outside program and no launcher: nothing the readers
        // call on is started, and nothing lands beside the fuzzer.
        setenv("VELUNDRA_HOME", (work.parent_path() / "home").c_str(), 1);
        setenv("VELUNDRA_CONFIG_DIR", (work.parent_path() / "config").c_str(), 1);
        setenv("VELUNDRA_LAUNCHER", "", 1);
        // A reader that ends the program throws instead of exiting, and LLVMFuzzerTestOneInput
        // catches the throw so the fuzzer can go on.
        SetEndProgramHandler([] { throw ProgramEnded(); });
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
        return true;
    }();
    (void)prepared;
}

// Options and run state of a fresh start, with the log lines built but written nowhere.
void FreshSettings() {
    AppSettings.Clear();
    AppSettings.Add();
    RunState.Clear();
    RunState.Add();
    Options().Default_Enable_Log = 1;
}

void EmptyWorkFolder() {
    std::error_code ec;
    // Only the folder's contents are removed, so work itself remains for the next input, and
    // errors are ignored.
    for (const fs::directory_entry& e : fs::directory_iterator(work, ec)) {
        fs::remove_all(e.path(), ec);
    }
}

}  // namespace

const fs::path& WorkFolder() {
    return work;
}

fs::path WriteInput(std::string_view name, Bytes input) {
    const fs::path path = work / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(input.data()),
               static_cast<std::streamsize>(input.size()));
    return path;
}

// The first four bytes give a big-endian length. For example, 00 00 00 05 followed by 8 bytes
// splits into 5 and 3, and a claim longer than the rest is clipped to it. Fewer than four bytes
// give an empty first part.
std::pair<Bytes, Bytes> SplitPair(Bytes input) {
    if (input.size() < 4) {
        return {input.first(0), input};
    }
    const std::size_t claimed = (std::size_t{input[0]} << 24) | (std::size_t{input[1]} << 16) |
                                (std::size_t{input[2]} << 8) | std::size_t{input[3]};
    const Bytes rest = input.subspan(4);
    const std::size_t first = std::min(claimed, rest.size());
    return {rest.first(first), rest.subspan(first)};
}

}  // namespace velundra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velundra;
    fuzz::Prepare();
    {
        velundra::testing::FakeView view;
        fuzz::FreshSettings();
        // The watch is armed after FreshSettings, so the settings' own allocations are not charged
        // to the input.
        fuzz::watch = {
            true, 0, fuzz::kBytesPerInputByte * static_cast<std::int64_t>(size) + fuzz::kAllowance,
            size};
        try {
            fuzz::OneInput(fuzz::Bytes(data, size));
        } catch (const ProgramEnded&) {
            // The reader's own end of the program after its report: an answer.
        }
        // The watch is turned off before the settings are cleared, and the view goes out of scope
        // before the folder is emptied.
        fuzz::watch.on = false;
        AppSettings.Clear();
        RunState.Clear();
    }
    fuzz::EmptyWorkFolder();
    return 0;
}
