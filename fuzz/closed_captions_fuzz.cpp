// Arbitrary text as a chain's caption file (SUBTITLES/PGC_1.scc), spread over the caption
// files of a title set's menu VOBs and cells: a "Video" VOB of two cells and a still menu of
// two.
#include <filesystem>
#include <string>

#include "core/job_state.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "fuzz_frame.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "subpicture/closed_captions.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const std::string root = (WorkFolder() / "work").string();
    std::filesystem::create_directories(root);
    TitleFolder = workdir::TitleFolderOf(root, "VTS_01_0.VOB");
    workdir::CreateTitleFolders(TitleFolder);
    WriteInput(std::filesystem::relative(workdir::CaptionFile(TitleFolder, 1), WorkFolder()).string(),
               input);
    VideoStandard = "NTSC";
    VTS_Properties& titleSet = *DiscVTS().Add(0, "", "", "");
    Video_Properties& video = *titleSet.Video().Add();
    for (const char* type : {"Video", "StillMenu"}) {
        VOB_ID_Properties& vob = *titleSet.Vob_Id().Add();
        VobID_Properties& ifo = *video.VobId().Add();
        vob.Vob_Type = type;
        for (int c = 0; c < 2; ++c) {
            CELL_ID_Properties& cell = *vob.CELL_ID().Add();
            ifo.CellId().Add();
            cell.StartFrame = 300 * c;
            cell.EndFrame = 300 * (c + 1);
            cell.TotalFrames = 600 + 300 * c;
        }
    }
    CurrentTitleSetIndex = 1;
    ProcessCC(1);

    ReleaseModelAtProgramEnd();
    std::string().swap(TitleFolder);
    std::string().swap(VideoStandard);
    CurrentTitleSetIndex = 0;
}

}  // namespace velundra::fuzz
