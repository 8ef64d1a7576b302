// Arbitrary lines as the names of the files a demuxer left: each read for its demux name,
// and those that can be file names made into files of the title folder's DEMUXED folder,
// which the renaming then walks.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_lists.h"
#include "core/job_state.h"
#include "core/progress.h"
#include "fuzz_frame.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/demux/demux_naming.h"

namespace velundra::fuzz {
namespace {

bool UsableFileName(std::string_view name) {
    return !name.empty() && name.size() <= 200 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

void OneInput(Bytes input) {
    std::vector<std::string> names;
    std::string_view text = AsText(input);
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        names.emplace_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    for (const std::string& name : names) {
        (void)DecrypterDemuxName(name);
    }

    WorkingDirectory = (WorkFolder() / "work").string();
    std::filesystem::create_directories(WorkingDirectory);
    TitleFolder = workdir::TitleFolderOf(WorkingDirectory, "VTS_01_0.VOB");
    workdir::CreateTitleFolders(TitleFolder);
    VTS_Properties& titleSet = *DiscVTS().Add(0, "", "", "");
    titleSet.Audio().Add("AC3", "");
    for (int v = 0; v < 3; ++v) {
        titleSet.Vob_Id().Add()->CELL_ID().Add();
    }
    CurrentTitleSetIndex = 1;
    ProgressBar1.Max(100);
    const std::string demuxed = TitleFolder + "/DEMUXED";
    for (std::size_t i = 0; i < names.size() && i < 64; ++i) {
        if (UsableFileName(names[i])) {
            // Every other one empty: the renaming deletes those.
            std::ofstream(demuxed + "/" + names[i], std::ios::binary) << (i % 2 ? "x" : "");
        }
    }
    EnableFileRename(demuxed);

    ReleaseModelAtProgramEnd();
    std::vector<std::string>().swap(FileList);
    std::string().swap(WorkingDirectory);
    std::string().swap(TitleFolder);
    CurrentTitleSetIndex = 0;
}

}  // namespace velundra::fuzz
