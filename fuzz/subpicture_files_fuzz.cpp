// Arbitrary bytes as a chain's VobSub index and its first stream's sub-picture script (a
// pair, fuzz_frame.h): every line read by each line reader, then both loaded into the model
// as the cell loader loads them, time stamps included.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/job_state.h"
#include "core/settings.h"
#include "fuzz_frame.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "subpicture/sst_cells.h"
#include "subpicture/sst_script.h"
#include "subpicture/vobsub_index.h"

namespace velundra::fuzz {
namespace {

template <class F>
void EachLine(std::string_view text, F&& line) {
    std::size_t position = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        line(text.substr(0, end), position++);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

void WriteAt(const std::string& path, Bytes bytes) {
    WriteInput(std::filesystem::relative(path, WorkFolder()).string(), bytes);
}

}  // namespace

void OneInput(Bytes input) {
    const auto [index, script] = SplitPair(input);
    EachLine(AsText(index), [](std::string_view line, std::size_t) { (void)ReadIndexLine(line); });
    EachLine(AsText(script), [](std::string_view line, std::size_t position) {
        (void)ScriptLineKindAt(line, position);
        (void)IsEventLine(line, position);
        (void)ReadTape(line);
        (void)ReadPixelArea(line);
        (void)ReadDisplayArea(line);
        (void)ReadContrast(line);
        (void)ReadColour(line);
        if (const auto event = ReadScriptEvent(line)) {
            (void)ReadBitmapName(BitmapBaseName(event->bitmap));
        }
    });

    const std::string root = (WorkFolder() / "work").string();
    std::filesystem::create_directories(root);
    TitleFolder = workdir::TitleFolderOf(root, "VTS_01_0.VOB");
    workdir::CreateTitleFolders(TitleFolder);
    WriteAt(workdir::SubpictureIndex(TitleFolder, 1), index);
    WriteAt(workdir::SubpictureScript(TitleFolder, 1, 0), script);
    // A title set of two VOB ids of two cells each.
    VTS_Properties& titleSet = *DiscVTS().Add(0, "", "", "");
    for (int v = 0; v < 2; ++v) {
        VOB_ID_Properties& vob = *titleSet.Vob_Id().Add();
        for (int c = 0; c < 2; ++c) {
            vob.CELL_ID().Add();
        }
    }
    CurrentTitleSetIndex = 1;
    Run().StreamCount = 1;
    Options().ExamineHighlights = 1;
    LoadSSTCells(1);

    ReleaseModelAtProgramEnd();
    std::string().swap(TitleFolder);
    CurrentTitleSetIndex = 0;
}

}  // namespace velundra::fuzz
