// Arbitrary bytes as an IFO: checked as before a job (its table pointers, the sectors its
// cells address), then read with its menus, once as the video manager's VIDEO_TS.IFO and
// once as the IFO of title set 1 after a video manager that lists it. A damaged file must end
// in the check's refusal or the reader's report, never in a crash, a hang or an allocation
// that the file's size cannot justify.
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/timecode.h"
#include "fuzz_frame.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "reader/ifo_reader.h"
#include "reader/ifo_tables.h"
#include "reader/vob_extents.h"

namespace velundra::fuzz {
namespace {

void CheckAsBeforeAJob(Bytes bytes) {
    try {
        const IfoImage ifo(bytes, "/fuzz/VTS_01_0.IFO");
        CheckTablePointers(ifo);
        CellSectors(ifo);
    } catch (const VError&) {
    }
}

void ReadAs(Bytes bytes, const char* path, bool videoManager) {
    try {
        GetIFOParamsFromImage(bytes, path, true, "ALL", videoManager);
    } catch (const ProgramEnded&) {
    }
}

// Everything one input leaves is released again, so that the fuzzer's leak check only
// fires for a real leak.
void ReleaseAll() {
    ReleaseModelAtProgramEnd();
    std::vector<SubStreamModeRecord>().swap(SubStreamModeTable);
    std::string().swap(VideoStandard);
}

}  // namespace

void OneInput(Bytes input) {
    // Dummy cells are demuxed and indexed into the run's working directory: the fuzzer's
    // own, whose program folder holds no outside program, so that nothing is started.
    Options().DummyPGC = 1;
    Run().Root = WorkFolder().string();
    Run().Pgcdemux = true;

    CheckAsBeforeAJob(input);
    ReadAs(input, "/fuzz/VIDEO_TS.IFO", true);
    ReleaseAll();

    // A video manager that lists title set 1 with one title of three chapters.
    DiscVTS().Add(0, "", "", "");
    TITLES_Properties& title = *TitleVTS().Add(0, "", "", "")->TITLES().Add();
    title.Chapter_Count = 3;
    title.VTS = 1;
    title.VTS_TTN = 1;
    title.TitleNumber = 1;
    ReadAs(input, "/fuzz/VTS_01_0.IFO", false);
    ReleaseAll();
}

}  // namespace velundra::fuzz
