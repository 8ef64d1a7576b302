// The wizard's encoder page and run options: picked files judged by their names (and HC by
// its version), the chosen encoder made the default one, the saved CCE read back from
// EclCCE.ini, and the four boxes written into the options and the menu marks.
#include "ui/dialogs/wizard/wizard_choices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "core/settings.h"
#include "pipeline/pipeline_fixture.h"
#include "support/scripted_file_picker.h"
#include "support/scripted_folder_picker.h"
#include "ui/main/menu_marks.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using ui::PickVerdict;
using ui::WizardEncoder;

// A Refused pick is told to the user, while an Ignored one is dropped silently (see
// RefusedPicksChangeNothing). CCE accepts cct2.exe and CCTSPT.EXE, even in upper case, but refuses
// EclCCE.exe. Procoder is the reverse: it accepts EclPro.exe and refuses Procoder.exe. Names
// belonging to other encoders are ignored.
TEST(WizardEncoderPick, FilesAreJudgedByTheirNames) {
    struct Case {
        WizardEncoder encoder;
        const char* path;
        PickVerdict verdict;
    };
    const Case cases[] = {
        {WizardEncoder::CCE, "/opt/CCE/cct2.exe", PickVerdict::Accepted},
        {WizardEncoder::CCE, "/opt/x/CCTSPT.EXE", PickVerdict::Accepted},
        // The file's name decides, not a folder named after the front end.
        {WizardEncoder::CCE, "/opt/eclipse/cct2.exe", PickVerdict::Accepted},
        {WizardEncoder::CCE, "/opt/CCE/EclCCE.exe", PickVerdict::Refused},
        {WizardEncoder::CCE, "/opt/tools/Quenc.exe", PickVerdict::Ignored},
        {WizardEncoder::Procoder, "/opt/Procoder/EclPro.exe", PickVerdict::Accepted},
        {WizardEncoder::Procoder, "/opt/Procoder/Procoder.exe", PickVerdict::Refused},
        {WizardEncoder::Procoder, "/opt/x/other.exe", PickVerdict::Ignored},
        {WizardEncoder::Quenc, "/opt/QuEnc/QuEnc.exe", PickVerdict::Accepted},
        {WizardEncoder::Quenc, "/opt/x/HCbatch.exe", PickVerdict::Ignored},
        {WizardEncoder::Rejig, "/opt/Rejig.exe", PickVerdict::Accepted},
        {WizardEncoder::HC, "/opt/HC/HCbatch_015a.exe", PickVerdict::Accepted},
        {WizardEncoder::HC, "/opt/HC/HCenc.exe", PickVerdict::Ignored},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::JudgeEncoderPick(c.encoder, c.path), c.verdict) << c.path;
    }
}

class WizardChoicesTest : public PipelineTest {
protected:
    // A PE fixture copied under another name; empty when the fixtures were not made.
    fs::path Program(const std::string& fixture, const fs::path& as) {
        // VELUNDRA_PE_FIXTURES is a folder fixed at build time. When the named fixture is absent,
        // the empty path returned makes each test skip.
        const fs::path source = fs::path(VELUNDRA_PE_FIXTURES) / fixture;
        if (!fs::exists(source)) {
            return {};
        }
        fs::create_directories(as.parent_path());
        // An existing file of the same name is replaced, so the same target can be copied to
        // twice.
        fs::copy_file(source, as, fs::copy_options::overwrite_existing);
        return as;
    }
    // A log line matches only if it ends with a space followed by the text, so whatever comes
    // before that space is ignored.
    bool Logged(const std::string& text) const {
        return std::any_of(view.logLines.begin(), view.logLines.end(),
                           [&](const std::string& line) { return line.ends_with(" " + text); });
    }
    // The order is CCE, Procoder, Quenc, Rejig, HC. For example, {0,0,0,0,1} means only HC is in
    // use.
    std::vector<std::int16_t> UseFields() const {
        const Settings_Properties& o = Options();
        return {o.UseCCE, o.UseProcoder, o.UseQuenc, o.UseRejig, o.UseHC};
    }

    ui::MenuMarks marks;
};

