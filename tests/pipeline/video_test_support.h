#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "core/settings.h"
#include "model/model.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/working_folders.h"
#include "platform/process_runner.h"

namespace velundra::testing {

inline std::filesystem::path VideoGoldenFile(const std::string& name) {
    const char* data = std::getenv("VELUNDRA_TEST_DATA");
    return std::filesystem::path(data != nullptr ? data : "tests") / "pipeline" / "golden" / name;
}

// Every occurrence of `from` in text replaced by `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// A job of the video stages: the working directory with its title folder for VTS_01 (at
// DiscVTS position 2, the video manager at 1 holding the job's root) and the video
// attributes of its menus.
class VideoStageTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        WorkingDirectory = work.string();
        std::filesystem::create_directories(work);
        MakeModel(work);
    }
    // The video manager and VTS_01 in DiscVTS, the job's root at `root`.
    void MakeModel(const std::filesystem::path& root) {
        velundra::Run().Root = root.string();
        DiscVTS().Add(0, "", root.string(), "");
        VTS_Properties& titleSet = *DiscVTS().Add(0, "", root.string(), "");
        titleSet.Video().Add();
        TitleFolder = workdir::TitleFolderOf(root.string(), "VTS_01_0.VOB");
        workdir::CreateTitleFolders(TitleFolder);
        titleSet.OutputDir = TitleFolder;
        CurrentTitleSetIndex = 2;
    }
    VTS_Properties& TitleSet() { return DiscVTS().Item(2); }
    std::filesystem::path FrameServing() const {
        return std::filesystem::path(TitleFolder) / "FRAMESERVING";
    }

    std::filesystem::path work{dir / "out put"};
};

}  // namespace velundra::testing
