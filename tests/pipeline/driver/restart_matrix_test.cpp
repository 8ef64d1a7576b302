// A job killed or stopped at a known point and started again: the job runs in a process of
// its own (tests/runner), the launcher stand-in holds one start of an outside program, the
// test kills the job there with SIGKILL, or stops it as the window's Stop or a signal does,
// and starts it again to resume after the last step its recovery log offers, as the
// recovery dialog would. Every such run ends completed with the same disc as the
// uninterrupted job: byte for byte for the IFOs, BUPs, VOBs, the streams handed to authoring
// and the project scripts, the image by its listing and its files. A stop adds no line to
// the recovery log: the step it cut short is done again.
//
// The plain test pass kills at three representative points and stops at a few on each
// authoring road. The whole matrix runs on request (scripts/restart_matrix.sh), one test per
// block of the job, a title set's (the start's arguments name its title folder) or the part
// after the title loop: with VELUNDRA_RESTART_MATRIX=stages at the first start of each
// stage's outside programs in the block, with "full" at every start of every program in it;
// VELUNDRA_RESTART_MATRIX_BY=stop stops there, on both authoring roads, instead of killing.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "pipeline/driver/whole_job_support.h"
#include "pipeline/recovery_offers.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFile;
using testing::ReadLines;
using testing::WaitUntil;

constexpr const char* kAfterTheTitles = "after the titles";

// One start of an outside program: the program's file name and which of its starts.
struct Point {
    std::string program;
    int start{0};
    std::string Name() const { return program + "#" + std::to_string(start); }
};

// The stage an outside program works for.
std::string StageOf(const std::string& program) {
    static const std::map<std::string, std::string> kStages = {
        {"PgcDemux.exe", "demux"},      {"DVDDecrypter.exe", "demux"},
        {"vobtest.exe", "VOB types"},   {"dvd2avirb.exe", "indexing"},
        {"dvd2avidg.exe", "indexing"},  {"DGIndex.exe", "indexing"},
        {"BeSweet.exe", "audio"},       {"delaycut.exe", "audio"},
        {"Sftencdd.exe", "audio"},      {"ac3fix.exe", "audio"},
        {"EclCCE.exe", "encoding"},     {"CCE.exe", "encoding"},
        {"QuEnc.exe", "encoding"},      {"HCenc.exe", "encoding"},
        {"revpulldown.exe", "pulldown"}, {"Automate_Scenarist.exe", "authoring"},
        {"Muxman.exe", "authoring"},    {"velundra_avsinfo.exe", "asset preparation"},
    };
    const auto stage = kStages.find(program);
    return stage == kStages.end() ? program : stage->second;
}

// The block of the job a start belongs to: the title folder its arguments name, else the
// part after the title loop.
std::string BlockOf(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        const std::size_t at = arg.find("D_V");
        if (at != std::string::npos) {
            return arg.substr(at, 10);
        }
    }
    return kAfterTheTitles;
}

// The points to kill at in one block, from the starts of an uninterrupted job in order
// (each the program's arguments, the program first): the first start of each stage's
// programs, or every start.
std::vector<Point> Points(const std::vector<std::vector<std::string>>& starts,
                          const std::string& block, bool every) {
    std::map<std::string, int> counts;
    std::set<std::string> stages;
    std::vector<Point> points;
    for (const std::vector<std::string>& args : starts) {
        const std::string program = fs::path(args.front()).filename().string();
        const int start = ++counts[program];
        if (BlockOf(args) == block && (stages.insert(StageOf(program)).second || every)) {
            points.push_back({program, start});
        }
    }
    return points;
}

// How a job is interrupted where the launcher holds it.
enum class Interruption {
    Kill,        // SIGKILL: the process is gone at once
    Signal,      // SIGTERM: the desktop ending the session stops the job, then the program
    StopButton,  // the window's Stop, its question answered Yes
};

const char* NameOf(Interruption how) {
    switch (how) {
        case Interruption::Kill:
            return "killed";
        case Interruption::Signal:
            return "stopped by SIGTERM";
        case Interruption::StopButton:
            return "stopped by the Stop button";
    }
    return "?";
}

// The job on one authoring road: Scenarist with PgcDemux (the whole-job tests' user), or
// Muxman with DVD Decrypter, which demuxes a menu of several cells by cell again.
testing::JobFile OnRoad(testing::JobFile job, bool muxman) {
    if (muxman) {
        job.options["Muxman"] = 1;
        job.options["SingleMXP"] = 1;
        job.decrypter = true;
    }
    return job;
}