TEST_F(WizardChoicesTest, HcIsChosenOnlyInABuildWithChapterSupport) {
    const fs::path old = Program("version0_15_0_0.exe", dir / "HC" / "HCbatch_015.exe");
    if (old.empty()) {
        GTEST_SKIP() << "no PE fixtures";
    }
    {
        ScriptedFilePicker picker(old.string());
        // The older build, under a name of the accepted form, is rejected after the pick. The
        // result is false, one message is shown, no path is saved and no Use field is set.
        EXPECT_FALSE(ui::ChooseEncoder(WizardEncoder::HC, marks));
        ASSERT_EQ(picker.requests.size(), 1u);
        EXPECT_EQ(picker.requests[0].title,
                  "Select HCBatch.exe - Must be latest build with CHAPTER support");
    }
    EXPECT_EQ(view.MessageTexts(), std::vector<std::string>{"Please select HC version 0.15A "
                                                            "(which includes chapter support)"});
    EXPECT_EQ(Options().HCPath, "");
    EXPECT_EQ(UseFields(), (std::vector<std::int16_t>{0, 0, 0, 0, 0}));

    const fs::path good = Program("version0_15_0_1.exe", dir / "HC" / "HCbatch_015a.exe");
    ScriptedFilePicker picker(good.string());
    // On success the result is the encoder's display name, HCPath is saved, only UseHC is set and
    // its menu mark is both checked and enabled.
    EXPECT_EQ(ui::ChooseEncoder(WizardEncoder::HC, marks), "HC Encoder");
    EXPECT_EQ(Options().HCPath, good.string());
    EXPECT_EQ(UseFields(), (std::vector<std::int16_t>{0, 0, 0, 0, 1}));
    EXPECT_TRUE(marks.Checked("UseHC") && marks.Enabled("UseHC"));
    EXPECT_TRUE(Logged("HC Encoder is now the default encoder"));
}

TEST_F(WizardChoicesTest, APickedCceIsIdentifiedAndASavedEncoderIsTakenWithoutAsking) {
    const fs::path cce = Program("described32.exe", dir / "CCE" / "cct2.exe");
    if (cce.empty()) {
        GTEST_SKIP() << "no PE fixtures";
    }
    {
        // A picker with no answer counts as a cancel: the result is false and no encoder is marked
        // in use.
        ScriptedFilePicker cancelled;
        EXPECT_FALSE(ui::ChooseEncoder(WizardEncoder::CCE, marks));
        EXPECT_EQ(UseFields(), (std::vector<std::int16_t>{0, 0, 0, 0, 0}));
    }
    {
        ScriptedFilePicker picker(cce.string());
        // The name comes from the file's description and version, and the Run state keeps the
        // version and a Basic flag.
        EXPECT_EQ(ui::ChooseEncoder(WizardEncoder::CCE, marks),
                  "Sample Encoder Basic Edition 2.67.0.27");
    }
    EXPECT_EQ(Options().CCEPath, cce.string());
    EXPECT_EQ(velundra::Run().CCEVersion, "2.67.0.27");
    EXPECT_TRUE(velundra::Run().CCEBasic) << "\"Basic\" in the description, in any case";
    EXPECT_TRUE(Logged("CCE Product selected is : Sample Encoder Basic Edition 2.67.0.27"));
    // EclCCE.ini is written into the install folder, and the later CCE choice reads it back from
    // there.
    EXPECT_TRUE(fs::exists(install / "EclCCE.ini"));

    // A saved path is used as it is, with no picker and no file check.
    Options().QuencPath = (dir / "gone" / "QuEnc.exe").string();
    ScriptedFilePicker unused;
    EXPECT_EQ(ui::ChooseEncoder(WizardEncoder::Quenc, marks), "Quenc");
    EXPECT_TRUE(unused.requests.empty());
    EXPECT_EQ(UseFields(), (std::vector<std::int16_t>{0, 0, 1, 0, 0}));
    // The menu shows the one encoder the job will use.
    EXPECT_TRUE(marks.Checked("UseQuenc"));
    EXPECT_FALSE(marks.Checked("UseCCE"));

    // CCE again: read back from EclCCE.ini.
    velundra::Run().ProductName.clear();
    EXPECT_EQ(ui::ChooseEncoder(WizardEncoder::CCE, marks),
              "Sample Encoder Basic Edition 2.67.0.27");
    EXPECT_TRUE(unused.requests.empty());
    EXPECT_EQ(UseFields(), (std::vector<std::int16_t>{1, 0, 0, 0, 0}));
}

TEST_F(WizardChoicesTest, ASavedCceThatEclCceIniDoesNotFindIsChosenWithoutSummary) {
    Options().CCEPath = "/nowhere/cct2.exe";
    // No EclCCE.ini at all: chosen, nothing said.
    EXPECT_EQ(ui::ChooseEncoder(WizardEncoder::CCE, marks), "");
    EXPECT_TRUE(view.messages.empty());
    EXPECT_EQ(Options().UseCCE, 1);

    // Two CCE lines: the last one counts, and its file is missing.
    std::ofstream(install / "EclCCE.ini") << "[EclCCE]\r\nCCE=/first/cct2.exe\r\nCCE=/second/cct2.exe\r\n";
    // With two CCE lines the second one wins and replaces CCEPath. Its file is missing, so one
    // titled error message follows.
    EXPECT_EQ(ui::ChooseEncoder(WizardEncoder::CCE, marks), "");
    EXPECT_EQ(Options().CCEPath, "/second/cct2.exe");
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text,
              "CCE specified in ECL does not exist - please re-specify location");
    EXPECT_EQ(view.messages[0].request.title, "CCE Location Error");
}

