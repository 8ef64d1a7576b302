// Whole jobs on the ntsc test disc, started as the main window starts them (RunJob), every
// outside program a stand-in and the authoring application's output the disc's authored
// twin: the rebuilt disc is the source's titles with the authored menus, its sector fields
// follow its file sizes, the image holds it, the recovery log tells the job's course, and
// the source folder is never written.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/batch_file.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "pipeline/driver/whole_job_support.h"
#include "support/script_checker.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ExpectSectorsMatchSizes;
using testing::FolderContents;
using testing::KeysUnder;
using testing::ReadLines;
using testing::TestDisc;

// The output of `command` (run through the shell, its arguments quoted by the caller).
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            text.append(buffer, n);
        }
        pclose(pipe);
    }
    return text;
}

std::string Quoted(const fs::path& path) {
    std::string quoted = "'";
    for (char c : path.string()) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

class WholeJob : public testing::WholeJobTest {
protected:
    // The rebuilt disc: libdvdread opens it without a warning, with the source's titles and
    // the authored menus (their colours apart: the source's come back); its sector fields
    // are what its files' sizes give.
    void ExpectRebuiltDisc(const fs::path& videoTs) {
        ExpectSectorsMatchSizes(videoTs);
        const testing::DiscRead read = testing::ReadWithDvdread(videoTs, dir / "read.txt");
        ASSERT_TRUE(read.opened) << read.error;
        EXPECT_EQ(read.warnings, "") << "libdvdread's checks of the IFOs";
        const testing::KeyValues src = TestDisc("ntsc").Oracle();
        const testing::KeyValues auth = TestDisc("authored").Oracle();
        EXPECT_EQ(read.dump.Get("title_sets"), src.Get("title_sets"));
        EXPECT_EQ(KeysUnder(read.dump, "vmg.tt_srpt.", ".vts_sector"),
                  KeysUnder(src, "vmg.tt_srpt.", ".vts_sector"));
        for (const std::string ifo : {"vmg", "vts[1]", "vts[2]"}) {
            SCOPED_TRACE(ifo);
            EXPECT_EQ(KeysUnder(read.dump, ifo + ".menu.lu", ".palette"),
                      KeysUnder(auth, ifo + ".menu.lu", ".palette"));
            EXPECT_FALSE(KeysUnder(read.dump, ifo + ".menu.lu").empty());
        }
        for (const std::string vts : {"vts[1]", "vts[2]"}) {
            SCOPED_TRACE(vts);
            EXPECT_EQ(KeysUnder(read.dump, vts + ".ptt."), KeysUnder(src, vts + ".ptt."));
            EXPECT_EQ(KeysUnder(read.dump, vts + ".title."), KeysUnder(src, vts + ".title."));
        }
    }

    // The recovery log of a job over the whole disc: the header, the menu VOBs read, then
    // per title set its separator, marker and the tags of its stages in their order, and
    // "MPV ENCODED" last. The language is "ALL", as VTS_01 took all its languages, though
    // the last title set's only language is English: resumed in English, VTS_01 would lose
    // its other menus.
    void ExpectRecoveryLog(const fs::path& work, const fs::path& source) {
        const std::vector<std::string> lines = Lines(testing::ReadFile(work / "Velundra_Recovery.LOG"));
        const std::vector<std::string> head = {
            "#LANGUAGE: ALL",
            "#ROOT FOLDER: " + work.string(),
            "#VOLUME NAME: NTSC Test Disc",
            "#SCENARIST",
            "#FOLDER: " + source.string(),
            "#VIDEO_TS.VOB",
            "#VTS_01_0.VOB",
            "#VTS_02_0.VOB"};
        ASSERT_GE(lines.size(), head.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + head.size()), head);
        std::vector<std::string> markers;
        int stage = -1;
        for (std::size_t k = head.size(); k + 1 < lines.size(); ++k) {
            if (lines[k] == "-----") {
                ASSERT_LT(k + 1, lines.size());
                markers.push_back(lines[++k]);
                stage = -1;
                continue;
            }
            const std::optional<std::int16_t> s = StageOfTag(lines[k]);
            ASSERT_TRUE(s) << lines[k];
            EXPECT_GT(*s, stage) << "tags in stage order: " << lines[k];
            stage = *s;
        }
        EXPECT_EQ(markers, (std::vector<std::string>{"VID", "VTS1", "VTS2"}));
        EXPECT_EQ(lines.back(), "MPV ENCODED");
        for (const char* tag : {"DEMUXED VOB ID", "DVD2AVI", "PROCESSASSETS"}) {
            EXPECT_EQ(std::count(lines.begin(), lines.end(), tag), 3) << tag;
        }
    }

    // Every project script and batch file the job wrote reads back sound.
    void ExpectSoundScripts(const fs::path& work) {
        const testing::ScriptCheck check =
            testing::CheckScriptFile(workdir::ScenaristScript(work.string(), 1, "3.0"));
        EXPECT_TRUE(check.Ok()) << check.Report();
        for (const auto& e : fs::recursive_directory_iterator(work)) {
            if (e.path().extension() == ".bat") {
                EXPECT_EQ(CheckBatchFile(e.path()), std::vector<std::string>{}) << e.path();
            }
        }
    }
};

