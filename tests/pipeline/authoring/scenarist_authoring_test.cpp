/*
 * Tests StartAuthoring, which either runs the Scenarist automation program for the batch scripts
 * or writes Scenarist.bat for the user, depending on Sce_Compile_Option, EnableReBuilder and
 * FrontEndStart. The fixture writes CRLF scripts into a work folder whose name holds a blank. It
 * links Automate_Scenarist.exe in the install folder to a Standin and routes starts through a
 * launcher Standin that records each call in calls.txt. A batch counts as authored when its
 * AuthoredVideoTs folder exists. Further tests cover the manual pause, the window state, a failing
 * batch, and removing old error reports before AuthoringSucceeded is asked.
 */
#include "pipeline/authoring/scenarist_authoring.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/batch_file.h"
#include "core/batch_run.h"
#include "job/working_folders.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/process_runner.h"
#include "support/processes.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using platform::WindowShow;
using testing::Standin;

// A job at the authoring step: the working folder (with a blank in its name, which must not
// split a command line) holds the scripts of its batches, the install folder the automation
// program's stand-in, started through the launcher stand-in.
class ScenaristAuthoringTest : public testing::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(root);
        WorkingDirectory = root.string();
        DiscVTS().Add(0, "", "", "")->Root = root.string();
        // A symlink in the install folder, which is where both StartAuthoring's runs and the batch
        // file's lines name the program.
        fs::create_symlink(Standin("Automate_Scenarist.exe"), install / "Automate_Scenarist.exe");
        // The version goes into file names: "3.0" gives names such as
        // ScenaristScript30_2_ERROR.txt.
        Options().ScenaristVersion = "3.0";
    }

    // Scripts for batches 1 to count; the first names its disc folder as the script writer
    // does, the others leave it to the automation program's default.
    void WriteScripts(int count) const {
        for (int k = 1; k <= count; ++k) {
            const fs::path script =
                workdir::ScenaristScript(root.string(), k, Options().ScenaristVersion);
            fs::create_directories(script.parent_path());
            // Written in binary with CRLF line ends. Only batch 1 names a DVD Root Directory: the
            // folder "0" beside its script, in ToolPath form with a trailing slash.
            std::ofstream out(script, std::ios::binary);
            out << "Object=Project Info\r\n{\r\n";
            if (k == 1) {
                out << "\t\tDVD Root Directory="
                    << platform::ToolPath((script.parent_path() / "0").string() + "/") << "\r\n";
            }
            out << "}\r\n";
        }
    }

    std::vector<std::string> Calls() const { return Lines(testing::ReadFile(calls)); }

    // Splits on '\n' and drops every '\r', so CRLF and LF records compare alike. Text after the
    // last newline is not kept.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::string line;
        for (char c : text) {
            if (c == '\n') {
                lines.push_back(line);
                line.clear();
            } else if (c != '\r') {
                line += c;
            }
        }
        return lines;
    }

    // The stand-in's record of one run: its name, the script as the tool saw it, switches.
    std::string Record(int batch, const std::string& switches) const {
        // For example, Record(1, "|-batch") gives the program name, '|', batch 1's script in
        // ToolPath form, then "|-batch".
        return "Automate_Scenarist.exe|" +
               platform::ToolPath(
                   workdir::ScenaristScript(root.string(), batch, Options().ScenaristVersion)) +
               switches;
    }

    bool Authored(int batch) const {
        return fs::is_directory(workdir::AuthoredVideoTs(root.string(), batch));
    }

    fs::path root{dir / "work folder"};
    fs::path calls{dir / "calls.txt"};
    fs::path bat{root / "Scenarist.bat"};
    // Each member sets its variable for the test's lifetime: the launcher Standin that starts
    // programs, and the file where calls are recorded.
    testing::ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    testing::ScopedEnv callsEnv{"STANDIN_CALLS", (dir / "calls.txt").string()};
};

struct ModeCase {
    const char* name;
    std::int16_t mode;
    int batches;
    bool rebuilder;
    bool frontEnd;
    std::vector<std::string> runs;  // per run: batch number and the switches after the script
    int batLines;                   // lines of Scenarist.bat; 0: none written
};