TEST_F(WizardChoicesTest, RefusedPicksChangeNothing) {
    struct Case {
        WizardEncoder encoder;
        const char* picked;
        const char* message;  // "" for none
    };
    const Case cases[] = {
        {WizardEncoder::CCE, "/opt/CCE/EclCCE.exe",
         "Error - Please select the CCE Executable not ECLCCE.EXE"},
        {WizardEncoder::Procoder, "/opt/Procoder/Procoder.exe",
         "Error - Please select ECLPRO.EXE not the Procoder Executable"},
        {WizardEncoder::CCE, "/opt/tools/Quenc.exe", ""},
        {WizardEncoder::Rejig, "/opt/tools/Quenc.exe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        // Only the messages are cleared between cases while the options carry over, so the checks
        // below prove that no case set a path or a Use field.
        view.messages.clear();
        ScriptedFilePicker picker(c.picked);
        EXPECT_FALSE(ui::ChooseEncoder(c.encoder, marks));
        EXPECT_EQ(view.MessageTexts(), std::string(c.message).empty()
                                           ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.message});
        EXPECT_EQ(UseFields(), (std::vector<std::int16_t>{0, 0, 0, 0, 0}));
        // The concatenation is empty only when all three paths are empty.
        EXPECT_EQ(Options().CCEPath + Options().ProcoderPath + Options().RejigPath, "");
    }
}

TEST_F(WizardChoicesTest, TheRunOptionsGoIntoTheOptionsAndTheMenu) {
    Settings_Properties& o = Options();
    {
        ScriptedFolderPicker cancelled;
        // The return value says whether the box stays ticked. A cancelled pick leaves it ticked,
        // yet ReBuilder stays off with no path.
        EXPECT_TRUE(ui::ApplyRunOption(1, true, marks)) << "the box stays ticked";
        EXPECT_EQ(cancelled.requests.at(0).title, "Select the ReBuilder Executable");
        // The folder picker is asked to list files too, so that the executable itself can be
        // picked.
        EXPECT_TRUE(cancelled.requests.at(0).includeFiles);
        EXPECT_EQ(o.EnableReBuilder, 0);
        EXPECT_EQ(o.RebuilderPath, "");
    }
    {
        ScriptedFolderPicker picker("/opt/ReBuilder/DVD-RB.exe");
        EXPECT_TRUE(ui::ApplyRunOption(1, true, marks));
        EXPECT_EQ(o.RebuilderPath, "/opt/ReBuilder/DVD-RB.exe");
        EXPECT_EQ(o.EnableReBuilder, 1);
        EXPECT_TRUE(marks.Checked("RebuilderEnable") && marks.Enabled("RebuilderEnable"));
        EXPECT_TRUE(Logged("ReBuilder Executable Found"));
    }
    // Unticking turns ReBuilder off and clears its menu mark.
    EXPECT_FALSE(ui::ApplyRunOption(1, false, marks));
    EXPECT_EQ(o.EnableReBuilder, 0);
    EXPECT_FALSE(marks.Checked("RebuilderEnable"));

    EXPECT_TRUE(ui::ApplyRunOption(2, true, marks));
    EXPECT_EQ(o.Conversion, 1);
    EXPECT_TRUE(marks.Checked("FormatConvert"));
    EXPECT_FALSE(ui::ApplyRunOption(2, false, marks));
    EXPECT_EQ(o.Conversion, 0);
    EXPECT_FALSE(marks.Checked("FormatConvert"));

    // Preview only turns on: unticking returns false but leaves PreviewVOBS at 1, just as Muxman
    // stays 1 below.
    EXPECT_TRUE(ui::ApplyRunOption(3, true, marks));
    EXPECT_FALSE(ui::ApplyRunOption(3, false, marks));
    EXPECT_EQ(o.PreviewVOBS, 1) << "unticking leaves the preview on";

    // Muxman only when it is installed.
    marks.Check("Muxman");
    EXPECT_FALSE(ui::ApplyRunOption(4, true, marks)) << "the box unticks itself";
    EXPECT_EQ(o.Muxman, 0);
    EXPECT_FALSE(marks.Checked("Muxman"));
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text, "Muxman does not exist in the install folder");
    EXPECT_EQ(view.messages[0].request.title, "Muxman Error");
    // Once Muxman.exe is in the install folder, the same tick is accepted.
    InstallFile("Muxman.exe");
    EXPECT_TRUE(ui::ApplyRunOption(4, true, marks));
    EXPECT_EQ(o.Muxman, 1);
    EXPECT_FALSE(ui::ApplyRunOption(4, false, marks));
    EXPECT_EQ(o.Muxman, 1) << "unticking leaves Muxman on";
}

}  // namespace
}  // namespace velundra::testing
