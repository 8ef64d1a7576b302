// Arbitrary text as the strip list of an earlier pass (DummyVobs.txt in the run's root
// folder), taken again by the preview's listing: the video manager with a video menu, a still
// menu of two cells and a dummy, and a title set with a still and a video.
#include <filesystem>
#include <string>

#include "core/settings.h"
#include "core/timecode.h"
#include "fuzz_frame.h"
#include "model/model.h"
#include "ui/preview/asset_tree.h"

namespace velundra::fuzz {
namespace {

namespace fs = std::filesystem;

VOB_ID_Properties& AddVob(VTS_Properties& set, const char* type, int cells) {
    VOB_ID_Properties& vob = *set.Vob_Id().Add();
    vob.Vob_Type = type;
    vob.IsMenu = true;
    for (int c = 0; c < cells; ++c) {
        vob.CELL_ID().Add()->VobType = type;
    }
    return vob;
}

}  // namespace

void OneInput(Bytes input) {
    const fs::path root = WorkFolder() / "job";
    WriteInput("job/DummyVobs.txt", input);
    VideoStandard = "PAL";
    for (int n = 1; n <= 2; ++n) {
        VTS_Properties& set = *DiscVTS().Add(0, "", "", "");
        set.Root = root.string();
        set.OutputDir = (root / (n == 1 ? "VIDEO_TS" : "VTS_01")).string();
        fs::create_directories(set.OutputDir);
    }
    AddVob(DiscVTS().Item(1), "Video", 1).Frames = 250;
    AddVob(DiscVTS().Item(1), "StillMenu", 2);
    AddVob(DiscVTS().Item(1), "Video", 1).Dummy = true;
    AddVob(DiscVTS().Item(2), "StillMenu", 1);
    AddVob(DiscVTS().Item(2), "Video", 1).Frames = 240;

    ui::AssetTree tree;
    ui::PreviewTotals totals;
    ui::LoadFiles(tree, totals, [](const std::string&) { return true; });

    ReleaseModelAtProgramEnd();
    std::string().swap(VideoStandard);
}

}  // namespace velundra::fuzz
