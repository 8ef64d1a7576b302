#pragma once

// What the tests of whole jobs share: the test's program with the stand-ins installed, a
// copy of a test disc to rebuild, the launcher's list of started programs, and the checks
// of a finished disc (its sector fields against its file sizes, its files by checksum).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/file_lists.h"
#include "core/job_state.h"
#include "formats/disc_file_names.h"
#include "job/encoder_choice.h"
#include "oracle/dump/dvd_dump.h"
#include "oracle/key_values.h"
#include "pipeline/driver/whole_job.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/process_runner.h"
#include "scenarist/script_run_values.h"
#include "job/job_outcome.h"
#include "support/processes.h"
#include "support/vobu_chains_whole.h"

namespace velundra::testing {

// The bytes of every file of a folder tree, by their path inside it.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) {
            files[std::filesystem::relative(e.path(), folder).string()] = ReadFile(e.path());
        }
    }
    return files;
}

// Two sets of files alike, each difference named by its file rather than shown in bytes.
inline void ExpectSameFiles(const std::map<std::string, std::string>& got,
                            const std::map<std::string, std::string>& expected) {
    for (const auto& [name, bytes] : expected) {
        const auto found = got.find(name);
        if (found == got.end()) {
            ADD_FAILURE() << name << " is missing";
        } else if (found->second != bytes) {
            ADD_FAILURE() << name << " differs (" << found->second.size() << " bytes, expected "
                          << bytes.size() << ")";
        }
    }
    for (const auto& [name, bytes] : got) {
        if (!expected.count(name)) {
            ADD_FAILURE() << name << " is one file too many";
        }
    }
}

inline std::uint32_t U32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        v = (v << 8) | static_cast<unsigned char>(bytes.at(at + k));
    }
    return v;
}

// The sector fields of every IFO of a finished VIDEO_TS folder against what its files'
// sizes give: the last sector of each set and of its IFO, the start of its menu VOB and
// (title sets) its title VOBs, and in VIDEO_TS.IFO each title's title-set start. Each
// BUP is its IFO. Failures name the field.
inline void ExpectSectorsMatchSizes(const std::filesystem::path& videoTs) {
    namespace fs = std::filesystem;
    struct Set {
        std::int64_t ifo{0}, menu{0}, total{0};
        std::string ifoBytes, bupBytes;
    };
    std::map<int, Set> sets;
    for (const auto& e : fs::directory_iterator(videoTs)) {
        const std::optional<DiscFileName> name = ParseDiscFileName(e.path().filename().string());
        ASSERT_TRUE(name) << e.path();
        const std::int64_t sectors = static_cast<std::int64_t>((e.file_size() + 2047) / 2048);
        Set& set = sets[name->titleSet];
        set.total += sectors;
        if (name->kind == DiscFileKind::Ifo) {
            set.ifo = sectors;
            set.ifoBytes = ReadFile(e.path());
        } else if (name->kind == DiscFileKind::Bup) {
            set.bupBytes = ReadFile(e.path());
        } else if (name->vob == 0) {
            set.menu = sectors;
        }
    }
    ASSERT_TRUE(sets.count(0));
    for (const auto& [v, set] : sets) {
        SCOPED_TRACE("title set " + std::to_string(v));
        ASSERT_FALSE(set.ifoBytes.empty());
        EXPECT_EQ(set.bupBytes, set.ifoBytes) << "the BUP is its IFO";
        EXPECT_EQ(U32At(set.ifoBytes, 0x0C), set.total - 1) << "last sector of the set";
        EXPECT_EQ(U32At(set.ifoBytes, 0x1C), set.ifo - 1) << "last sector of the IFO";
        EXPECT_EQ(U32At(set.ifoBytes, 0xC0), set.menu > 0 ? set.ifo : 0) << "menu VOB start";
        if (v > 0) {
            EXPECT_EQ(U32At(set.ifoBytes, 0xC4), set.ifo + set.menu) << "title VOBs' start";
        }
    }
    const std::string& vmg = sets[0].ifoBytes;
    const std::size_t table = U32At(vmg, 0xC4) * 2048u;
    const unsigned titles = (static_cast<unsigned char>(vmg.at(table)) << 8) |
                            static_cast<unsigned char>(vmg.at(table + 1));
    for (unsigned t = 0; t < titles; ++t) {
        const std::size_t entry = table + 8 + 12 * t;
        const int titleSet = static_cast<unsigned char>(vmg.at(entry + 6));
        std::int64_t start = 0;
        for (int v = 0; v < titleSet; ++v) {
            start += sets[v].total;
        }
        EXPECT_EQ(U32At(vmg, entry + 8), start) << "start of title " << t + 1;
    }
}

