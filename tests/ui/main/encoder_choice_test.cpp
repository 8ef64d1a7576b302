// The encoder menu: choosing an encoder, the encoders' and ReBuilder's pickers with their
// tests, the HC profile and matrices, and the ReBuilder hand-over with its three checks.
#include "ui/main/encoder_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_file_picker.h"
#include "ui/main/menu_bar.h"
#include "ui/main/menu_clicks.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using platform::MessageAnswer;

// Fixture on the shared window test base that clicks menu items through the shared marks and reads
// each encoder choice twice: from the saved options and from the menu's check marks, which must
// agree.
class EncoderChoiceTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    // ASSERT_TRUE inside this helper ends only the helper, not the test, so a missing item is
    // reported under its own name while the calling test goes on to its later checks.
    void Click(const std::string& item) { ASSERT_TRUE(ui::ClickMenuItem(marks, item)) << item; }
    // Joins the five Use flags in the fixed order CCE, Procoder, Quenc, Rejig, HC, so "01000"
    // reads as only Procoder set.
    std::string UseFields() const {
        const Settings_Properties& o = Options();
        return std::to_string(o.UseCCE) + std::to_string(o.UseProcoder) +
               std::to_string(o.UseQuenc) + std::to_string(o.UseRejig) + std::to_string(o.UseHC);
    }
    // Builds the same five-digit string from the menu marks, in the same order as UseFields, so
    // the two can be compared directly with one case's expected text.
    std::string UseMarks() const {
        std::string text;
        for (const char* item : {"UseCCE", "UseProcoder", "UseQuenc", "UseRejig", "UseHC"}) {
            text += marks.Checked(item) ? "1" : "0";
        }
        return text;
    }
    // Runs teardown and setup again inside one test so every case starts from fresh options. It
    // also installs new default menu marks and empties the recorded boxes and log lines, so the
    // counts checked after a click cover only that case.
    void Reset() {
        TearDown();
        SetUp();
        marks = ui::MenuMarks();
        view.messages.clear();
        view.logLines.clear();
    }
};

