// SoftEncode's stability test over the stand-ins of CCE, EclCCE, BeSweet, SoftEncode and the
// registry editor, in a program folder whose name holds a blank.
#include "pipeline/video/soft_encode_stability.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/batch_file.h"
#include "core/shell_and_wait.h"
#include "core/system_folders.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/video/video_test_support.h"
#include "platform/process_runner.h"
#include "support/processes.h"
#include "support/x_display.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Result = SoftEncodeTestResult;

class SoftEncodeStabilityTest : public PipelineTest {
protected:
    // The audio encoder sits in a subfolder whose name has a blank, and the options point at it,
    // so every path to it written into the generated batch files contains a blank.
    void SetUp() override {
        PipelineTest::SetUp();
        fs::create_directories(program / "AC3");
        fs::create_symlink(Standin("EclCCE.exe"), program / "EclCCE.exe");
        fs::create_symlink(Standin("BeSweet.exe"), program / "AC3" / "BeSweet.exe");
        fs::create_directories(program / "Soft Encode");
        fs::create_symlink(Standin("Sftencdd.exe"), program / "Soft Encode" / "Sftencdd.exe");
        // The tested code finds the encoder through this option; the "no SoftEncode program" case
        // in the table test empties it.
        Options().Audio_SoftEncode_Path = (program / "Soft Encode" / "Sftencdd.exe").string();
        fs::create_directories(GetWinDir());
        // The registry editor goes in the folder GetWinDir reports; ExpectHangingRun reads its
        // recorded arguments from regedit.txt.
        fs::create_symlink(Standin("regedit.exe"), fs::path(GetWinDir()) / "regedit.exe");
        // A CCE that goes through its front end.
        velundra::Run().CCEVersion = "2.66.1.7";
        // The fix was on from an earlier test.
        Options().Audio_DeleteRegistryKey = 1;
    }
    // SoftEncodeClosed is shared state that AHealthySoftEncodeSwitchesTheFixOff sets to true, so
    // it is cleared here before the next test in the process sees it.
    void TearDown() override {
        SoftEncodeClosed = false;
        PipelineTest::TearDown();
    }
    // A file of the program folder, its folder written as @INST@ and the Windows folder as
    // @WIN@, as the tools see them.
    std::string Text(const std::string& name) const {
        // The program folder's tool form is replaced before the Windows folder's, so the golden
        // files compare equal wherever the temporary folder lies. For example, a recorded "<tool
        // form of program>\SoftEncodeTest.ecl" becomes "@INST@\SoftEncodeTest.ecl".
        const std::string text = ReadFile(program / name);
        return Replaced(Replaced(text, platform::ToolPath(program.string()), "@INST@"),
                        platform::ToolPath(GetWinDir()), "@WIN@");
    }
    bool Has(const std::string& name) const { return fs::exists(program / name); }
    // A shared body for the two hanging-run tests, defined after the other tests.
    void ExpectHangingRun(const char* hang, bool hungAgain);
    // Ends a hanging run rather than the test waiting on it for ever.
    void Bound() {
        // `start` is captured once, when Bound is called. The 120 s limit therefore counts from
        // the start of the run, not from each event.
        const auto start = std::chrono::steady_clock::now();
        view.onEvents = [start] {
            if (std::chrono::steady_clock::now() - start > 120s) {
                StopStartedPrograms();
            }
        };
    }

    // Members are built after PipelineTest's, so `dir` already exists here, and `program` is
    // declared before the ScopedEnv fields that use it.
    fs::path program{dir / "Program Files" / "Velundra"};
    // The tested code writes its SoftEncodeTest files into this folder, which is where Text and
    // Has read them.
    ScopedEnv home2{"VELUNDRA_HOME", program.string()};
    ScopedEnv launcher{"VELUNDRA_LAUNCHER", Standin("launcher")};
    ScopedEnv encodes{"STANDIN_ENCODE_ARGS", (dir / "encodes.txt").string()};
    ScopedEnv audio{"STANDIN_AUDIO_ARGS", (dir / "audio.txt").string()};
    ScopedEnv regedits{"STANDIN_REGEDIT_ARGS", (dir / "regedit.txt").string()};
    // ExpectHangingRun creates this keys file empty before its run.
    ScopedEnv keys{"STANDIN_SOFTENCODE_KEYS", (dir / "keys").string()};
};

