// Whole jobs on the reverse road (copy mode 2, "Copy new menus into source folder"): the
// rebuilt menu files of each rebuilt title set (IFO, BUP, menu VOB) are written back into the
// source's VIDEO_TS, the source's own go into the working folder's BACKUP, and no image is
// made. Authored with Muxman, whose menus are larger than the source's as a real muxer's are.
//
// The jobs run in the job runner (tests/runner), a process of its own, with the file-steps
// library preloaded (tests/runner/file_steps.cpp): it counts each change the job makes in the
// source's VIDEO_TS and in BACKUP, can kill the job right after any one of them, and can make
// one file of the source unchangeable, as chattr +i does.
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "oracle/dump/ifo_addresses.h"
#include "pipeline/driver/whole_job_support.h"
#include "pipeline/recovery_offers.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::FolderContents;
using testing::ReadFile;
using testing::ReadLines;

using Files = std::map<std::string, std::string>;

// The files BACKUP keeps, its notes left out (each names its own source folder and time).
Files KeptFiles(const fs::path& backup) {
    Files files = FolderContents(backup);
    std::erase_if(files, [](const auto& file) {
        return fs::path(file.first).filename() == "Velundra_Source.txt";
    });
    return files;
}

// The menu files of the ntsc disc's rebuilt sets: the video manager and both title sets.
const std::set<std::string> kWrittenBack = {"VIDEO_TS.IFO", "VIDEO_TS.BUP", "VIDEO_TS.VOB",
                                            "VTS_01_0.IFO", "VTS_01_0.BUP", "VTS_01_0.VOB",
                                            "VTS_02_0.IFO", "VTS_02_0.BUP", "VTS_02_0.VOB"};

// What the file-steps library does to one run.
struct Steps {
    long killAfter{0};  // 0: no kill
    fs::path refuse;    // a source file that cannot be changed
    fs::path log;       // a line per step
    fs::path alsoUnder; // a file or folder watched beside the source and BACKUP

    static Steps KillAfter(long n) {
        Steps steps;
        steps.killAfter = n;
        return steps;
    }
    static Steps Logged(const fs::path& log, const fs::path& refuse = {}) {
        Steps steps;
        steps.log = log;
        steps.refuse = refuse;
        return steps;
    }
};

// How a run of the job runner ended: killed, or its outcome lines.
struct Ended {
    bool killed{false};
    std::vector<std::string> lines;
    std::string End() const { return lines.empty() ? "(no outcome)" : lines.front(); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const std::string& line : lines) {
            if (line.starts_with("message=")) {
                texts.push_back(line.substr(8));
            }
        }
        return texts;
    }
};

class ReverseRoad : public testing::WholeJobTest {
protected:
    testing::JobFile ReverseJob(const fs::path& source, const fs::path& work) const {
        testing::JobFile job = Job(source, work);
        job.options["Reverse"] = 1;
        job.options["Muxman"] = 1;
        job.options["SingleMXP"] = 1;
        return job;
    }

    // Runs the job in the job runner with the steps library watching the source's VIDEO_TS
    // and the working folder's BACKUP. A job that completes must hand over a sound disc.
    Ended RunRunner(const testing::JobFile& job, const Steps& steps) {
        const fs::path jobFile = dir / "job.txt";
        const fs::path outcome = dir / "outcome.txt";
        fs::remove(outcome);
        testing::WriteJobFile(jobFile, job);
        testing::ScopedEnv preload{"LD_PRELOAD", VELUNDRA_FILE_STEPS};
        std::string watched = job.source + ":" + (fs::path(job.output) / "BACKUP").string();
        if (!steps.alsoUnder.empty()) {
            watched += ":" + steps.alsoUnder.string();
        }
        testing::ScopedEnv under{"VELUNDRA_STEPS_UNDER", watched};
        testing::ScopedEnv log{"VELUNDRA_STEPS_LOG", steps.log.string()};
        testing::ScopedEnv kill{"VELUNDRA_STEPS_KILL_AFTER", std::to_string(steps.killAfter)};
        testing::ScopedEnv refuse{"VELUNDRA_STEPS_REFUSE", steps.refuse.string()};
        testing::OutsideProcess runner({VELUNDRA_JOB_RUNNER, jobFile.string(), outcome.string()});
        const int status = runner.Wait();
        Ended ended;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            ended.killed = true;
            return ended;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ended.lines = ReadLines(outcome);
        for (const std::string& line : ended.lines) {
            if (line.starts_with("error=")) {
                ADD_FAILURE() << "error shown: " << line.substr(6);
            }
        }
        if (ended.End() == "end=completed") {
            testing::ExpectRebuiltVobuChainsWhole(job);
        }
        return ended;
    }

