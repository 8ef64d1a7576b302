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
#include "oracle/dump/ifo_addresses.h"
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

// The sector fields of every IFO of a finished VIDEO_TS folder against what its files'
// sizes give (oracle::IfoAddressFaults): the last sector of each set and of its IFO, the
// start of its menu VOB and (title sets) its title VOBs, and in VIDEO_TS.IFO each title's
// title-set start. Each BUP is its IFO. Failures name the field.
inline void ExpectSectorsMatchSizes(const std::filesystem::path& videoTs) {
    SCOPED_TRACE("the IFO addresses of " + videoTs.string());
    for (const std::string& fault : oracle::IfoAddressFaults(videoTs)) {
        ADD_FAILURE() << fault;
    }
}

// Every rebuilt disc a finished job can have left, the image's, the working folder's, and on
// the reverse road the source folder the rebuilt menus went back into: its VOBU chains. The
// disc it hands over, its addresses too: the image's, the source on the reverse road, else
// the working folder's when it holds a whole disc (titles too).
inline void ExpectRebuiltVobuChainsWhole(const JobFile& job) {
    namespace fs = std::filesystem;
    const fs::path imaged = fs::path(job.output) / "FULLDVD" / "VIDEO_TS";
    const fs::path working = fs::path(job.output) / "VIDEO_TS";
    std::vector<fs::path> discs = {imaged, working};
    const auto reverse = job.options.find("Reverse");
    const bool backIntoSource = reverse != job.options.end() && reverse->second == 1;
    if (backIntoSource) {
        discs.push_back(job.source);
    }
    for (const fs::path& disc : discs) {
        if (fs::exists(disc / "VIDEO_TS.IFO")) {
            ExpectVobuChainsWhole(disc);
        }
    }
    fs::path handedOver = backIntoSource ? fs::path(job.source) : imaged;
    if (!backIntoSource && !fs::exists(imaged / "VIDEO_TS.IFO") &&
        fs::exists(working / "VTS_01_1.VOB")) {
        handedOver = working;
    }
    if (fs::exists(handedOver / "VIDEO_TS.IFO")) {
        ExpectSectorsMatchSizes(handedOver);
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

    // A job of a disc's menus as they are (the assets kept, not re-encoded) on the VOB-by-VOB
    // Muxman road or the Scenarist road, which must end complete and lose nothing.
    void RunMenuRoad(const std::filesystem::path& source, const std::filesystem::path& work,
                     const std::string& discName, bool muxman) {
        JobFile job = Job(source, work);
        job.discName = discName;
        job.options["No_ReEncode"] = 1;
        job.options["Muxman"] = muxman;
        job.options["SingleMXP"] = 0;
        const JobOutcome outcome = Run(job);
        ASSERT_EQ(outcome.end, JobEnd::Completed) << Story(work);
        EXPECT_EQ(JobLosses, std::vector<std::string>{});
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