TEST_F(SoftEncodeStabilityTest, AHealthySoftEncodeSwitchesTheFixOff) {
    // A flag left by an earlier test whose second pass hung again.
    SoftEncodeClosed = true;
    EXPECT_EQ(SoftEncodeTest(), Result::FixNotRequired);
    EXPECT_EQ(Options().Audio_DeleteRegistryKey, 0);
    EXPECT_FALSE(velundra::Run().SoftTest);
    EXPECT_EQ(LogTexts(), (std::vector<std::string>{
                              "Creating initial mpa file", "Converting mpa to wav file",
                              "Starting First Pass (no registry fix applied)",
                              "Registry Fix not required, settings adjusted", "Finished Test"}));
    EXPECT_TRUE(view.messages.empty());
    // The script is a blank clip of 1000 frames with 48 kHz stereo 16-bit audio, ending in CRLF.
    EXPECT_EQ(Text("SoftEncodeTest.avs"),
              "BlankClip(length=1000, width=720, height=576, fps=25, color=$000000, "
              "audio_rate=48000, stereo=true, sixteen_bit=true)\r\n");
    EXPECT_EQ(Text("SoftEncodeTest.bat"), ReadFile(VideoGoldenFile("soft_encode_convert.bat")));
    EXPECT_EQ(Text("SoftEncodeTest.ini"), ReadFile(VideoGoldenFile("soft_encode_test.ini")));
    EXPECT_EQ(Text("SoftEncodeTest_Run.bat"),
              ReadFile(VideoGoldenFile("soft_encode_first_pass.bat")));
    for (const char* bat : {"SoftEncodeTest.bat", "SoftEncodeTest_Run.bat"}) {
        // CheckBatchFile returns the problems it finds, so an empty list means the batch file
        // passed.
        EXPECT_EQ(CheckBatchFile(program / bat), std::vector<std::string>{}) << bat;
    }
    // Only one line is expected: a single start of the front end, with its arguments
    // tab-separated.
    EXPECT_EQ(Replaced(ReadFile(dir / "encodes.txt"), platform::ToolPath(program.string()), "@INST@"),
              "EclCCE.exe\t-ecl\t@INST@\\SoftEncodeTest.ecl\t-batch\t-nocancel\t-hideshutdown\n");
    // Each of the three encoder runs must have left a non-empty AC3 file.
    for (const char* file : {"SoftEncodeTest1.AC3", "SoftEncodeTest2.AC3", "SoftEncodeTest3.AC3"}) {
        EXPECT_GT(fs::file_size(program / file), 0u) << file;
    }
    // When the fix is not needed, neither registry file is written.
    EXPECT_FALSE(Has("RegEdit.bat"));
    EXPECT_FALSE(Has("SoftEncode.reg"));
}

