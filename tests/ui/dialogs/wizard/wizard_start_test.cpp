// The wizard's start once its window is gone: the demuxer's version and the output folder
// checked before the job protocol, which refuses a job without an encoder.
#include "ui/dialogs/wizard/wizard_start.h"

#include <gtest/gtest.h>

#include "core/registry.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/process_runner.h"
#include "ui/dialogs/demuxer_fixture.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class WizardStartTest : public PipelineTest {
protected:
    // DVD Decrypter of the fixture's version where its registry key says.
    bool InstallDemuxer(const std::string& fixture) {
        return InstallDemuxerFixture(fixture, dir / "decrypter");
    }
    ScopedEnv noLauncher{"VELUNDRA_LAUNCHER", ""};
};

TEST_F(WizardStartTest, OnlyADemuxerFrom3_5_0_1OnAndAnOutputFolderLetTheJobProtocolRun) {
    const std::string kDemuxerText =
        "Unable to locate DVD Decrypter or unsupported version (must be 3.5.1.0 +)";
    ChosenOutputPath = (dir / "job").string();
    JobRunning = true;
    EXPECT_EQ(ui::StartFromWizard().end, ui::WizardStartEnd::DemuxerRefused) << "none installed";
    EXPECT_EQ(view.MessageTexts(), std::vector<std::string>{kDemuxerText});
    EXPECT_FALSE(JobRunning);

    struct Case {
        const char* fixture;
        bool accepted;
    };
    const Case cases[] = {{"version3_5_0_0.exe", false},
                          {"version3_4_2_0.exe", false},
                          {"version3_5_0_1.exe", true},
                          {"version3_5_1_0.exe", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        if (!InstallDemuxer(c.fixture)) {
            GTEST_SKIP() << "no PE fixtures";
        }
        view.messages.clear();
        ChosenOutputPath.clear();
        // Without an output folder an accepted demuxer starts nothing, silently.
        const ui::WizardStartEnd end = ui::StartFromWizard().end;
        EXPECT_EQ(end, c.accepted ? ui::WizardStartEnd::NoOutputFolder
                                  : ui::WizardStartEnd::DemuxerRefused);
        EXPECT_EQ(view.messages.size(), c.accepted ? 0u : 1u);
    }

    // An output folder, but no encoder: the protocol refuses, the wizard tells.
    view.messages.clear();
    ChosenOutputPath = (dir / "job").string();
    InstallFile("revpulldown.exe");
    const ui::WizardStartResult refused = ui::StartFromWizard();
    EXPECT_EQ(refused.end, ui::WizardStartEnd::EncoderRefused);
    EXPECT_FALSE(refused.outcome.started);
    ASSERT_EQ(view.messages.size(), 1u) << ::testing::PrintToString(view.MessageTexts());
    EXPECT_EQ(view.messages[0].request.text,
              "No Encoder selected or Encoder Path not found - Reselect encoder");
    EXPECT_EQ(view.messages[0].request.title, "Encoder Error");
    EXPECT_EQ(view.messages[0].request.icon, platform::MessageIcon::Critical);
    EXPECT_FALSE(fs::exists(dir / "job")) << "nothing of the job ran";
}

}  // namespace
}  // namespace velundra::testing
