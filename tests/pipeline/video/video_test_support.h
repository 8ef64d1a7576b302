#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "core/settings.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "oracle/key_values.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/process_runner.h"
#include "support/model_builder.h"
#include "support/processes.h"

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

    // The indexer stand-in under its three names in the install folder's new.dvd2avi; it
    // notes its runs.
    void InstallIndexers() {
        std::filesystem::create_directories(install / "new.dvd2avi");
        for (const char* indexer : {"dvd2avidg.exe", "dvd2avirb.exe", "DGIndex.exe"}) {
            std::filesystem::create_symlink(Standin("DGIndex.exe"), install / "new.dvd2avi" / indexer);
        }
    }
    // The programs of the indexer runs, in order.
    std::vector<std::string> IndexerRuns() const {
        std::vector<std::string> programs;
        if (std::filesystem::exists(dir / "index_args.txt")) {
            for (const std::string& line : ReadLines(dir / "index_args.txt")) {
                programs.push_back(line.substr(0, line.find('\t')));
            }
        }
        return programs;
    }
    // A stream of the media folder's video classes or index fixtures (make_media.sh), and
    // what ffprobe read of them.
    static std::filesystem::path ClassStream(const std::string& name) {
        const std::filesystem::path video = MediaFolder() / "video";
        const std::filesystem::path classes = video / "class" / (name + ".m2v");
        return std::filesystem::exists(classes) ? classes : video / "index" / (name + ".m2v");
    }
    static KeyValues ClassManifest() {
        return KeyValues::Load(MediaFolder() / "video" / "class" / "manifest.txt");
    }
    // The indexer's rate of the manifest's "num/den" as a frames-per-second value.
    static double ManifestRate(const std::string& name) {
        const std::string rate = ClassManifest().Get(name + ".rate");
        const std::size_t slash = rate.find('/');
        return std::stod(rate.substr(0, slash)) / std::stod(rate.substr(slash + 1));
    }
    std::filesystem::path FrameServing() const {
        return std::filesystem::path(TitleFolder) / "FRAMESERVING";
    }

    std::filesystem::path work{dir / "out put"};
    // Windows programs start directly: the stand-ins read native paths.
    ScopedEnv direct{"VELUNDRA_LAUNCHER", ""};
    ScopedEnv indexArgs{"STANDIN_INDEX_ARGS", (dir / "index_args.txt").string()};
};

}  // namespace velundra::testing