class RestartMatrix : public testing::WholeJobTest {
protected:
    // Runs the job runner on the job file; with hold, interrupts it once the launcher holds
    // that start. Returns the runner's outcome lines ("end=..." and the others; none after a
    // kill). After a stop, logAtStop holds the recovery log as it was when the stop came.
    std::vector<std::string> RunRunner(const testing::JobFile& job, const std::string& hold,
                                       const fs::path& launched,
                                       Interruption how = Interruption::Kill,
                                       std::string* logAtStop = nullptr) {
        const fs::path jobFile = dir / "job.txt";
        const fs::path outcome = dir / "outcome.txt";
        const fs::path mark = dir / "held.txt";
        fs::remove(outcome);
        fs::remove(mark);
        testing::WriteJobFile(jobFile, job);
        testing::ScopedEnv launchedEnv{"STANDIN_LAUNCHED", launched.string()};
        testing::ScopedEnv holdEnv{"STANDIN_HOLD", hold};
        testing::ScopedEnv markEnv{"STANDIN_HOLD_MARK", mark.string()};
        testing::OutsideProcess runner({VELUNDRA_JOB_RUNNER, jobFile.string(), outcome.string()});
        if (!hold.empty()) {
            // The job may take a while to get there on a busy machine.
            EXPECT_TRUE(WaitUntil([&] { return fs::exists(mark); }, 600s)) << "never held " << hold;
            if (how == Interruption::Kill) {
                kill(runner.pid(), SIGKILL);
                runner.Wait();
                // The held start ends once it sees its job gone.
                const std::vector<pid_t> held = testing::ReadPids(mark);
                EXPECT_TRUE(WaitUntil([&] { return held.empty() || !testing::Running(held[0]); }));
                return {};
            }
            // The job waits on the held start: its recovery log stands still meanwhile.
            if (logAtStop != nullptr) {
                *logAtStop = ReadFile(fs::path(job.output) / "Velundra_Recovery.LOG");
            }
            kill(runner.pid(), how == Interruption::Signal ? SIGTERM : SIGUSR1);
            EXPECT_TRUE(WaitUntil([&] { return !testing::Running(runner.pid()); }, 600s))
                << "the stopped job did not end";
        }
        const int status = runner.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::vector<std::string> lines = ReadLines(outcome);
        if (!lines.empty() && lines.front() == "end=completed") {
            testing::ExpectRebuiltVobuChainsWhole(job);
        }
        return lines;
    }

    // What two runs must share: every file of the rebuilt disc, the streams handed to the
    // authoring, the scripts with the working folder's own path taken out, the image's file
    // list and files.
    std::map<std::string, std::string> Result(const fs::path& work) {
        std::map<std::string, std::string> files;
        for (const auto& [name, bytes] : testing::FolderContents(work / "FULLDVD")) {
            files["FULLDVD/" + name] = bytes;
        }
        for (const auto& e : fs::recursive_directory_iterator(work)) {
            const std::string relative = fs::relative(e.path(), work).string();
            if (!e.is_regular_file()) {
                continue;
            }
            if (e.path().parent_path().filename() == "NEW_M2V") {
                files[relative] = ReadFile(e.path());
            } else if (e.path().extension() == ".SCP") {
                std::string text = ReadFile(e.path());
                const std::string tool = platform::ToolPath(work.string());
                for (std::size_t at; (at = text.find(tool)) != std::string::npos;) {
                    text.replace(at, tool.size(), "<work>");
                }
                files[relative] = text;
            }
        }
        // A job that demuxes with PgcDemux names its image by the program, DVD Decrypter's
        // after the disc.
        fs::path image;
        for (const auto& e : fs::directory_iterator(work)) {
            if (e.path().extension() == ".iso") {
                EXPECT_TRUE(image.empty()) << "two images in " << work;
                image = e.path();
            }
        }
        EXPECT_TRUE(fs::is_regular_file(image)) << "no image in " << work;
        files["image listing"] = IsoText("-f", image);
        for (const auto& e : fs::directory_iterator(work / "FULLDVD" / "VIDEO_TS")) {
            const std::string inImage = "/VIDEO_TS/" + e.path().filename().string() + ";1";
            files["image " + inImage] = IsoText("-x '" + inImage + "'", image);
        }
        return files;
    }