// Table-driven: each case makes one step fail or be missing and expects NotRun with the setting
// unchanged.
TEST_F(SoftEncodeStabilityTest, AStepThatWritesNothingLeavesTheSettingAsItWas) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> env;
        std::string version;
        bool basic;
        bool frontEnd;
        std::vector<std::string> texts;  // the boxes shown
        bool converted;                  // BeSweet's batch was written
        bool firstPass;                  // SoftEncode's runs were written
        std::string soft = "Soft Encode/Sftencdd.exe";  // in the program folder; "" none
    };
    const std::vector<Case> cases = {
        {"CCE writes nothing, with an earlier test's outputs in place",
         {{"STANDIN_ENCODE_FAIL", "all"}}, "2.66.1.7", false, true,
         {"SoftEncode test could not run: CCE"}, false, false},
        {"BeSweet writes nothing", {{"STANDIN_AUDIO_FAIL", "BeSweet"}}, "2.66.1.7", false, true,
         {"SoftEncode test could not run: BeSweet"}, true, false},
        {"SoftEncode writes nothing and shows no window",
         {{"STANDIN_AUDIO_FAIL", "SoftEncode"}}, "2.66.1.7", false, true,
         {"SoftEncode test could not run: SoftEncode"}, true, true},
        {"no SoftEncode program", {}, "2.66.1.7", false, true,
         {"SoftEncode test could not run: SoftEncode"}, true, false, ""},
        {"no front end where one is needed", {}, "2.66.1.7", false, false, {"CCE not available!!"},
         false, false},
        {"the basic edition without its program", {}, "", true, false,
         {"SoftEncode test could not run: CCE"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<ScopedEnv>> env;
        Options().Audio_SoftEncode_Path = c.soft.empty() ? "" : (program / c.soft).string();
        for (const auto& [name, value] : c.env) {
            env.push_back(std::make_unique<ScopedEnv>(name, value));
        }
        view.messages.clear();
        view.logLines.clear();
        for (const char* old : {"SoftEncodeTest.mpa", "SoftEncodeTest.wav", "SoftEncodeTest1.AC3",
                                "SoftEncodeTest.bat", "SoftEncodeTest_Run.bat"}) {
            std::ofstream(program / old) << "from an earlier test";
        }
        if (!c.frontEnd) {
            fs::remove(program / "EclCCE.exe");
        }
        velundra::Run().CCEVersion = c.version;
        velundra::Run().CCEBasic = c.basic;
        // The direct encoder path points into a folder that does not exist, so no case can start
        // the encoder without the front end.
        velundra::Run().CCEPath = (dir / "gone" / "cct2.exe").string();
        Options().Audio_DeleteRegistryKey = 1;

        EXPECT_EQ(SoftEncodeTest(), Result::NotRun);
        EXPECT_EQ(Options().Audio_DeleteRegistryKey, 1);
        EXPECT_FALSE(velundra::Run().SoftTest);
        EXPECT_EQ(view.MessageTexts(), c.texts);
        // The script and the job file are written before any tool runs, whichever step then fails.
        EXPECT_TRUE(Has("SoftEncodeTest.avs") && Has("SoftEncodeTest.ecl"));
        EXPECT_EQ(Text("SoftEncodeTest.bat") != "from an earlier test", c.converted);
        EXPECT_EQ(Text("SoftEncodeTest_Run.bat") != "from an earlier test", c.firstPass);
        EXPECT_FALSE(Has("SoftEncodeTest1.AC3"));
        const std::vector<std::string> lines = LogTexts();
        // ASSERT, not EXPECT, so front() is never called on an empty list.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "Creating initial mpa file");
        // On any failure, the test never reaches its closing log line.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Finished Test"), 0);
        if (!c.frontEnd) {
            fs::create_symlink(Standin("EclCCE.exe"), program / "EclCCE.exe");
        }
    }
}

TEST_F(SoftEncodeStabilityTest, Version27StartsCceItselfWithoutTheFrontEnd) {
    fs::remove(program / "EclCCE.exe");
    // The encoder folder's name also holds a blank.
    const fs::path cce = dir / "CCE SP" / "cctsp.exe";
    fs::create_directories(cce.parent_path());
    fs::create_symlink(Standin("CCE.exe"), cce);
    velundra::Run().CCEPath = cce.string();
    velundra::Run().CCEVersion = "2.70.1.10";
    // Only CCE's start matters here.
    ScopedEnv besweet("STANDIN_AUDIO_FAIL", "BeSweet");
    EXPECT_EQ(SoftEncodeTest(), Result::NotRun);
    EXPECT_TRUE(Has("SoftEncodeTest.mpa"));
    // Unlike the front-end start in the first test, this start carries no -nocancel or
    // -hideshutdown.
    EXPECT_EQ(Replaced(ReadFile(dir / "encodes.txt"), platform::ToolPath(program.string()), "@INST@"),
              "cctsp.exe\t-ecl\t@INST@\\SoftEncodeTest.ecl\t-batch\n");
}

// SoftEncode hangs while its registry keys are there (keys) or always (1): the first pass
// closes its windows, the second deletes the keys before each run.
void SoftEncodeStabilityTest::ExpectHangingRun(const char* hang, bool hungAgain) {
    // A display is needed because the first pass closes the hung program's windows.
    XDisplay display;
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";
    ScopedEnv hangs("STANDIN_SOFTENCODE_HANG", hang);
    // An empty keys file stands for the registry keys that the "keys" hang mode waits on.
    std::ofstream(dir / "keys") << "";
    Options().Audio_DeleteRegistryKey = 0;
    Bound();
    EXPECT_EQ(SoftEncodeTest(), Result::FixRequired);
    EXPECT_EQ(Options().Audio_DeleteRegistryKey, 1);
    EXPECT_FALSE(velundra::Run().SoftTest);
    std::vector<std::string> lines = {
        "Creating initial mpa file",
        "Converting mpa to wav file",
        "Starting First Pass (no registry fix applied)",
        "Encoding Failed - Starting Second Pass (with registry fix)",
        "Registry Fix required, settings adjusted",
        "Finished Test"};
    if (hungAgain) {
        // This is inserted before the last two entries, that is after the second-pass line and
        // before "Registry Fix required, settings adjusted".
        lines.insert(lines.end() - 2, "SoftEncode hung again with the registry fix applied");
    }
    EXPECT_EQ(LogTexts(), lines);
    EXPECT_EQ(Text("SoftEncodeTest_Run.bat"),
              ReadFile(VideoGoldenFile("soft_encode_second_pass.bat")));
    EXPECT_EQ(Text("RegEdit.bat"), ReadFile(VideoGoldenFile("soft_encode_regedit.bat")));
    // The .reg file deletes the encoder's key under both HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
    EXPECT_EQ(Text("SoftEncode.reg"),
              "REGEDIT4\r\n \r\n[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Sonic Foundry\\Soft Encode]\r\n"
              " \r\n[-HKEY_CURRENT_USER\\Software\\Sonic Foundry\\Soft Encode]\r\n");
    EXPECT_EQ(CheckBatchFile(program / "SoftEncodeTest_Run.bat"), std::vector<std::string>{});
    // The registry editor ran before each of the three runs.
    EXPECT_EQ(ReadLines(dir / "regedit.txt"),
              (std::vector<std::string>{"/S", platform::ToolPath((program / "SoftEncode.reg").string()),
                                        "/S", platform::ToolPath((program / "SoftEncode.reg").string()),
                                        "/S", platform::ToolPath((program / "SoftEncode.reg").string())}));
}

TEST_F(SoftEncodeStabilityTest, AHangingSoftEncodeThatTheFixHelpsSwitchesTheFixOn) {
    ExpectHangingRun("keys", false);
}

TEST_F(SoftEncodeStabilityTest, ASoftEncodeThatHangsEvenWithTheFixIsToldInTheLog) {
    ExpectHangingRun("1", true);
}

}  // namespace
}  // namespace velundra::testing