// Every rebuilt disc a finished job can have left: the image's, the working folder's, and on
// the reverse road the source folder the rebuilt menus went back into.
inline void ExpectRebuiltVobuChainsWhole(const JobFile& job) {
    namespace fs = std::filesystem;
    std::vector<fs::path> discs = {fs::path(job.output) / "FULLDVD" / "VIDEO_TS",
                                   fs::path(job.output) / "VIDEO_TS"};
    if (const auto reverse = job.options.find("Reverse");
        reverse != job.options.end() && reverse->second == 1) {
        discs.push_back(job.source);
    }
    for (const fs::path& disc : discs) {
        if (fs::exists(disc / "VIDEO_TS.IFO")) {
            ExpectVobuChainsWhole(disc);
        }
    }
}

// What libdvdread reads of a disc, with its warnings.
struct DiscRead {
    bool opened{false};
    KeyValues dump;
    std::string warnings;
    std::string error;
};
inline DiscRead ReadWithDvdread(const std::filesystem::path& disc,
                                const std::filesystem::path& scratch) {
    DiscRead read;
    std::ostringstream out;
    read.opened = oracle::DumpDisc(disc, out, read.error, read.warnings);
    std::ofstream(scratch) << out.str();
    read.dump = KeyValues::Load(scratch);
    return read;
}

inline std::map<std::string, std::string> KeysUnder(const KeyValues& kv, const std::string& prefix,
                                                    const std::string& skipSuffix = "") {
    std::map<std::string, std::string> values;
    for (const std::string& key : kv.KeysStartingWith(prefix)) {
        if (skipSuffix.empty() || !key.ends_with(skipSuffix)) {
            values[key] = kv.Get(key);
        }
    }
    return values;
}

// The test's program, as a user has installed it: the stand-ins in its install folder, the
// launcher stand-in in wine's place noting every program it starts, the authored twin of
// the ntsc disc as what the authoring application compiles, a sentinel folder beside the
// work that must survive.
class WholeJobTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        InstallStandins(install);
        ClearJobOutcome();
        std::filesystem::create_directories(sentinel);
        std::ofstream(sentinel / "keep.txt") << "keep";
    }
    void TearDown() override {
        EXPECT_TRUE(std::filesystem::exists(sentinel / "keep.txt")) << "a delete left its folder";
        ReleaseSourceTreeRoot();
        InputVobList.clear();
        ScriptBatches.clear();
        JobEncoder = VideoEncoder::None;
        RejigFlag = false;
        PipelineTest::TearDown();
    }

    // A copy of a test disc, its VIDEO_TS in `folder`.
    std::filesystem::path CopyDisc(const std::string& name, const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy(TestDisc(name).VideoTs(), folder / "VIDEO_TS");
        return folder / "VIDEO_TS";
    }

    JobFile Job(const std::filesystem::path& source, const std::filesystem::path& output) const {
        JobFile job;
        job.source = source.string();
        job.output = output.string();
        job.discName = "NTSC Test Disc";
        return job;
    }

    // The job in the test's own process, started from the main window.
    JobOutcome Run(const JobFile& job) {
        ConfigureJobOptions(job, install);
        ChooseJobInWindow(view, job);
        const JobOutcome outcome = RunJob(JobStarter::MainWindow);
        for (const std::string& error : view.errors) {
            ADD_FAILURE() << "error shown: " << error;
        }
        if (outcome.end == JobEnd::Completed) {
            ExpectRebuiltVobuChainsWhole(job);
        }
        return outcome;
    }

    // What a failed job told: its message boxes and the end of its main log.
    std::string Story(const std::filesystem::path& work) const {
        std::string story = "\nmessages:";
        for (const std::string& text : view.MessageTexts()) {
            story += "\n  " + text;
        }
        story += "\nerrors:";
        for (const std::string& error : view.errors) {
            story += "\n  " + error;
        }
        const std::vector<std::string> lines = ReadLines(work / "Velundra.LOG");
        story += "\nmain log:";
        for (std::size_t k = lines.size() > 25 ? lines.size() - 25 : 0; k < lines.size(); ++k) {
            story += "\n  " + lines[k];
        }
        return story;
    }

    // The file names of the programs the launcher started, in order, its registry tool left
    // out.
    std::vector<std::string> Launched() const {
        std::vector<std::string> programs;
        for (const std::string& line : ReadLines(dir / "launched.txt")) {
            const std::string name = std::filesystem::path(line).filename().string();
            if (name != "reg.exe") {
                programs.push_back(name);
            }
        }
        return programs;
    }

    std::filesystem::path sentinel{dir / "sentinel"};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    ScopedEnv launched{"STANDIN_LAUNCHED", (dir / "launched.txt").string()};
    ScopedEnv registry{"STANDIN_REGISTRY", (dir / "wine registry.txt").string()};
    ScopedEnv authored{"STANDIN_AUTHORED_DISC", TestDisc("authored").folder.string()};
};

}  // namespace velundra::testing
