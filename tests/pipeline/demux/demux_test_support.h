#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "core/log.h"
#include "core/progress.h"
#include "core/registry.h"
#include "core/settings.h"
#include "job/pipeline_state.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "oracle/key_values.h"
#include "pipeline/analysis/ifo_details.h"
#include "platform/process_runner.h"
#include "support/fake_view.h"
#include "support/fresh_settings.h"
#include "support/processes.h"
#include "support/settings_folder.h"
#include "support/test_env.h"

namespace velundra::testing {

// The names of the files in a folder.
inline std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

// The type a menu VOB id of a test disc was made as, from its manifest key
// ("vts[1].menu.vobid[2]"): a still with audio plays as a slide show.
inline std::string MadeVobType(const KeyValues& manifest, const std::string& key) {
    const std::string kind = manifest.Get(key + ".kind");
    const bool audio = manifest.Get(key + ".audio") != "none";
    return kind == "video"             ? "Video"
           : kind == "combo"           ? "Combo"
           : kind == "still" && !audio ? "StillMenu"
                                       : "SlideShow";
}

// A job's setting for the demux stages: the options and run-state records, the main log in
// a file, a working folder with a blank in its name beside a sentinel folder that must
// survive every test, a title folder with its demux folders, an install folder (with a
// blank) for the program and one for DVD Decrypter, a registry store and a wine prefix of
// the test's own, and the launcher stand-in.
class DemuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartJobModel();
        FreshSettingsWithMainLog(dir / "Velundra.LOG");
        RecoveryLog.Active(false);
        std::filesystem::create_directories(sentinel);
        WriteFile(sentinel / "keep.txt", "keep");
        std::filesystem::create_directories(work);
        std::filesystem::create_directories(install);
        std::filesystem::create_directories(wine / "dosdevices");
        WorkingDirectory = work.string();
        UseTitleFolder("VTS_01_0.VOB");
        ProgressBar1.Max(100);
        ProgressBar1.Value(0);
    }
    void TearDown() override {
        EXPECT_TRUE(std::filesystem::exists(sentinel / "keep.txt")) << "a delete left its folder";
        ReleaseModelAtProgramEnd();
        AppSettings.Clear();
        RunState.Clear();
        MainLog.Active(false);
        WorkingDirectory.clear();
        TitleFolder.clear();
        SelectedIfoFlags.clear();
        SelectedIfoLanguages.clear();
        CurrentTitleSetIndex = 0;
    }

    // The title folder of the title set whose menu VOB this is, made as the run driver
    // makes it.
    void UseTitleFolder(const std::string& menuVobName) {
        TitleFolder = workdir::TitleFolderOf(work.string(), menuVobName);
        workdir::CreateTitleFolders(TitleFolder);
    }
    std::filesystem::path Demuxed() const { return std::filesystem::path(TitleFolder) / "DEMUXED"; }
    std::filesystem::path DemuxedCells() const {
        return std::filesystem::path(TitleFolder) / "DEMUXED_CELLID";
    }

    // A title set of `vobs` VOB ids with `cells` cells each and the given menu audio type
    // ("" for none), at DiscVTS position 1, in hand.
    VTS_Properties& MadeTitleSet(int vobs, int cells, const std::string& audioType) {
        VTS_Properties& titleSet = *DiscVTS().Add(0, "", "", "");
        if (!audioType.empty()) {
            titleSet.Audio().Add(audioType, "");
        }
        for (int v = 0; v < vobs; ++v) {
            VOB_ID_Properties& vob = *titleSet.Vob_Id().Add();
            for (int c = 0; c < cells; ++c) {
                vob.CELL_ID().Add();
            }
        }
        CurrentTitleSetIndex = static_cast<std::int16_t>(DiscVTS().Count());
        return titleSet;
    }

    // Every IFO of a test disc read into DiscVTS by the job's IFO scan, all menus selected.
    void ReadDisc(const TestDisc& disc) {
        const std::size_t ifos = static_cast<std::size_t>(disc.Manifest().Number("title_sets")) + 1;
        SelectedIfoFlags.assign(ifos, true);
        SelectedIfoLanguages.assign(ifos, "ALL");
        GetIFODetails(disc.VideoTs().string());
    }
    static std::string MenuVobName(long position) {
        return position == 1 ? "VIDEO_TS.VOB" : "VTS_0" + std::to_string(position - 1) + "_0.VOB";
    }

    // Windows programs start through the launcher stand-in, which notes each start; the
    // values of other programs' registry keys live in its registry stand-in's file, as in
    // wine's prefix.
    void UseLauncher() {
        launcher_.emplace_back("VELUNDRA_LAUNCHER", Standin("launcher"));
        launcher_.emplace_back("STANDIN_LAUNCHED", (dir / "launched.txt").string());
        launcher_.emplace_back("STANDIN_REGISTRY", (dir / "wine registry.txt").string());
        launcher_.emplace_back("STANDIN_REG_CALLS", (dir / "reg calls.txt").string());
    }
    // The programs the launcher started, its registry tool left out.
    std::vector<std::string> Launched() const {
        std::vector<std::string> programs;
        for (const std::string& line : ReadLines(dir / "launched.txt")) {
            if (line != "reg.exe") {
                programs.push_back(line);
            }
        }
        return programs;
    }
    // PgcDemux in the program's install folder.
    void InstallPgcDemux() {
        std::filesystem::create_symlink(Standin("PgcDemux.exe"), install / "PgcDemux.exe");
    }
    // The indexer stand-in under the names of the three indexers in the install folder's
    // new.dvd2avi.
    void InstallIndexers() {
        const std::filesystem::path folder = install / "new.dvd2avi";
        std::filesystem::create_directories(folder);
        for (const char* name : {"DGIndex.exe", "dvd2avidg.exe", "dvd2avirb.exe"}) {
            std::filesystem::create_symlink(Standin("DGIndex.exe"), folder / name);
        }
    }
    // The stream tester in the program's install folder.
    void InstallStreamTester() {
        std::filesystem::create_symlink(Standin("vobtest.exe"), install / "vobtest.exe");
    }
    // DVD Decrypter in a folder of its own, recorded in its registry key as the tool sees it.
    void InstallDecrypter() {
        const std::filesystem::path folder = dir / "DVD Decrypter";
        std::filesystem::create_directories(folder);
        std::filesystem::create_symlink(Standin("DVDDecrypter.exe"), folder / "DVDDecrypter.exe");
        ASSERT_TRUE(savestring(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "InstallDirectory",
                               platform::ToolPath(folder.string())));
    }
    // The disc as wine's drive D:.
    void MountAsD(const TestDisc& disc) {
        std::filesystem::remove(wine / "dosdevices" / "d:");
        std::filesystem::create_directory_symlink(disc.folder, wine / "dosdevices" / "d:");
    }

    // The demuxer runs' argument lists, one per run.
    std::vector<std::vector<std::string>> DemuxerRuns() const {
        std::vector<std::vector<std::string>> runs;
        for (const std::string& line : ReadLines(dir / "demux_args.txt")) {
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
    std::vector<std::string> MainLogLines() const { return ReadLines(dir / "Velundra.LOG"); }
    bool MainLogHas(const std::string& line) const {
        for (std::string l : MainLogLines()) {
            if (!l.empty() && l.back() == '\r') {
                l.pop_back();
            }
            if (l == line) {
                return true;
            }
        }
        return false;
    }

    TempDir dir;
    std::filesystem::path sentinel = dir / "sentinel";
    std::filesystem::path work = dir / "work folder";
    std::filesystem::path install = dir / "velundra home";
    std::filesystem::path wine = dir / "wine";
    ScopedEnv home{"VELUNDRA_HOME", install.string()};
    SettingsFolder config{dir / "config"};
    ScopedEnv prefix{"WINEPREFIX", wine.string()};
    ScopedEnv direct{"VELUNDRA_LAUNCHER", ""};
    ScopedEnv demuxArgs{"STANDIN_DEMUX_ARGS", (dir / "demux_args.txt").string()};
    FakeView view;
    CatchProgramEnd ends;

private:
    std::list<ScopedEnv> launcher_;
};

}  // namespace velundra::testing