    // The source an uninterrupted job hands over (`own` its files before the job): its IFOs
    // agree with its files though the rebuilt menus are not the source's size (the video
    // manager's larger, title set 1's smaller, its menu audio left out). The sector update
    // once ran on the working folder, which holds no title VOBs, and the source said its
    // title VOBs start where its rebuilt menus still lie. The menu files went back, the title
    // VOBs are untouched, BACKUP keeps the source's own, and it navigates as the source did.
    void ExpectSoundSource(const fs::path& source, const Files& own, const fs::path& work) {
        EXPECT_GT(fs::file_size(source / "VIDEO_TS.VOB"), own.at("VIDEO_TS.VOB").size())
            << "the rebuilt menus are not larger than the source's";
        EXPECT_EQ(oracle::IfoAddressFaults(source), std::vector<std::string>{});
        const Files after = FolderContents(source);
        for (const auto& [name, bytes] : own) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(after.count(name));
            if (kWrittenBack.count(name)) {
                EXPECT_NE(after.at(name), bytes) << "not written back";
                EXPECT_EQ(ReadFile(work / "BACKUP" / name), bytes)
                    << "the source's own is not kept";
            } else {
                EXPECT_EQ(after.at(name), bytes) << "a title VOB changed";
            }
        }
        const testing::DiscRead read = testing::ReadWithDvdread(source, dir / "read.txt");
        ASSERT_TRUE(read.opened) << read.error;
        EXPECT_EQ(read.warnings, "") << "libdvdread's checks of the IFOs";
        const testing::KeyValues src = testing::TestDisc("ntsc").Oracle();
        EXPECT_EQ(testing::KeysUnder(read.dump, "vmg.tt_srpt.", ".vts_sector"),
                  testing::KeysUnder(src, "vmg.tt_srpt.", ".vts_sector"));
        for (const std::string vts : {"vts[1]", "vts[2]"}) {
            SCOPED_TRACE(vts);
            EXPECT_EQ(testing::KeysUnder(read.dump, vts + ".ptt."),
                      testing::KeysUnder(src, vts + ".ptt."));
            EXPECT_EQ(testing::KeysUnder(read.dump, vts + ".title."),
                      testing::KeysUnder(src, vts + ".title."));
        }
    }

    testing::ScopedEnv pad{"STANDIN_MUXMAN_PAD", "3"};
};

// The source's last title set IFO cannot be replaced (as an unchangeable file or a read-only
// medium refuses it). The job once wrote back the sets before it, left that one as it was and
// ended complete: the source a mix of rebuilt and original sets. It fails now, the source as
// it was, the rebuilt menus kept in the working folder and named.
TEST_F(ReverseRoad, AWriteBackThatFailsPartWayLeavesTheSourceAsItWasAndFailsTheJob) {
    const fs::path source = CopyDisc("ntsc", dir / "source disc");
    const Files before = FolderContents(source);
    const fs::path work = dir / "work folder";

    const Ended ended = RunRunner(ReverseJob(source, work),
                                  Steps::Logged(dir / "steps.txt", source / "VTS_02_0.IFO"));

    ASSERT_FALSE(ended.killed);
    EXPECT_EQ(ended.End(), "end=aborted");
    testing::ExpectSameFiles(FolderContents(source), before);
    for (const std::string& name : kWrittenBack) {
        EXPECT_TRUE(fs::exists(work / "VIDEO_TS" / name)) << name << " of the rebuilt menus";
    }
    bool named = false;
    for (const std::string& text : ended.Messages()) {
        named = named || (text.find(source.string()) != std::string::npos &&
                          text.find((work / "VIDEO_TS").string()) != std::string::npos);
    }
    EXPECT_TRUE(named) << "no message names the source and where the rebuilt menus are:\n"
                       << ::testing::PrintToString(ended.Messages());
    EXPECT_EQ(ReadFile(work / "Velundra.LOG").find("RE-AUTHORING COMPLETE"), std::string::npos);
}

