#pragma once

// A small job for the preview: the video manager and one title set in a temporary working
// folder, with the demuxed audio and new video files that the earlier stages would leave.
#include <filesystem>
#include <fstream>
#include <string>

#include "model/model.h"
#include "pipeline/pipeline_fixture.h"

namespace velundra::testing {

class PreviewJobTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        VideoStandard = "PAL";
        Options().m = 3;
        Options().N = 12;
        Options().CCE_Average_Bitrate = 6000;
        root = dir / "job";
        std::filesystem::create_directories(root / "ECLs");
    }

    // DiscVTS item t with its working folder (added as needed).
    VTS_Properties& TitleSet(std::int64_t t) {
        while (DiscVTS().Count() < t) {
            const std::int64_t n = DiscVTS().Count() + 1;
            VTS_Properties& set = *DiscVTS().Add(0, "", "", "");
            set.Root = root.string();
            set.OutputDir = (root / (n == 1 ? "VIDEO_TS" : "VTS_0" + std::to_string(n - 1))).string();
            for (const char* folder : {"DEMUXED", "DEMUXED_CELLID", "NEW_M2V", "FRAMESERVING"}) {
                std::filesystem::create_directories(std::filesystem::path(set.OutputDir) / folder);
            }
        }
        return DiscVTS().Item(t);
    }

    VOB_ID_Properties& Vob(std::int64_t t, const std::string& type, int cells, bool menu = true) {
        VOB_ID_Properties& vob = *TitleSet(t).Vob_Id().Add();
        vob.Vob_Type = type;
        vob.IsMenu = menu;
        for (int c = 0; c < cells; ++c) {
            vob.CELL_ID().Add()->VobType = type;
        }
        return vob;
    }

    // A file of `size` bytes under title set t's working folder.
    void File(std::int64_t t, const std::string& relative, std::size_t size) {
        std::ofstream(std::filesystem::path(TitleSet(t).OutputDir) / relative, std::ios::binary)
            << std::string(size, 'x');
    }

    std::filesystem::path root;
};

}  // namespace velundra::testing
