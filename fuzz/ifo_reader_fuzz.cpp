// Arbitrary bytes as an IFO, read with its menus: once as the video manager's VIDEO_TS.IFO
// and once as the IFO of title set 1 after a video manager that lists it. A damaged file
// must end in the reader's report (turned into an exception here), never in a crash, a
// hang or an allocation that the file's size cannot justify.
#include <cstddef>
#include <cstdint>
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

void Prepare() {
    static bool prepared = [] {
        AppSettings.Add();
        RunState.Add();
        // The log lines are built but go nowhere: the main log has no file.
        Options().Default_Enable_Log = 1;
        Options().DummyPGC = 1;
        SetEndProgramHandler([] { throw ProgramEnded(); });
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
    return 0;
}
