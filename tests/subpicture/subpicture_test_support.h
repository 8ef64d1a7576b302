#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "support/fake_view.h"
#include "support/fresh_settings.h"
#include "support/processes.h"
#include "support/settings_folder.h"
#include "support/test_env.h"

namespace velundra::testing {

// A title set's sub-picture work: options and run state, both logs in the test's folder, a
// working folder (a blank in its name) beside a sentinel folder that must survive, the title
// folder with its subfolders, an install folder for the outside programs, and the programs
// started directly (no launcher).
class SubpictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartJobModel();
        FreshSettingsWithMainLog(dir / "main.log");
        RecoveryLog.File((dir / "recovery.log").string());
        RecoveryLog.Options(0);
        RecoveryLog.SeverityLevel(0);
        std::filesystem::create_directories(sentinel);
        std::ofstream(sentinel / "keep.txt") << "keep";
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(install);
        WorkingDirectory = work.string();
        TitleFolder = workdir::TitleFolderOf(work.string(), "VTS_01_0.VOB");
        workdir::CreateTitleFolders(TitleFolder);
        ProgressBar1.Max(100);
        ProgressBar1.Value(0);
        StopFlag = false;
        LoopAbortFlag = false;
    }
    void TearDown() override {
        EXPECT_TRUE(std::filesystem::exists(sentinel / "keep.txt")) << "a delete left its folder";
        ReleaseModelAtProgramEnd();
        AppSettings.Clear();
        RunState.Clear();
        MainLog.Active(false);
        RecoveryLog.Active(false);
        WorkingDirectory.clear();
        TitleFolder.clear();
        CurrentTitleSetIndex = 0;
        VideoStandard.clear();
        DiscFrameRate = 0;
        StopFlag = false;
        LoopAbortFlag = false;
    }

    std::filesystem::path Subtitles() const {
        return std::filesystem::path(TitleFolder) / "SUBTITLES";
    }

    // A title set at DiscVTS position 1, in hand, with the menu video item and, per VOB, the
    // given number of cells on both sides.
    VTS_Properties& MadeTitleSet(const std::vector<int>& cellsPerVob) {
        VTS_Properties& titleSet = *DiscVTS().Add(0, "", "", "");
        Video_Properties& video = *titleSet.Video().Add();
        for (const int cells : cellsPerVob) {
            VOB_ID_Properties& vob = *titleSet.Vob_Id().Add();
            VobID_Properties& ifo = *video.VobId().Add();
            for (int c = 0; c < cells; ++c) {
                vob.CELL_ID().Add();
                ifo.CellId().Add();
            }
        }
        CurrentTitleSetIndex = static_cast<std::int16_t>(DiscVTS().Count());
        return titleSet;
    }

    // A stand-in in the install folder under its program name.
    void Install(const std::string& name) const {
        std::filesystem::create_symlink(Standin(name), install / name);
    }

    // The argument lists a stand-in noted, one per run.
    static std::vector<std::vector<std::string>> Runs(const std::filesystem::path& file) {
        std::vector<std::vector<std::string>> runs;
        for (const std::string& line : ReadLines(file)) {
            std::vector<std::string> args;
            std::size_t from = 0;
            for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos;
                 from = tab + 1) {
                args.push_back(line.substr(from, tab - from));
            }
            args.push_back(line.substr(from));
            runs.push_back(args);
        }
        return runs;
    }

    std::string MainLogText() const { return ReadFile(dir / "main.log"); }
    bool MainLogHas(const std::string& text) const {
        return MainLogText().find(text) != std::string::npos;
    }
    std::string RecoveryLogText() const { return ReadFile(dir / "recovery.log"); }
    // The texts of the log list's lines, each without its leading time and blank.
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const std::string& line : view.logLines) {
            texts.push_back(line.substr(line.find(' ') + 1));
        }
        return texts;
    }

    // Resumes a job that finished the stages up to `stage` of this title set.
    void ResumeAfter(std::int16_t stage) {
        Temp_Settings_Properties& run = velundra::Run();
        run.Recover = true;
        run.RecoveryVTS = CurrentTitleSetIndex;
        run.RecoveryModule = stage;
    }

    TempDir dir;
    std::filesystem::path sentinel = dir / "sentinel";
    std::filesystem::path work = dir / "work folder";
    std::filesystem::path install = dir / "velundra home";
    ScopedEnv home{"VELUNDRA_HOME", install.string()};
    SettingsFolder config{dir / "config"};
    ScopedEnv direct{"VELUNDRA_LAUNCHER", ""};
    FakeView view;
    CatchProgramEnd ends;
};

constexpr std::size_t kPackBytes = 2048;

// A pack that is no navigation pack: a video packet's start code where the PCI's would be,
// and in the DSI's place ids that must not be taken.
inline std::vector<std::uint8_t> VideoPack() {
    std::vector<std::uint8_t> pack(kPackBytes, 0xFF);
    const std::uint8_t header[] = {0x00, 0x00, 0x01, 0xBA};
    std::copy(std::begin(header), std::end(header), pack.begin());
    const std::uint8_t video[] = {0x00, 0x00, 0x01, 0xE0};
    std::copy(std::begin(video), std::end(video), pack.begin() + 0x26);
    pack[0x41F] = 0x00;
    pack[0x420] = 0x09;
    pack[0x422] = 0x09;
    return pack;
}

// A navigation pack of the VOB id and cell id; its other bytes are noise.
inline std::vector<std::uint8_t> NavPack(int vob, int cell) {
    std::vector<std::uint8_t> pack(kPackBytes, 0x5A);
    const std::uint8_t pci[] = {0x00, 0x00, 0x01, 0xBF};
    std::copy(std::begin(pci), std::end(pci), pack.begin() + 0x26);
    pack[0x41F] = static_cast<std::uint8_t>(vob >> 8);
    pack[0x420] = static_cast<std::uint8_t>(vob);
    pack[0x422] = static_cast<std::uint8_t>(cell);
    return pack;
}

struct Nav {
    int sector;
    int vob;
    int cell;
};
// A VOB of `sectors` packs (plus extra bytes) with navigation packs where given.
inline void WriteVob(const std::filesystem::path& file, int sectors, const std::vector<Nav>& navs,
                     int extra = 0) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (int s = 0; s < sectors; ++s) {
        std::vector<std::uint8_t> pack = VideoPack();
        for (const Nav& n : navs) {
            if (n.sector == s) {
                pack = NavPack(n.vob, n.cell);
            }
        }
        out.write(reinterpret_cast<const char*>(pack.data()), kPackBytes);
    }
    const std::vector<char> tail(static_cast<std::size_t>(extra), 0x11);
    out.write(tail.data(), extra);
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace velundra::testing