TEST_F(WholeJob, TheDiscComesBackWithTheAuthoredMenusTheSourcesTitlesAndItsImage) {
    const fs::path source = CopyDisc("ntsc", dir / "source disc");
    const auto before = FolderContents(source);
    const fs::path work = dir / "work folder";

    testing::JobFile job = Job(source, work);
    job.decrypter = true;
    const JobOutcome outcome = Run(job);

    ASSERT_TRUE(outcome.started);
    ASSERT_EQ(outcome.end, JobEnd::Completed) << Story(work);
    EXPECT_FALSE(outcome.programEnds);
    EXPECT_FALSE(JobRunning);
    EXPECT_EQ(view.Text(platform::ViewText::Finished), "GoodBye");
    EXPECT_EQ(DiscVTS().Count(), 0);
    ExpectRebuiltDisc(work / "FULLDVD" / "VIDEO_TS");
    EXPECT_FALSE(fs::exists(work / "VIDEO_TS")) << "moved into FULLDVD for the image";

    const fs::path image = work / "NTSC Test Disc.iso";
    ASSERT_TRUE(fs::exists(image));
    EXPECT_NE(Output("isoinfo -d -i " + Quoted(image)).find("Volume id: NTSC_TEST_DISC"),
              std::string::npos);
    std::set<std::string> listed;
    std::istringstream find(Output("isoinfo -f -i " + Quoted(image)));
    for (std::string line; std::getline(find, line);) {
        if (line.starts_with("/VIDEO_TS/")) {
            listed.insert(line.substr(10, line.find(';') - 10));
        }
    }
    std::set<std::string> files;
    for (const auto& e : fs::directory_iterator(work / "FULLDVD" / "VIDEO_TS")) {
        files.insert(e.path().filename().string());
    }
    EXPECT_EQ(listed, files);

    ExpectRecoveryLog(work, source);
    ExpectSoundScripts(work);
    EXPECT_EQ(FolderContents(source), before) << "the source is never written";
}

TEST_F(WholeJob, WithoutAnImageTheCopiedDiscsSectorsAreUpdatedAllTheSame) {
    const fs::path source = CopyDisc("ntsc", dir / "source disc");
    const auto before = FolderContents(source);
    const fs::path work = dir / "work folder";
    testing::JobFile job = Job(source, work);
    job.options["MakeISO"] = 0;
    job.options["SourceCopy"] = 1;

    const JobOutcome outcome = Run(job);

    ASSERT_EQ(outcome.end, JobEnd::Completed) << Story(work);
    EXPECT_FALSE(fs::exists(work / "FULLDVD"));
    ExpectRebuiltDisc(work / "VIDEO_TS");
    EXPECT_EQ(FolderContents(source), before);
}

// The VOB-by-VOB Muxman road on a disc whose menus carry audio, which PgcDemux's cut of a
// title set's menus leaves out: the menus Muxman hands back, spliced into the disc, play each
// cell to its end (the VOBU chain check of every finished job) and libdvdread reads them.
TEST_F(WholeJob, TheVobByVobMuxmanRoadGivesBackMenusThatPlayToTheirCellsEnd) {
    const fs::path source = CopyDisc("ntsc", dir / "source disc");
    const fs::path work = dir / "work folder";
    testing::JobFile job = Job(source, work);
    job.options["Muxman"] = 1;
    job.options["SingleMXP"] = 0;
    job.options["No_ReEncode"] = 1;

    const JobOutcome outcome = Run(job);

    ASSERT_EQ(outcome.end, JobEnd::Completed) << Story(work);
    ExpectSectorsMatchSizes(work / "FULLDVD" / "VIDEO_TS");
    const testing::DiscRead read = testing::ReadWithDvdread(work / "FULLDVD", dir / "read.txt");
    ASSERT_TRUE(read.opened) << read.error;
    EXPECT_EQ(read.warnings, "") << "libdvdread's checks of the IFOs";
}

// Blanks, quotes, the shell's and cmd's special characters, a leading dash and letters
// outside ASCII in the names of the disc's folder and the working folder: the job ends the
// same way, and every program got each path as one whole argument. (A double quote is no
// part of a Windows name: the tools could not be given such a folder at all.)
TEST_F(WholeJob, NamesThatShellsAndToolsMisreadReachEveryProgramWhole) {
    const std::string odd = "-Disc 'Q' & ; $HOME %PATH% \xC3\x9C" "ber";
    const fs::path source = CopyDisc("ntsc", dir / (odd + " source"));
    const auto before = FolderContents(source);
    const fs::path work = dir / (odd + " work");
    const fs::path arguments = dir / "arguments.txt";
    testing::ScopedEnv demux{"STANDIN_DEMUX_ARGS", arguments.string()};
    testing::ScopedEnv index{"STANDIN_INDEX_ARGS", arguments.string()};
    testing::ScopedEnv encode{"STANDIN_ENCODE_ARGS", arguments.string()};
    testing::ScopedEnv test{"STANDIN_VOBTEST_ARGS", arguments.string()};

    testing::JobFile job = Job(source, work);
    job.decrypter = true;
    const JobOutcome outcome = Run(job);

    ASSERT_EQ(outcome.end, JobEnd::Completed) << Story(work);
    ExpectRebuiltDisc(work / "FULLDVD" / "VIDEO_TS");
    EXPECT_TRUE(fs::exists(work / "NTSC Test Disc.iso"));
    EXPECT_EQ(FolderContents(source), before);
    // Each argument a tool got that names something of the job holds the odd name whole.
    int named = 0;
    for (const std::string& line : ReadLines(arguments)) {
        std::size_t from = 0;
        for (std::size_t tab = 0; tab != std::string::npos; from = tab + 1) {
            tab = line.find('\t', from);
            const std::string arg = line.substr(from, tab == std::string::npos ? tab : tab - from);
            if (arg.find("Disc") != std::string::npos || arg.find("ber") != std::string::npos) {
                ++named;
                EXPECT_NE(arg.find(odd), std::string::npos) << arg;
            }
        }
    }
    EXPECT_GT(named, 10);
}

}  // namespace
}  // namespace velundra
