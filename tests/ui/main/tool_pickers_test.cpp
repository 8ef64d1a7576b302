// The SoftEncode and CCE pickers: what a pick, a refused pick and a cancel change.
#include "ui/main/tool_pickers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/processes.h"
#include "support/scripted_file_picker.h"
#include "ui/main/ecl_file.h"
#include "ui/main/menu_clicks.h"
#include "ui/main/window_hooks.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using platform::MessageAnswer;

// Each case below calls TearDown and SetUp again to start from fresh options and marks. TearDown
// empties the SoftEncode test hook so that no later test calls a lambda whose captured counter has
// gone out of scope.
class ToolPickersTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    void TearDown() override {
        ui::SetSoftEncodeTest({});
        WindowTest::TearDown();
    }
    // The streamed item name labels the failure. Because the ASSERT sits in a void helper, it
    // returns only from Click, and the calling test goes on.
    void Click(const std::string& item) { ASSERT_TRUE(ui::ClickMenuItem(marks, item)) << item; }
    // The options and marks a pick may change, to tell that a refused pick changed none.
    std::string State() const {
        const Settings_Properties& o = Options();
        std::string state = o.Audio_SoftEncode_Path + "|" + o.CCEPath + "|" + velundra::Run().CCEPath;
        for (int field : {int(o.Audio_SoftEncode), int(o.Audio_Besweet), int(o.UseCCE),
                          int(o.UseProcoder), int(o.UseQuenc), int(o.UseRejig), int(o.UseHC),
                          int(o.Audio_DeleteRegistryKey)}) {
            state += std::to_string(field);
        }
        // The marks are read as well as the options, because a pick may move a mark without moving
        // its option.
        for (const char* item : {"AudioSoft", "AudioBesweet", "SoftError", "UseCCE", "UseHC"}) {
            state += marks.Checked(item) ? "1" : "0";
        }
        return state;
    }
};