TEST_F(ScenaristAuthoringTest, EachModeRunsTheAutomationAsItAsks) {
    // What the cases expect: mode 0 runs nothing; mode 1, and the unknown mode 7, run batch 1
    // only; mode 2 adds -close; mode 3 runs every batch with -batch. Under ReBuilder or the front
    // end, mode 1 runs like mode 3. Scenarist.bat, one line per batch, is written for mode 0, and
    // for modes 1 and 2 only when there is more than one batch.
    const std::vector<ModeCase> cases = {
        {"no authoring, one batch", 0, 1, false, false, {}, 1},
        {"no authoring, three batches", 0, 3, false, false, {}, 3},
        {"import only, one batch", 1, 1, false, false, {"1|-import|-compile|-enable"}, 0},
        {"import and compile, one batch",
         2,
         1,
         false,
         false,
         {"1|-close|-import|-compile|-enable"},
         0},
        {"import and compile, two batches",
         2,
         2,
         false,
         false,
         {"1|-close|-import|-compile|-enable"},
         2},
        {"import only, three batches", 1, 3, false, false, {"1|-import|-compile|-enable"}, 3},
        {"batch, three batches",
         3,
         3,
         false,
         false,
         {"1|-batch|-import|-compile|-enable", "2|-batch|-import|-compile|-enable",
          "3|-batch|-import|-compile|-enable"},
         0},
        {"import only under DVD ReBuilder",
         1,
         2,
         true,
         false,
         {"1|-batch|-import|-compile|-enable", "2|-batch|-import|-compile|-enable"},
         0},
        {"import only for the front end",
         1,
         2,
         false,
         true,
         {"1|-batch|-import|-compile|-enable", "2|-batch|-import|-compile|-enable"},
         0},
        {"an unknown mode is import only", 7, 1, false, false, {"1|-import|-compile|-enable"}, 0},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root);
        fs::remove(calls);
        view.showChanges.clear();
        WriteScripts(c.batches);
        Options().Sce_Compile_Option = c.mode;
        Options().Sce_Minimize_Script_Import = true;
        Options().Sce_Minimize_Compile = true;
        // These three options are what put -import, -compile and -enable after any mode switch.
        Options().Automate = 1;
        Options().EnableReBuilder = c.rebuilder ? 1 : 0;
        FrontEndStart = c.frontEnd;

        // StartAuthoring takes the last batch counting from 0, so three batches pass 2.
        StartAuthoring(static_cast<std::int16_t>(c.batches - 1));

        std::vector<std::string> expected;
        for (const std::string& run : c.runs) {
            // The case string starts with the batch digit; from the '|' onward it is the switches.
            const int batch = run[0] - '0';
            expected.push_back(Record(batch, run.substr(1)));
        }
        EXPECT_EQ(Calls(), expected);
        for (int k = 1; k <= c.batches; ++k) {
            // Runs cover batches 1 upward in order, so batch k ran exactly when k is no more than
            // the number of runs.
            const bool ran = k <= static_cast<int>(c.runs.size());
            EXPECT_EQ(Authored(k), ran) << "batch " << k;
        }
        if (c.batLines == 0) {
            EXPECT_FALSE(fs::exists(bat));
        } else {
            // CheckBatchFile must report nothing before the lines are read back as commands.
            EXPECT_EQ(CheckBatchFile(bat), std::vector<std::string>{});
            std::vector<BatchCommand> lines = ReadBatchFile(bat, {});
            ASSERT_EQ(static_cast<int>(lines.size()), c.batLines);
            for (int k = 1; k <= c.batLines; ++k) {
                const BatchCommand& line = lines[static_cast<std::size_t>(k - 1)];
                EXPECT_EQ(line.kind, BatchCommand::Kind::Program);
                // Only the script: the user runs the automation with its own defaults.
                EXPECT_EQ(line.args,
                          (std::vector<std::string>{(install / "Automate_Scenarist.exe").string(),
                                                    platform::ToolPath(workdir::ScenaristScript(
                                                        root.string(), k, "3.0"))}));
            }
        }
        // The window is minimised for the step and shown normally after it, even in modes that run
        // nothing.
        EXPECT_EQ(view.showChanges,
                  (std::vector<WindowShow>{WindowShow::Minimised, WindowShow::Normal}));
    }
    FrontEndStart = false;
}

TEST_F(ScenaristAuthoringTest, NoSwitchIsLeftBlankAndTheVersionNamesTheScript) {
    Options().ScenaristVersion = "2.6 beta";
    WriteScripts(1);
    Options().Sce_Compile_Option = 1;
    // With the option switches unset, mode 1 passes the script alone.
    StartAuthoring(0);
    // No mode switch and no options: the script alone, never an empty argument.
    EXPECT_EQ(Calls(), std::vector<std::string>{Record(1, "")});
    // Only the digits of "2.6 beta" reach the script's name.
    EXPECT_NE(Calls().front().find("ScenaristScript26_1.SCP"), std::string::npos);
    EXPECT_TRUE(Authored(1));
}