// Disc A, then disc B (a Thumbs.db in its folder, as Windows leaves one in any folder it
// showed as pictures), each written back through one working folder, the first with "Delete
// Temporary Files" on, the second with it off. Both end complete, and every original of each
// that was replaced has a byte-equal copy in BACKUP, A's where they were. B's originals once
// went to a folder the job itself deleted, and a Thumbs.db failed the job at its very end.
TEST_F(ReverseRoad, EveryDiscsOriginalsAreKeptThroughOneWorkingFolder) {
    const fs::path work = dir / "work folder";
    const fs::path a = CopyDisc("ntsc", dir / "disc A");
    const Files ownA = FolderContents(a);
    testing::JobFile first = ReverseJob(a, work);
    first.options["DeleteTempFiles"] = 1;
    ASSERT_EQ(Run(first).end, JobEnd::Completed) << Story(work);
    ExpectSoundSource(a, ownA, work);

    const fs::path b = CopyDisc("buttons", dir / "disc B");
    std::ofstream(b / "Thumbs.db") << "pictures";
    const Files ownB = FolderContents(b);
    testing::JobFile second = ReverseJob(b, work);
    second.discName = "Buttons";
    second.options["No_ReEncode"] = 1;
    second.options["DeleteTempFiles"] = 0;
    ASSERT_EQ(Run(second).end, JobEnd::Completed) << Story(work);
    EXPECT_EQ(JobLosses, std::vector<std::string>{});
    EXPECT_EQ(ReadFile(b / "Thumbs.db"), "pictures");

    const Files kept = FolderContents(work / "BACKUP");
    for (const auto& [disc, before, after] :
         {std::tuple{a, ownA, FolderContents(a)}, std::tuple{b, ownB, FolderContents(b)}}) {
        int replaced = 0;
        for (const auto& [name, bytes] : before) {
            if (after.at(name) == bytes) {
                continue;
            }
            ++replaced;
            bool found = false;
            for (const auto& [path, copy] : kept) {
                found = found || (fs::path(path).filename() == name && copy == bytes);
            }
            EXPECT_TRUE(found) << disc << "'s own " << name << " is kept nowhere in BACKUP";
        }
        EXPECT_GT(replaced, 0) << disc << " was not written back";
    }
    for (const std::string& name : kWrittenBack) {
        EXPECT_EQ(ReadFile(work / "BACKUP" / name), ownA.at(name)) << "disc A's " << name;
    }
}

// The uninterrupted job hands over a source whose addresses agree with its files
// (ExpectSoundSource). A job killed right after a step of its write-back (any change in the
// source's VIDEO_TS, in BACKUP, or of the recovery log), then started again to resume after
// the last step its recovery log offers, as the recovery dialog would: it ends completed with
// the uninterrupted job's source, and BACKUP holds the source's own files. The source was once
// left without its own files and refused at the next start, or BACKUP's originals were
// overwritten by rebuilt ones.
//
// The job up to its write-back runs once: killed at the write-back's first step, its source
// and working folder are kept as a snapshot; resumed from there it gives the steps, and each
// kill point starts from a copy of the snapshot. The plain test pass kills at a few steps
// (KillPoints); with VELUNDRA_REVERSE_KILLS=every (scripts/restart_matrix.sh) at every step.
class ReverseWriteBackKilled : public ReverseRoad {
protected:
    // The snapshot's place, where every kill point's job runs: the working folder's files
    // name it.
    fs::path Place() const { return dir / "job"; }
    fs::path Source() const { return Place() / "source disc" / "VIDEO_TS"; }
    fs::path Work() const { return Place() / "work"; }

    void Restore() {
        fs::remove_all(Place());
        fs::create_directories(Place());
        fs::copy(dir / "snapshot", Place(), fs::copy_options::recursive);
    }

    static int Failures() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        return test->result()->total_part_count();
    }

    // Resumes the job in Place() after the last step its recovery log offers; its changes
    // of the recovery log are steps too.
    Ended Resume(Steps steps, const std::string& name) {
        const fs::path log = dir / ("recovery " + name + ".LOG");
        fs::copy_file(Work() / "Velundra_Recovery.LOG", log, fs::copy_options::overwrite_existing);
        EXPECT_FALSE(RecoveryOffers(ReadFile(log)).offers.empty()) << "nothing to resume after";
        testing::JobFile job = ReverseJob(Source(), Work());
        job.resume = log.string();
        steps.alsoUnder = Work() / "Velundra_Recovery.LOG";
        return RunRunner(job, steps);
    }

    // The steps to kill after, numbered from 1, of a resumed job's steps (a line each: its
    // number, the call, the path and a rename's new path): those of its write-back, from its
    // first change of the source or BACKUP on. In the plain pass the first that replaces a
    // source file (the source half rebuilt), the one after the last that does (the source
    // rebuilt, its own files all in BACKUP) and the recovery log's first change after that (the
    // write-back's line); the snapshot itself is a kill after the write-back's first step.
    static std::vector<std::size_t> KillPoints(const std::vector<std::string>& steps,
                                               const fs::path& source, const fs::path& log) {
        const auto onLog = [&](const std::string& step) {
            return step.find("\t" + log.string()) != std::string::npos;
        };
        const auto replaces = [&](const std::string& step) {
            return step.find("\trename") != std::string::npos &&
                   step.find("\t" + source.string() + "/", step.rfind('\t')) != std::string::npos;
        };
        std::size_t first = 1;
        while (first <= steps.size() && onLog(steps[first - 1])) {
            ++first;
        }
        std::set<std::size_t> points;
        const char* every = std::getenv("VELUNDRA_REVERSE_KILLS");
        if (every != nullptr && std::string(every) == "every") {
            for (std::size_t n = first; n <= steps.size(); ++n) {
                points.insert(n);
            }
        }
        std::size_t firstReplace = 0;
        std::size_t lastReplace = 0;
        for (std::size_t n = first; n <= steps.size(); ++n) {
            if (replaces(steps[n - 1])) {
                firstReplace = firstReplace == 0 ? n : firstReplace;
                lastReplace = n;
            }
        }
        points.insert(firstReplace);
        if (lastReplace > 0 && lastReplace < steps.size()) {
            points.insert(lastReplace + 1);
            for (std::size_t n = lastReplace + 1; n <= steps.size(); ++n) {
                if (onLog(steps[n - 1])) {
                    points.insert(n);
                    break;
                }
            }
        }
        points.erase(0);
        return {points.begin(), points.end()};
    }
};