    static std::string IsoText(const std::string& what, const fs::path& image) {
        const std::string command = "isoinfo -i '" + image.string() + "' " + what;
        std::string text;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[65536];
            for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
                text.append(buffer, n);
            }
            pclose(pipe);
        }
        return text;
    }

    // The uninterrupted job's outcome and its starts of outside programs in order, each the
    // program's arguments, the program first.
    std::vector<std::vector<std::string>> RunReference(testing::JobFile& job) {
        fs::remove(dir / "reference starts.txt");
        fs::remove(dir / "reference launched.txt");
        testing::ScopedEnv starts{"STANDIN_LAUNCHED_ARGS", (dir / "reference starts.txt").string()};
        const std::vector<std::string> outcome = RunRunner(job, "", dir / "reference launched.txt");
        EXPECT_FALSE(outcome.empty());
        EXPECT_EQ(outcome.empty() ? "" : outcome.front(), "end=completed");
        std::vector<std::vector<std::string>> list;
        for (const std::string& line : ReadLines(dir / "reference starts.txt")) {
            std::vector<std::string> args;
            for (std::size_t from = 0, tab; (tab = line.find('\t', from)) != std::string::npos;
                 from = tab + 1) {
                args.push_back(line.substr(from, tab - from));
            }
            if (!args.empty() && args.front() != "reg.exe") {
                list.push_back(args);
            }
        }
        return list;
    }

    // The uninterrupted job of the disc whose VIDEO_TS is `source`, on a road, made in
    // "uninterrupted": the job, its outside programs' starts in order and the disc it made.
    struct Reference {
        testing::JobFile job;
        std::vector<std::vector<std::string>> starts;
        std::map<std::string, std::string> disc;
    };
    Reference Uninterrupted(const fs::path& source, bool muxman) {
        Reference reference;
        fs::remove_all(dir / "uninterrupted");
        reference.job = OnRoad(Job(source, dir / "uninterrupted"), muxman);
        reference.starts = RunReference(reference.job);
        if (!HasFailure()) {
            reference.disc = Result(dir / "uninterrupted");
        }
        return reference;
    }

    // Interrupts the job at each point in turn, resumes it and compares its disc with
    // expected. A stopped job must have ended as stopped, its recovery log as it was when the
    // stop came.
    void InterruptAndResume(testing::JobFile job, const std::vector<Point>& points,
                            const std::map<std::string, std::string>& expected,
                            Interruption how = Interruption::Kill) {
        for (const Point& point : points) {
            SCOPED_TRACE(point.Name() + ", " + NameOf(how));
            const int n = ++interruptions_;
            const fs::path work = dir / ("interrupted " + std::to_string(n));
            job.output = work.string();
            job.resume.clear();
            std::string logAtStop;
            const std::vector<std::string> stopped = RunRunner(
                job, point.Name(), dir / ("launched " + std::to_string(n) + ".txt"), how, &logAtStop);
            ASSERT_FALSE(fs::exists(work / "FULLDVD"));
            if (how != Interruption::Kill) {
                ASSERT_GE(stopped.size(), 3u);
                EXPECT_EQ(stopped[2], "stopped=1");
                // A line added after the stop would make the resumed job skip what the stop
                // cut short.
                EXPECT_EQ(ReadFile(work / "Velundra_Recovery.LOG"), logAtStop)
                    << "the recovery log gained a line after the stop";
            }

            // Resumed after the last step its log offers; with none, the job starts afresh.
            const fs::path log = dir / ("recovery " + std::to_string(n) + ".LOG");
            fs::copy_file(work / "Velundra_Recovery.LOG", log);
            const bool offers = !RecoveryOffers(ReadFile(log)).offers.empty();
            job.resume = offers ? log.string() : std::string();
            const std::vector<std::string> outcome =
                RunRunner(job, "", dir / ("relaunched " + std::to_string(n) + ".txt"));
            ASSERT_FALSE(outcome.empty());
            EXPECT_EQ(outcome.front(), "end=completed");
            testing::ExpectSameFiles(Result(work), expected);
            fs::remove_all(work);
        }
    }

    int interruptions_{0};  // numbers each interrupted job's files
};

// A few points of the matrix in the plain test pass: the demux of a title set, the first
// encoder start (after every title's assets were prepared: the resumed job must rebuild the
// same plan without the skipped stages) and the authoring (resumed after the encoding).
TEST_F(RestartMatrix, AJobKilledAtAFewKnownPointsEndsAsTheUninterruptedOneWhenResumed) {
    const Reference reference = Uninterrupted(CopyDisc("ntsc", dir / "source disc"), false);
    ASSERT_FALSE(HasFailure());
    std::vector<Point> points;
    for (const Point& point : Points(reference.starts, "D_VTS_01_0", false)) {
        if (StageOf(point.program) == "demux") {
            points.push_back(point);
        }
    }
    ASSERT_EQ(points.size(), 1u);
    points.push_back({"EclCCE.exe", 1});
    points.push_back({"Automate_Scenarist.exe", 1});
    InterruptAndResume(reference.job, points, reference.disc);
}

// The first start of a program that demuxes by cell: the second start of DVD Decrypter for
// one title set (the first demuxes by VOB id).
std::optional<Point> CellDemux(const std::vector<std::vector<std::string>>& starts) {
    std::map<std::string, int> perBlock;
    int start = 0;
    for (const std::vector<std::string>& args : starts) {
        if (fs::path(args.front()).filename() == "DVDDecrypter.exe") {
            ++start;
            if (++perBlock[BlockOf(args)] == 2) {
                return Point{"DVDDecrypter.exe", start};
            }
        }
    }
    return std::nullopt;
}