TEST_F(ScenaristAuthoringTest, TheUsersBatchFileAuthorsEveryBatch) {
    WriteScripts(3);
    Options().Sce_Compile_Option = 0;
    StartAuthoring(2);
    ASSERT_TRUE(Calls().empty());
    // Running the written file calls the program once per batch, with the script alone.
    RunBatchFile(bat, {});
    EXPECT_EQ(Calls(), (std::vector<std::string>{Record(1, ""), Record(2, ""), Record(3, "")}));
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(Authored(k)) << "batch " << k;
    }
}

TEST_F(ScenaristAuthoringTest, ManualAuthoringPausesWithTheWindowHidden) {
    WriteScripts(2);
    Options().Sce_Compile_Option = 4;
    WindowShow shownDuringPause = WindowShow::Normal;
    // Records the window state at the moment of the pause: it was hidden then and shown normally
    // afterwards.
    view.onPause = [&] { shownDuringPause = view.windowShow; };
    StartAuthoring(1);
    EXPECT_EQ(view.pauseShown, 1);
    EXPECT_EQ(shownDuringPause, WindowShow::Hidden);
    EXPECT_EQ(view.windowShow, WindowShow::Normal);
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(fs::exists(bat));
    EXPECT_NE(MainLogText().find("Velundra paused for manual authoring with Scenarist"),
              std::string::npos);
    // A manual pause without the error button counts as success.
    EXPECT_TRUE(AuthoringSucceeded(1));

    // The pause window's error button.
    view.onPause = [] { velundra::Run().ScriptFailure = true; };
    StartAuthoring(1);
    EXPECT_FALSE(AuthoringSucceeded(1));
}

TEST_F(ScenaristAuthoringTest, AWindowInTheNotificationAreaStaysThere) {
    WriteScripts(1);
    Options().Sce_Compile_Option = 3;
    // With WindowState set, the window is neither minimised nor restored.
    velundra::Run().WindowState = true;
    StartAuthoring(0);
    EXPECT_TRUE(view.showChanges.empty());
    EXPECT_TRUE(Authored(1));
}

TEST_F(ScenaristAuthoringTest, AFailedSecondBatchFailsTheAuthoring) {
    WriteScripts(3);
    Options().Sce_Compile_Option = 3;
    testing::ScopedEnv fail{"STANDIN_AUTHOR_FAIL", "2"};
    // Takes the same last index as StartAuthoring, so old reports for all three batches are
    // removed before the run.
    DeleteAuthoringReports(2);
    StartAuthoring(2);
    EXPECT_TRUE(Authored(1));
    EXPECT_FALSE(Authored(2));
    EXPECT_TRUE(Authored(3));
    EXPECT_FALSE(AuthoringSucceeded(2));
    EXPECT_NE(MainLogText().find("Authoring of batch 2 failed"), std::string::npos);
    // Only the failed batch is named; batch 1's success leaves no failure line.
    EXPECT_EQ(MainLogText().find("Authoring of batch 1 failed"), std::string::npos);
}

TEST_F(ScenaristAuthoringTest, ReportsOfAnEarlierRunAreRemovedBeforeAuthoring) {
    WriteScripts(3);
    Options().Sce_Compile_Option = 3;
    // Left by earlier runs, under every version's name and in another case.
    for (const char* version : {"3.0", "2.7", "2.6"}) {
        std::ofstream(workdir::ScenaristErrorFile(root.string(), 3, version)) << "old";
    }
    std::ofstream(root / "Batch_2" / "scenaristscript30_2_error.TXT") << "old";
    const fs::path sentinel = root / "Batch_2" / "ScenaristScript30_2_ERROR.txt.keep";
    std::ofstream(sentinel) << "not a report";
    EXPECT_FALSE(AuthoringSucceeded(2));

    DeleteAuthoringReports(2);
    StartAuthoring(2);
    // After the removal and a clean run, no report is left, and the sentinel is untouched.
    EXPECT_TRUE(AuthoringSucceeded(2));
    EXPECT_TRUE(fs::exists(sentinel));
}

}  // namespace
}  // namespace velundra