// Every case starts with SoftEncode as the converter, a saved path and one scripted answer, and
// then clicks AudioSoft. The checks cover whether the picker opened, which converter is marked and
// set, the boxes shown and how often the registry test ran.
TEST_F(ToolPickersTest, SoftEncodePicks) {
    struct Case {
        const char* name;
        std::string saved;   // the path known before the click
        std::string picked;  // empty: cancelled
        MessageAnswer answer;
        bool asked;     // the dialog opened
        bool chosen;    // SoftEncode is the converter afterwards
        // The registry-fix mark, SoftError, is on afterwards, and Audio_DeleteRegistryKey is 1
        // with it.
        bool softError;
        // How many times the stability-test hook ran, which counts a Yes to the registry question.
        int testRuns;
        std::vector<std::string> texts;  // the message boxes
    };
    // Only a file named Sftencdd.exe passes for the program. `other` lies in the same folder under
    // a different name, so the pick is judged by the name and not by the folder.
    const std::string program = Touch("SoftEncode/Sftencdd.exe").string();
    const std::string other = Touch("SoftEncode/softencode.exe").string();
    // Trace of the second case: the saved path is missing, so the picker opens. The scripted pick
    // is empty, which is a cancel, so BeSweet becomes the converter and neither a message nor a
    // test follows.
    const std::vector<Case> cases = {
        {"a known program is taken without asking", program, "", MessageAnswer::No, false, true,
         false, 0, {}},
        {"a known program that was deleted asks again; cancelling falls back to BeSweet",
         (home() / "gone" / "Sftencdd.exe").string(), "", MessageAnswer::No, true, false, false, 0,
         {}},
        {"a file of another name is refused", "", other, MessageAnswer::No, true, false, false, 0,
         {"SoftEncode not found in specified folder"}},
        {"the program, and no test", "", program, MessageAnswer::No, true, true, false, 0,
         {"SoftEncode requires a registry fix on some Operating Systems. Would you like "
          "Velundra to perform a test for this?"}},
        {"the program, and the test", "", program, MessageAnswer::Yes, true, true, true, 1,
         {"SoftEncode requires a registry fix on some Operating Systems. Would you like "
          "Velundra to perform a test for this?"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Fresh marks and an empty message list, so that a box or mark from the last case cannot
        // satisfy this one.
        marks = ui::MenuMarks();
        view.messages.clear();
        int runs = 0;
        // Counts the runs in place of the real stability test.
        ui::SetSoftEncodeTest([&] { ++runs; });
        Options().Audio_SoftEncode_Path = c.saved;
        // SoftEncode was the converter before.
        Options().Audio_SoftEncode = 1;
        marks.Check("AudioSoft");
        // One answer, for the registry question. Cases that never ask that question leave it
        // unused.
        view.answers = {c.answer};
        ScriptedFilePicker picker(c.picked);
        Click("AudioSoft");
        // An ASSERT, so that requests[0] is never read when the picker did not open.
        ASSERT_EQ(picker.requests.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(picker.requests[0].title, "Select SoftEncode Executable");
            EXPECT_EQ(picker.requests[0].filter, "SoftEncode|Sftencdd.exe|All Files|*.exe");
        }
        EXPECT_EQ(marks.Checked("AudioSoft"), c.chosen);
        EXPECT_EQ(marks.Checked("AudioBesweet"), !c.chosen);
        EXPECT_EQ(Options().Audio_SoftEncode, c.chosen ? 1 : 0);
        EXPECT_EQ(Options().Audio_Besweet, c.chosen ? 0 : 1);
        EXPECT_EQ(view.MessageTexts(), c.texts);
        EXPECT_EQ(runs, c.testRuns);
        EXPECT_EQ(marks.Checked("SoftError"), c.softError);
        EXPECT_EQ(Options().Audio_DeleteRegistryKey, c.softError ? 1 : 0)
            << "the registry-fix mark and its option agree";
        // Only a pick made in the dialog saves the path, enables SoftStability and logs the find.
        // A known program taken without asking checks none of these.
        if (c.chosen && c.asked) {
            EXPECT_EQ(Options().Audio_SoftEncode_Path, program);
            EXPECT_TRUE(marks.Enabled("SoftStability"));
            EXPECT_TRUE(Listed("SoftEncode found"));
        }
    }
}

// A pick is accepted only when its file name is cctspt.exe or cct2.exe in any letter case and the
// file exists. Folder names play no part, and EclCCE.exe is answered with its own box.
TEST_F(ToolPickersTest, ACcePickIsJudgedByTheFileNameAndTheFileMustBeThere) {
    struct Case {
        const char* name;
        std::string picked;
        bool accepted;
        bool eclMessage;
    };
    // The file exists but has the wrong name, so only the folder name could make it pass.
    const std::string inAccess = Touch("access/notes.exe").string();
    const std::vector<Case> cases = {
        {"cancelled", "", false, false},
        // A folder named "access" or "success" once passed for the encoder.
        {"a program in a folder named access", inAccess, false, false},
        {"the front end", Touch("CCE/EclCCE.exe").string(), false, true},
        {"the encoder, not there", (home() / "CCE" / "cct2.exe").string(), false, false},
        {"the encoder in upper case", Touch("CCE/CCTSPT.EXE").string(), true, false},
        // A folder named eclipse once refused the encoder inside it.
        {"the encoder in a folder named eclipse", Touch("eclipse/cct2.exe").string(), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        marks = ui::MenuMarks();
        view.messages.clear();
        // Removed first, so that the file's presence afterwards shows whether this pick was
        // accepted.
        fs::remove(home() / "EclCCE.ini");
        // HC starts as the encoder, so an accepted pick must be seen to turn it off.
        Options().UseHC = 1;
        marks.Check("UseHC");
        // Snapshot taken before the click, for comparison with the state after a refused pick.
        const std::string before = State();
        ScriptedFilePicker picker(c.picked);
        Click("CCEPath");
        ASSERT_EQ(picker.requests.size(), 1u);
        EXPECT_EQ(picker.requests[0].filter,
                  "CCE Executable|cctspt.exe;cct2.exe|All Files (.exe)|*.exe");
        // EclCCE.ini is written only when a pick is accepted.
        EXPECT_EQ(fs::exists(home() / "EclCCE.ini"), c.accepted);
        EXPECT_EQ(view.MessageTexts(),
                  c.eclMessage ? std::vector<std::string>{"Error - Please select the CCE "
                                                          "Executable not ECLCCE.EXE"}
                               : std::vector<std::string>{});
        if (!c.accepted) {
            EXPECT_EQ(State(), before) << "a refused pick changes nothing";
            continue;
        }
        // Both the saved option and the run's copy take the path exactly as picked.
        EXPECT_EQ(Options().CCEPath, c.picked);
        EXPECT_EQ(velundra::Run().CCEPath, c.picked);
        EXPECT_TRUE(marks.Checked("UseCCE") && marks.Enabled("UseCCE"));
        EXPECT_FALSE(marks.Checked("UseHC"));
        EXPECT_EQ(Options().UseCCE, 1);
        EXPECT_EQ(Options().UseHC, 0);
        EXPECT_TRUE(Listed("Cinema Craft Encoder is now the default encoder"));
    }
}

// The written EclCCE.ini must match a golden file. Clearing the fields and calling OpenECLFile
// then stands for the next start, which must read the same path and version back without a
// message.
TEST_F(ToolPickersTest, TheChosenEncoderIsWrittenForItsFrontEndAndReadBackAtTheNextStart) {
    const fs::path described = PeFixture("described32.exe");
    // PeFixture gives an empty path when the fixtures are absent.
    if (described.empty()) {
        GTEST_SKIP() << "no PE fixtures";
    }
    // EclCCE is a Windows program: it gets the path as the launcher shows it.
    ScopedEnv launcher("VELUNDRA_LAUNCHER", Standin("launcher"));
    const fs::path program = dir / "CCE 2.70" / "eclipse" / "cct2.exe";
    fs::create_directories(program.parent_path());
    fs::copy_file(described, program);
    ScriptedFilePicker picker(program.string());
    Click("CCEPath");

    // The golden file holds the folder with backslashes, so the separators are swapped: "/tmp/x"
    // becomes "\tmp\x".
    std::string folder = dir.path().string();
    std::replace(folder.begin(), folder.end(), '/', '\\');
    std::string golden = ReadFile(fs::path(VELUNDRA_UI_GOLDEN) / "EclCCE.ini");
    // Eight is the length of "@FOLDER@". Only the first occurrence is replaced.
    golden.replace(golden.find("@FOLDER@"), 8, folder);
    EXPECT_EQ(ReadFile(home() / "EclCCE.ini"), golden);
    EXPECT_EQ(velundra::Run().CCEVersion, "2.67.0.27");
    EXPECT_EQ(velundra::Run().ProductName, "Sample Encoder Basic Edition");
    EXPECT_TRUE(velundra::Run().CCEBasic);
    EXPECT_TRUE(Listed("CCE Product selected is : Sample Encoder Basic Edition 2.67.0.27"));

    // What the next start reads from the file.
    velundra::Run().CCEPath.clear();
    Options().CCEPath.clear();
    velundra::Run().CCEVersion.clear();
    velundra::Run().CCEBasic = false;
    ui::OpenECLFile();
    EXPECT_EQ(velundra::Run().CCEPath, program.string());
    EXPECT_EQ(Options().CCEPath, program.string());
    EXPECT_EQ(velundra::Run().CCEVersion, "2.67.0.27");
    EXPECT_TRUE(velundra::Run().CCEBasic);
    EXPECT_TRUE(view.messages.empty());
}

// Every file here leaves a path that does not exist, so each raises exactly one location error. A
// key spelled "cce" is not read, and the path stays "before". Of two CCE lines the last is kept.
TEST_F(ToolPickersTest, AControlFileWithoutTheEncoderSaysSo) {
    struct Case {
        const char* text;
        std::string path;  // CCEPath afterwards
    } cases[] = {
        {"[EclCCE]\r\n", "before"},
        {"[EclCCE]\r\ncce=/x/cct2.exe\r\n", "before"},
        {"[EclCCE]\r\nCCE=/x/first.exe\r\nCCE=/x/second.exe\r\n", "/x/second.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view.messages.clear();
        // Reset before each case, so that an unchanged "before" shows the file set nothing.
        Options().CCEPath = "before";
        Touch("EclCCE.ini", c.text);
        ui::OpenECLFile();
        EXPECT_EQ(Options().CCEPath, c.path);
        // An ASSERT, so that messages[0] is never read from an empty list.
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].request.title, "CCE Location Error");
        EXPECT_EQ(view.messages[0].request.text,
                  "CCE specified in ECL does not exist - please re-specify location");
    }
}

// The pick's offer of the stability test runs the real test; one that cannot run (no CCE
// front end) leaves the fix and its mark on, as the pick set them.
TEST_F(ToolPickersTest, AStabilityTestThatCannotRunKeepsTheFixOn) {
    const std::string program = Touch("SoftEncode/Sftencdd.exe").string();
    velundra::Run().CCEVersion = "2.66.1.7";
    // The hook runs the real stability test on the fixture's marks in place of counting.
    ui::SetSoftEncodeTest([this] { ui::RunSoftEncodeTest(marks); });
    view.answers = {MessageAnswer::Yes};
    ScriptedFilePicker picker(program);
    Click("AudioSoft");
    EXPECT_EQ(view.MessageTexts(),
              (std::vector<std::string>{"SoftEncode requires a registry fix on some Operating "
                                        "Systems. Would you like Velundra to perform a test for "
                                        "this?",
                                        "CCE not available!!"}));
    EXPECT_TRUE(marks.Checked("SoftError"));
    EXPECT_EQ(Options().Audio_DeleteRegistryKey, 1);
    // The test could not run, so SoftTest stays false while the fix set by the pick remains.
    EXPECT_FALSE(velundra::Run().SoftTest);
}

}  // namespace
}  // namespace velundra::testing
