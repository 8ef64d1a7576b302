#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/batch_file.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "formats/ac3_header.h"
#include "job/demux_files.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/audio/audio_batches.h"
#include "pipeline/audio/audio_scan.h"
#include "pipeline/demux/demux_test_support.h"
#include "platform/process_runner.h"
#include "support/model_builder.h"

namespace velundra::testing {

// The menu audio files of the media folder (tests/fixtures/make_media.sh).
inline std::filesystem::path LpcmFile() {
    return MediaFolder() / "audio" / "lpcm_stereo.wav";
}
inline std::filesystem::path MpegAudioFile() {
    return MediaFolder() / "audio" / "mpeg1_stereo.mp2";
}

// A title set's audio stage: the demux setting, with its working folder named "DVD-OUT" (a
// "-" in a folder must never be taken for a delay's sign), BeSweet and delaycut in the
// program folder's AC3 folder and SoftEncode in a folder of its own, all stand-ins started
// through the launcher stand-in, a PAL disc, AC3 at 192 kbit/s and delays of 10 ms and more
// corrected.
class AudioStageTest : public DemuxTest {
protected:
    void SetUp() override {
        DemuxTest::SetUp();
        UseLauncher();
        namespace fs = std::filesystem;
        fs::create_directories(install / "AC3");
        fs::create_symlink(Standin("BeSweet.exe"), install / "AC3" / "BeSweet.exe");
        fs::create_symlink(Standin("delaycut.exe"), install / "AC3" / "delaycut.exe");
        fs::create_directories(dir / "SoftEncode");
        fs::create_symlink(Standin("Sftencdd.exe"), dir / "SoftEncode" / "Sftencdd.exe");
        Options().Audio_SoftEncode_Path = (dir / "SoftEncode" / "Sftencdd.exe").string();
        Options().Audio_Bitrate = 192;
        Options().Audio_Correct_AC3_Delay = 1;
        Options().Audio_AC3_Encode_Threshold = 10;
        VideoStandard = "PAL";
        WorkingDirectory = (dir / "DVD-OUT").string();
        fs::create_directories(WorkingDirectory);
        TitleFolder = workdir::TitleFolderOf(WorkingDirectory, "VTS_01_0.VOB");
        workdir::CreateTitleFolders(TitleFolder);
    }
    void TearDown() override {
        VideoStandard.clear();
        DemuxTest::TearDown();
    }

    std::filesystem::path Frameserving() const {
        return std::filesystem::path(TitleFolder) / "FRAMESERVING";
    }

    // A title set of one VOB id of one cell at 25 frames a second whose video ends with its
    // audio, its menu audio of this type.
    VTS_Properties& AudioTitleSet(const std::string& audioType, const std::string& endTime) {
        VTS_Properties& titleSet = MadeTitleSet(1, 1, audioType);
        VOB_ID_Properties& vob = titleSet.Vob_Id().Item(1);
        vob.Fps = 25;
        vob.CELL_ID().Item(1).Fps = 25;
        vob.CELL_ID().Item(1).Data_End_Time = endTime;
        return titleSet;
    }

    // What the per-title preparation does for the audio of a title set of whole VOB ids.
    void PrepareAudio(int vobs = 1) {
        if (!StageAlreadyDone(kStageProcessAssets)) {
            DeleteAudioBatchFiles();
        }
        AudioCheck();
        for (int v = 1; v <= vobs; ++v) {
            ScanAudioArray(Demuxed().string(), "00" + std::to_string(v), 0);
        }
        if (velundra::Run().AudioChannels == "YES") {
            SoftEncoder("", "", true, false, true);
        }
    }

    // The files of FRAMESERVING as one text: each file's name between "== ", then its lines,
    // the test's folder written <DIR>. Every line must end with CR LF, and every batch file
    // pass the checker.
    std::string AudioWorkFiles() const {
        std::string text;
        const std::string root = platform::ToolPath(dir.path().string());
        for (const std::string& name : FilesIn(Frameserving())) {
            const std::filesystem::path file = Frameserving() / name;
            if (IsBatchFileName(name)) {
                EXPECT_EQ(CheckBatchFile(file), std::vector<std::string>{}) << name;
            }
            std::string content = ReadFile(file);
            EXPECT_TRUE(content.size() >= 2 && content.substr(content.size() - 2) == "\r\n")
                << name;
            text += "== " + name + " ==\n";
            for (std::size_t at = 0; (at = content.find(root, at)) != std::string::npos;) {
                content.replace(at, root.size(), "<DIR>");
            }
            content.erase(std::remove(content.begin(), content.end(), '\r'), content.end());
            text += content;
        }
        return text;
    }

    // The AC3 files of a demux folder in their final form (k-...).
    std::set<std::string> FinalAudio(const std::filesystem::path& folder) const {
        std::set<std::string> names;
        for (const std::string& name : FilesIn(folder)) {
            if (name.size() > 2 && name[1] == '-' && name.ends_with(".ac3")) {
                names.insert(name);
            }
        }
        return names;
    }
};

// The golden files of the audio stage.
inline std::filesystem::path AudioGolden(const std::string& name) {
    const char* data = std::getenv("VELUNDRA_TEST_DATA");
    return std::filesystem::path(data != nullptr ? data : "tests") / "pipeline" / "golden" /
           "audio" / (name + ".txt");
}

}  // namespace velundra::testing
