// Arbitrary bytes as Muxman's output VOB of the video manager's menu and as the source disc's
// VIDEO_TS.IFO (a pair, fuzz_frame.h): the splice reads the VOB's navigation packs into the
// rebuilt menu VOB, then the IFO correction lays the source IFO out anew for it. The model
// holds one menu VOB id of two cells, kept in one language unit.
#include <filesystem>
#include <string>

#include "core/bits.h"
#include "core/job_state.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "fuzz_frame.h"
#include "job/muxman_state.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "muxman/menu_splice.h"

namespace velundra::fuzz {
namespace {

namespace fs = std::filesystem;

std::string Relative(const fs::path& path) {
    return fs::relative(path, WorkFolder()).string();
}

}  // namespace

void OneInput(Bytes input) {
    const auto [vob, ifo] = SplitPair(input);
    const fs::path root = WorkFolder() / "work";
    fs::create_directories(root / "VIDEO_TS");
    const std::string folder = workdir::TitleFolderOf(root.string(), "VIDEO_TS.VOB");
    workdir::CreateTitleFolders(folder);
    WriteInput(Relative(fs::path(workdir::InTitleFolder(folder, workdir::TitleSub::Muxman)) /
                        CreateVOBName(1) / "VTS_01_1.VOB"),
               vob);
    VideoStandard = "NTSC";
    VTS_Properties& item = *DiscVTS().Add(0, folder, root.string(), "");
    item.Authored = true;
    item.OriginalIfo = WriteInput("source/VIDEO_TS.IFO", ifo).string();
    Video_Properties& video = *item.Video().Add();
    VOB_ID_Properties& menu = *item.Vob_Id().Add();
    VobID_Properties& ifoVob = *video.VobId().Add();
    menu.Vob_Type = "Video";
    for (int c = 0; c < 2; ++c) {
        menu.CELL_ID().Add()->Frames = 1;
        ifoVob.CellId().Add()->Frames = 1;
    }
    Language_Properties& unit = *item.Language().Add(0, "en");
    unit.PGC_Number().Add(3);
    unit.Language_Folder = "en";
    unit.PGC_Quantity = 1;
    muxman::SpliceMuxmanOutput();

    ReleaseModelAtProgramEnd();
    std::string().swap(VideoStandard);
    MuxRunFailed = false;
    MuxSpliceFailed = false;
}

}  // namespace velundra::fuzz