TEST_F(ReverseWriteBackKilled, TheSourceAgreesWithItsFilesAndEndsSoAfterAKillAtAnyStep) {
    // The uninterrupted job, with menus larger than the source's.
    const fs::path original = CopyDisc("ntsc", dir / "original");
    const Files own = FolderContents(original);
    const fs::path reference = dir / "reference";
    fs::create_directories(reference / "source disc");
    fs::copy(dir / "original", reference / "source disc", fs::copy_options::recursive);
    const Ended whole = RunRunner(ReverseJob(reference / "source disc" / "VIDEO_TS",
                                             reference / "work"), {});
    ASSERT_EQ(whole.End(), "end=completed");
    // A fault here is its own: the kill points below are still tried against this source.
    ExpectSoundSource(reference / "source disc" / "VIDEO_TS", own, reference / "work");
    const Files expectedSource = FolderContents(reference / "source disc" / "VIDEO_TS");
    const Files expectedBackup = KeptFiles(reference / "work" / "BACKUP");

    // The snapshot: the job killed at its write-back's first step.
    fs::create_directories(Place() / "source disc");
    fs::copy(dir / "original", Place() / "source disc", fs::copy_options::recursive);
    ASSERT_TRUE(RunRunner(ReverseJob(Source(), Work()), Steps::KillAfter(1)).killed)
        << "the job changed nothing in the source or BACKUP";
    fs::create_directories(dir / "snapshot");
    fs::copy(Place(), dir / "snapshot", fs::copy_options::recursive);

    // Resumed from there uninterrupted: its steps are the kill points.
    const fs::path steps = dir / "resumed steps.txt";
    const Ended resumed = Resume(Steps::Logged(steps), "0");
    ASSERT_EQ(resumed.End(), "end=completed");
    testing::ExpectSameFiles(FolderContents(Source()), expectedSource);
    testing::ExpectSameFiles(KeptFiles(Work() / "BACKUP"), expectedBackup);
    const std::vector<std::string> lines = ReadLines(steps);
    ASSERT_GE(lines.size(), kWrittenBack.size()) << "fewer steps than files written back";

    const int failuresBefore = Failures();
    for (const std::size_t n :
         KillPoints(lines, Source(), Work() / "Velundra_Recovery.LOG")) {
        SCOPED_TRACE("killed after step " + lines[n - 1]);
        Restore();
        const std::string name = std::to_string(n);
        ASSERT_TRUE(Resume(Steps::KillAfter(static_cast<long>(n)), name + " killed").killed);
        const Ended again = Resume({}, name);
        EXPECT_EQ(again.End(), "end=completed");
        testing::ExpectSameFiles(FolderContents(Source()), expectedSource);
        testing::ExpectSameFiles(fs::exists(Work() / "BACKUP") ? KeptFiles(Work() / "BACKUP")
                                                                : Files{},
                                 expectedBackup);
        if (Failures() > failuresBefore) {
            break;  // one kill point's story is enough to read
        }
    }
    if (HasFailure()) {
        std::string told = "the steps of the job resumed from the snapshot:";
        for (const std::string& line : lines) {
            told += "\n  " + line;
        }
        ADD_FAILURE() << told;
    }
}

}  // namespace
}  // namespace velundra
