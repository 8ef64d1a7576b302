// A job killed at a known point and started again: the job runs in a process of its own
// (tests/runner), the launcher stand-in holds one start of an outside program, the test
// kills the job there with SIGKILL, and starts it again to resume after the last step its
// recovery log offers, as the recovery dialog would. Every such run ends completed with
// the same disc as the uninterrupted job: byte for byte for the IFOs, BUPs, VOBs, the
// streams handed to authoring and the project scripts, the image by its listing and its
// files.
//
// The plain test pass kills at three representative points. The whole matrix runs on
// request (scripts/restart_matrix.sh), one test per block of the job, a title set's (the
// start's arguments name its title folder) or the part after the title loop: with
// VELUNDRA_RESTART_MATRIX=stages at the first start of each stage's outside programs in the
// block, with "full" at every start of every program in it.
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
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

class RestartMatrix : public testing::WholeJobTest {
protected:
    // Runs the job runner on the job file; with hold, kills it once the launcher holds that
    // start. Returns the runner's outcome lines ("end=..." and the others).
    std::vector<std::string> RunRunner(const testing::JobFile& job, const std::string& hold,
                                       const fs::path& launched) {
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
            kill(runner.pid(), SIGKILL);
            runner.Wait();
            // The held start ends once it sees its job gone.
            const std::vector<pid_t> held = testing::ReadPids(mark);
            EXPECT_TRUE(WaitUntil([&] { return held.empty() || !testing::Running(held[0]); }));
            return {};
        }
        const int status = runner.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        return ReadLines(outcome);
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
        // A job that demuxes with PgcDemux names its image by the program, not the disc.
        const fs::path image = work / "Velundra.iso";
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

    // Kills the job at each point in turn, resumes it and compares its disc with expected.
    void KillAndResume(testing::JobFile job, const std::vector<Point>& points,
                       const std::map<std::string, std::string>& expected) {
        int n = 0;
        for (const Point& point : points) {
            SCOPED_TRACE(point.Name());
            const fs::path work = dir / ("killed " + std::to_string(++n));
            job.output = work.string();
            job.resume.clear();
            RunRunner(job, point.Name(), dir / ("launched " + std::to_string(n) + ".txt"));
            ASSERT_FALSE(fs::exists(work / "FULLDVD"));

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
};

// A few points of the matrix in the plain test pass: the demux of a title set, the first
// encoder start (after every title's assets were prepared: the resumed job must rebuild the
// same plan without the skipped stages) and the authoring (resumed after the encoding).
TEST_F(RestartMatrix, AJobKilledAtAFewKnownPointsEndsAsTheUninterruptedOneWhenResumed) {
    const fs::path source = CopyDisc("ntsc", dir / "source disc");
    testing::JobFile job = Job(source, dir / "uninterrupted");
    const std::vector<std::vector<std::string>> starts = RunReference(job);
    ASSERT_FALSE(HasFailure());
    const auto expected = Result(dir / "uninterrupted");
    std::vector<Point> points;
    for (const Point& point : Points(starts, "D_VTS_01_0", false)) {
        if (StageOf(point.program) == "demux") {
            points.push_back(point);
        }
    }
    ASSERT_EQ(points.size(), 1u);
    points.push_back({"EclCCE.exe", 1});
    points.push_back({"Automate_Scenarist.exe", 1});
    KillAndResume(job, points, expected);
}

class RestartMatrixBlock : public RestartMatrix,
                           public ::testing::WithParamInterface<std::string> {};

// The whole matrix, block by block, when asked for (scripts/restart_matrix.sh): with
// VELUNDRA_RESTART_MATRIX=stages at the first start of each stage's programs, with "full"
// at every start.
TEST_P(RestartMatrixBlock, AJobKilledAtAnOutsideProgramEndsAsTheUninterruptedOneWhenResumed) {
    const char* matrix = std::getenv("VELUNDRA_RESTART_MATRIX");
    if (matrix == nullptr || std::string(matrix).empty()) {
        GTEST_SKIP() << "VELUNDRA_RESTART_MATRIX is not set";
    }
    const fs::path source = CopyDisc("ntsc", dir / "source disc");
    testing::JobFile job = Job(source, dir / "uninterrupted");
    const std::vector<std::vector<std::string>> starts = RunReference(job);
    ASSERT_FALSE(HasFailure());
    const auto expected = Result(dir / "uninterrupted");
    const std::vector<Point> points = Points(starts, GetParam(), std::string(matrix) == "full");
    ASSERT_GE(points.size(), 2u) << "the job's starts: " << starts.size();
    KillAndResume(job, points, expected);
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