TEST_F(EncoderChoiceTest, AUseItemMakesItsEncoderTheOnlyOneAndOnlyCceReadsItsControlFile) {
    struct Case {
        const char* item;
        const char* fields;
        const char* line;
    } cases[] = {
        {"UseCCE", "10000", "Cinema Craft Encoder is now the default encoder"},
        {"UseProcoder", "01000", "Procoder is now the default encoder"},
        {"UseQuenc", "00100", "Quenc is now the default encoder"},
        {"UseRejig", "00010", "Rejig is now the default encoder"},
        {"UseHC", "00001", "HC is now the default encoder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Reset();
        // Every field on, as a broken saved record may hold them: the click leaves one.
        Settings_Properties& o = Options();
        o.UseCCE = o.UseProcoder = o.UseQuenc = o.UseRejig = o.UseHC = 1;
        // A control file whose program is missing: reading it is seen as the location box.
        Touch("EclCCE.ini", "[EclCCE]\r\nCCE=" + (home() / "gone" / "cct2.exe").string() + "\r\n");
        Click(c.item);
        EXPECT_EQ(UseFields(), c.fields);
        EXPECT_EQ(UseMarks(), c.fields);
        EXPECT_TRUE(Listed(c.line));
        // Only the CCE item reads the control file. Its program is missing, so the CCE case
        // expects exactly one box, the location error, and every other item expects none.
        const bool cce = std::string(c.item) == "UseCCE";
        ASSERT_EQ(view.messages.size(), cce ? 1u : 0u);
        if (cce) {
            EXPECT_EQ(view.messages[0].request.title, "CCE Location Error");
        }
    }
}

// A pick is taken when the encoder's name fragment appears anywhere in the path, in any case,
// folder names included. A rejected or cancelled pick changes neither the path field nor the
// encoders.
TEST_F(EncoderChoiceTest, EncoderPicksAreJudgedByTheNameFragmentAnywhereInThePath) {
    struct Case {
        const char* name;
        const char* item;
        std::string picked;  // empty: cancelled
        const char* stored;  // the field's text afterwards ("" unchanged)
        const char* fields;  // the Use fields afterwards
        std::vector<std::string> texts;
    };
    const std::string procoderText = "Error - Please select ECLPRO.EXE not the Procoder Executable";
    const std::vector<Case> cases = {
        {"cancelled", "QuencPath", "", "", "00001", {}},
        {"quenc", "QuencPath", "/t/QuEnc/QuEnc.exe", "/t/QuEnc/QuEnc.exe", "00100", {}},
        {"not quenc", "QuencPath", "/t/encoders/other.exe", "", "00001", {}},
        {"any program in a rejig folder", "RejigPath", "/t/ReJig 2/tool.exe",
         "/t/ReJig 2/tool.exe", "00010", {}},
        {"the front end in a ProCoder folder", "ProcoderPath", "/t/ProCoder/EclPro.exe",
         "/t/ProCoder/EclPro.exe", "01000", {}},
        {"the encoder itself", "ProcoderPath", "/t/Procoder.exe", "", "00001", {procoderText}},
        {"neither", "ProcoderPath", "/t/other.exe", "", "00001", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // HC starts as the only encoder and Quenc's item starts disabled. A refused or cancelled
        // pick then shows up as "00001" left unchanged, and an accepted Quenc pick shows up as the
        // item enabled again.
        Options().UseHC = 1;
        marks.Check("UseHC");
        marks.SetEnabled("UseQuenc", false);
        ScriptedFilePicker picker(c.picked);
        Click(c.item);
        ASSERT_EQ(picker.requests.size(), 1u);
        EXPECT_EQ(UseFields(), c.fields);
        EXPECT_EQ(UseMarks(), c.fields);
        EXPECT_EQ(view.MessageTexts(), c.texts);
        // After Reset at most one of the three path fields is expected to hold text, so their
        // concatenation equals the single stored path, or "" when nothing was stored.
        const std::string stored = Options().QuencPath + Options().RejigPath + Options().ProcoderPath;
        EXPECT_EQ(stored, c.stored);
        if (std::string(c.fields) == "00100") {
            EXPECT_TRUE(marks.Enabled("UseQuenc"));
            EXPECT_TRUE(Listed("Quenc is now the default encoder"));
        }
    }
    Reset();
    // A picker given no path answers every request and records it. Two clicks must therefore give
    // exactly two requests, whose titles and "name|pattern" filters are then checked.
    ScriptedFilePicker picker;
    Click("ProcoderPath");
    Click("HCPath");
    ASSERT_EQ(picker.requests.size(), 2u);
    EXPECT_EQ(picker.requests[0].title, "Select EclPro.exe");
    EXPECT_EQ(picker.requests[0].filter, "EclPro|EclPro.exe");
    EXPECT_EQ(picker.requests[1].filter, "HCbatch_015A|HCbatch_015A.exe|All Files|*.exe");
}

TEST_F(EncoderChoiceTest, TheHcPickTakesOnlyBuildsWithChapterSupport) {
    struct Case {
        const char* fixture;
        bool accepted;
    } cases[] = {
        {"version0_14_9_9.exe", false}, {"version0_15_0_0.exe", false},
        {"version0_15_0_1.exe", true},  {"version0_16_0_0.exe", true},
        {"version0_20_0_0.exe", true},
        // 1.0.0.0: the minor field is 0.
        {"nodescription.exe", false},
        // No version data at all, read right after an accepted build.
        {"noversion.exe", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const fs::path fixture = PeFixture(c.fixture);
        if (fixture.empty()) {
            GTEST_SKIP() << "no PE fixtures";
        }
        Reset();
        // Every case copies its fixture to the same path, so overwrite_existing is needed from the
        // second case on.
        const fs::path program = dir / "HC 015" / "HCbatch.exe";
        fs::create_directories(program.parent_path());
        fs::copy_file(fixture, program, fs::copy_options::overwrite_existing);
        // CCE starts as the encoder. A refused build leaves "10000" and an empty HC path; an
        // accepted one gives "00001" and stores the path.
        Options().UseCCE = 1;
        ScriptedFilePicker picker(program.string());
        Click("HCPath");
        EXPECT_EQ(Options().HCPath, c.accepted ? program.string() : "");
        EXPECT_EQ(UseFields(), c.accepted ? "00001" : "10000");
        EXPECT_EQ(view.MessageTexts(),
                  c.accepted ? std::vector<std::string>{}
                             : std::vector<std::string>{
                                   "Please select HC version 0.15A (which includes chapter "
                                   "support)"});
    }
}

// The same rule judges the menu's pick and the wizard's.
TEST(HcVersionRule, BuildsNeedChapterSupport) {
    struct Case {
        const char* version;
        bool accepted;
    };
    const Case cases[] = {
        {"0.14.9.9", false}, {"0.15.0.0", false}, {"0.15.3.0", false}, {"0.15.0.1", true},
        {"0.16.0.0", true},  {"7.15.99.2", true}, {"1.0.0.0", false},  {"", false},
        {"0.16", false},     {"0.15", false},     {"0.x.0.1", false},  {"0.15.0.x", false},
        {"0..0.1", false},   {"a.16.0.0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::IsChapterCapableHcVersion(c.version), c.accepted) << c.version;
    }
}

TEST_F(EncoderChoiceTest, HcProfileAndMatrices) {
    // Clicking Profile2 and then Profile1 checks that the profile items act as one group: the last
    // click sets HCProfile and unmarks the other.
    Click("Profile2");
    Click("Profile1");
    EXPECT_EQ(Options().HCProfile, 1);
    EXPECT_FALSE(marks.Checked("Profile2"));
    EXPECT_TRUE(marks.Checked("Profile1"));

    struct Case {
        const char* name;
        std::vector<const char*> files;
        const char* item;
        int matrix;
    } cases[] = {
        {"a named matrix", {}, "matricies7", 7},
        {"custom with one file only falls back to MPEG", {"Intra.mtx"}, "matricies10", 0},
        {"custom with both files", {"Intra.mtx", "NonIntra.mtx"}, "matricies10", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(home() / "Intra.mtx");
        fs::remove(home() / "NonIntra.mtx");
        for (const char* file : c.files) {
            Touch(file);
        }
        // Matrix 3 is set and marked before each click, so moving both the field and the mark to
        // the clicked index, or to 0, is visible.
        Options().HCMatrix = 3;
        marks.Check("matricies3");
        Click(c.item);
        EXPECT_EQ(Options().HCMatrix, c.matrix);
        // Each of the 11 matrix items must be checked only at the expected index. Custom with one
        // file falls back to 0 without showing any box.
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(marks.Checked(ui::Indexed("matricies", i)), i == c.matrix) << i;
        }
        EXPECT_TRUE(view.messages.empty());
    }

    // HCOriginal toggles between 1 and 0, and the matrix submenu is disabled while it is on.
    Click("HCOriginal");
    EXPECT_EQ(Options().HCOriginal, 1);
    EXPECT_FALSE(marks.Enabled("HCMatrixMenu"));
    Click("HCOriginal");
    EXPECT_EQ(Options().HCOriginal, 0);
    EXPECT_TRUE(marks.Enabled("HCMatrixMenu"));
}

TEST_F(EncoderChoiceTest, ReBuilderPickAndItsHandOverChecks) {
    // A cancelled pick keeps the known program and the hand-over, its switch usable: the
    // hand-over stays on, and a disabled switch could not turn it off.
    Options().RebuilderPath = "/t/ReBuilder.exe";
    Options().EnableReBuilder = 1;
    marks.Check("OpenRebuilder");
    {
        ScriptedFilePicker cancelled;
        Click("RebuilderPath");
        ASSERT_EQ(cancelled.requests.size(), 1u);
        EXPECT_EQ(cancelled.requests[0].title, "Select ReBuilder Executable");
    }
    EXPECT_EQ(Options().RebuilderPath, "/t/ReBuilder.exe");
    EXPECT_TRUE(marks.Enabled("OpenRebuilder"));
    EXPECT_TRUE(marks.Checked("OpenRebuilder"));
    // Any name is taken.
    marks.SetEnabled("OpenRebuilder", false);
    {
        ScriptedFilePicker picked("/t/rb/anything.exe");
        Click("RebuilderPath");
    }
    EXPECT_EQ(Options().RebuilderPath, "/t/rb/anything.exe");
    EXPECT_TRUE(marks.Enabled("OpenRebuilder"));
    EXPECT_TRUE(Listed("ReBuilder Executable Found"));

    const std::string warned = "You Have Been Warned!!";
    // Answer is given to every box shown. A box with an empty title is the warning that follows a
    // refusal, so each refused question adds one "" entry to titles.
    struct Case {
        const char* name;
        int scenaid, compile, muxman, reverse, sourceCopy;
        MessageAnswer answer;
        std::vector<std::string> titles;  // every box in turn
    };
    const std::vector<Case> cases = {
        {"nothing to ask: Muxman, option 2", 0, 0, 1, 1, 0, MessageAnswer::Yes, {}},
        {"nothing to ask: compile mode 3, option 3", 0, 3, 0, 0, 1, MessageAnswer::Yes, {}},
        {"all three, all corrected", 1, 1, 0, 0, 0, MessageAnswer::Yes,
         {"ReBuilder incompatability", "Scenarist & Rebuilder Incompatability",
          "Copy & ReBuilder Incompatability"}},
        {"all three, all refused", 1, 1, 0, 0, 0, MessageAnswer::No,
         {"ReBuilder incompatability", "", "Scenarist & Rebuilder Incompatability", "",
          "Copy & ReBuilder Incompatability", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Settings_Properties& o = Options();
        o.ScenaidMode = static_cast<std::int16_t>(c.scenaid);
        o.Sce_Compile_Option = static_cast<std::int16_t>(c.compile);
        o.Muxman = static_cast<std::int16_t>(c.muxman);
        o.Reverse = static_cast<std::int16_t>(c.reverse);
        o.SourceCopy = static_cast<std::int16_t>(c.sourceCopy);
        // Copy files is derived: it is 1 only when neither reverse nor source copy is set. The two
        // "all three" cases therefore start with it on, and the option 3 case starts with it off.
        o.CopyFiles = c.reverse == 0 && c.sourceCopy == 0 ? 1 : 0;
        marks.SetChecked("ScenaidMode", c.scenaid == 1);
        marks.SetChecked("CopyFiles", o.CopyFiles == 1);
        // Three answers are queued, one per question that can be asked. The refusing case then
        // also shows three warnings, and the hand-over is enabled whatever the answers.
        view.answers.assign(3, c.answer);
        Click("OpenRebuilder");
        EXPECT_EQ(o.EnableReBuilder, 1);
        EXPECT_TRUE(marks.Checked("OpenRebuilder"));
        std::vector<std::string> titles;
        for (const auto& shown : view.messages) {
            titles.push_back(shown.request.title);
            if (shown.request.title.empty()) {
                EXPECT_EQ(shown.request.text, warned);
            } else {
                EXPECT_NE(shown.request.helpContext, 0);
            }
        }
        EXPECT_EQ(titles, c.titles);
        // Three titles mean every question was accepted. Scenaid is off, compile mode is 3, and
        // the copy digits CopyFiles, Reverse, SourceCopy and NoCopy read "0010", leaving only the
        // source copy on.
        if (c.titles.size() == 3) {
            EXPECT_EQ(o.ScenaidMode, 0);
            EXPECT_FALSE(marks.Checked("ScenaidMode"));
            EXPECT_EQ(o.Sce_Compile_Option, 3);
            EXPECT_TRUE(marks.Checked("Scenarist4"));
            EXPECT_EQ(std::to_string(o.CopyFiles) + std::to_string(o.Reverse) +
                          std::to_string(o.SourceCopy) + std::to_string(o.NoCopy),
                      "0010");
            EXPECT_TRUE(marks.Checked("RebuilderEnable"));
            EXPECT_FALSE(marks.Checked("CopyFiles"));
        }
        // Refusals keep the conflicting settings exactly as the case set them.
        if (c.answer == MessageAnswer::No && !c.titles.empty()) {
            EXPECT_EQ(o.ScenaidMode, 1);
            EXPECT_EQ(o.Sce_Compile_Option, 1);
            EXPECT_EQ(o.CopyFiles, 1);
        }
    }
    // Off again: nothing asked, the hand-over off.
    view.messages.clear();
    // The loop's last case turned the hand-over on, so this click turns it off, and the test
    // expects no question at all.
    Click("OpenRebuilder");
    EXPECT_EQ(Options().EnableReBuilder, 0);
    EXPECT_FALSE(marks.Checked("OpenRebuilder"));
    EXPECT_TRUE(view.messages.empty());
}

}  // namespace
}  // namespace velundra::testing