// A stop, as the window's Stop or a signal makes it, at a few points of each road in the
// plain test pass: the frame-server helper of a title set's asset preparation, the pulldown
// after the encoding, a demux by cell and the authoring. Each left a line in the recovery
// log once, for work the stop had cut short, and the resumed job skipped that work.
TEST_F(RestartMatrix, AJobStoppedOnTheScenaristRoadAddsNoRecoveryLineAndResumesToTheSameDisc) {
    const Reference reference = Uninterrupted(CopyDisc("ntsc", dir / "source disc"), false);
    ASSERT_FALSE(HasFailure());
    std::vector<Point> helper;
    for (const Point& point : Points(reference.starts, "D_VTS_01_0", false)) {
        if (point.program == "velundra_avsinfo.exe") {
            helper.push_back(point);
        }
    }
    ASSERT_EQ(helper.size(), 1u) << "the frame-server helper never ran for title set 1";
    InterruptAndResume(reference.job, helper, reference.disc, Interruption::Signal);
    InterruptAndResume(reference.job, {{"revpulldown.exe", 1}}, reference.disc,
                       Interruption::StopButton);
    InterruptAndResume(reference.job, {{"Automate_Scenarist.exe", 1}}, reference.disc,
                       Interruption::Signal);
}

// The disc of menus of several still cells, which DVD Decrypter demuxes by cell.
TEST_F(RestartMatrix, AJobStoppedOnTheMuxmanRoadAddsNoRecoveryLineAndResumesToTheSameDisc) {
    const Reference reference = Uninterrupted(CopyDisc("menus_ntsc", dir / "source disc"), true);
    ASSERT_FALSE(HasFailure());
    const std::optional<Point> cellDemux = CellDemux(reference.starts);
    ASSERT_TRUE(cellDemux) << "no title set was demuxed by cell";
    InterruptAndResume(reference.job, {*cellDemux}, reference.disc, Interruption::StopButton);
    InterruptAndResume(reference.job, {{"Muxman.exe", 1}}, reference.disc, Interruption::Signal);
}

class RestartMatrixBlock : public RestartMatrix,
                           public ::testing::WithParamInterface<std::string> {};

// The whole matrix, block by block, when asked for (scripts/restart_matrix.sh): with
// VELUNDRA_RESTART_MATRIX=stages at the first start of each stage's programs, with "full"
// at every start. With VELUNDRA_RESTART_MATRIX_BY=stop each point is a stop (the signal and
// the Stop button in turn) on both authoring roads; otherwise a kill on the Scenarist road.
TEST_P(RestartMatrixBlock, AJobInterruptedAtAnOutsideProgramEndsAsTheUninterruptedOneWhenResumed) {
    const char* matrix = std::getenv("VELUNDRA_RESTART_MATRIX");
    if (matrix == nullptr || std::string(matrix).empty()) {
        GTEST_SKIP() << "VELUNDRA_RESTART_MATRIX is not set";
    }
    const char* by = std::getenv("VELUNDRA_RESTART_MATRIX_BY");
    const bool stops = by != nullptr && std::string(by) == "stop";
    const fs::path source = CopyDisc("ntsc", dir / "source disc");
    for (const bool muxman : stops ? std::vector<bool>{false, true} : std::vector<bool>{false}) {
        SCOPED_TRACE(muxman ? "the Muxman road" : "the Scenarist road");
        const Reference reference = Uninterrupted(source, muxman);
        ASSERT_FALSE(HasFailure());
        const std::vector<Point> points =
            Points(reference.starts, GetParam(), std::string(matrix) == "full");
        ASSERT_GE(points.size(), 2u) << "the job's starts: " << reference.starts.size();
        if (!stops) {
            InterruptAndResume(reference.job, points, reference.disc);
            continue;
        }
        for (std::size_t k = 0; k < points.size(); ++k) {
            InterruptAndResume(reference.job, {points[k]}, reference.disc,
                               k % 2 == 0 ? Interruption::Signal : Interruption::StopButton);
        }
    }
}

// The blocks of the ntsc disc's job, its three title sets and what follows them, by name.
std::string BlockName(const ::testing::TestParamInfo<std::string>& info) {
    static const std::map<std::string, std::string> kNames = {{"D_VIDEO_TS", "VideoManager"},
                                                              {"D_VTS_01_0", "TitleSet1"},
                                                              {"D_VTS_02_0", "TitleSet2"},
                                                              {kAfterTheTitles, "AfterTheTitles"}};
    return kNames.at(info.param);
}
INSTANTIATE_TEST_SUITE_P(Blocks, RestartMatrixBlock,
                         ::testing::Values("D_VIDEO_TS", "D_VTS_01_0", "D_VTS_02_0",
                                           kAfterTheTitles),
                         BlockName);

}  // namespace
}  // namespace velundra
