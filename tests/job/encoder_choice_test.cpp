#include "job/encoder_choice.h"

#include "core/job_state.h"
#include "job/prerun_checks.h"
#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

using testing::PipelineTest;

class EncoderChoiceTest : public PipelineTest {
protected:
    void TearDown() override {
        JobEncoder = VideoEncoder::None;
        RejigFellBack = false;
        RejigFlag = false;
        PipelineTest::TearDown();
    }
    // The options of a user whose saved encoder is this one (all paths filled in).
    static void Choose(VideoEncoder encoder) {
        Settings_Properties& o = Options();
        o.CCEPath = "/x/cctspt.exe";
        o.ProcoderPath = "/x/ProCoder.exe";
        o.QuencPath = "/x/QuEnc.exe";
        o.RejigPath = "/x/Rejig.exe";
        o.HCPath = "/x/HC.exe";
        o.UseCCE = encoder == VideoEncoder::CCE;
        o.UseProcoder = encoder == VideoEncoder::Procoder;
        o.UseQuenc = encoder == VideoEncoder::Quenc;
        o.UseRejig = encoder == VideoEncoder::Rejig;
        o.UseHC = encoder == VideoEncoder::HC;
    }
    static std::tuple<int, int, int, int, int> Uses() {
        const Settings_Properties& o = Options();
        return {o.UseCCE, o.UseProcoder, o.UseQuenc, o.UseRejig, o.UseHC};
    }
};

// The job's encoder over the saved choice, the automation's Rejig request, Rejig's presence
// and the previous job's choice: planning (RejigFlag) and running (JobEncoder) always agree,
// and the user's options come out of the job as they went in.
TEST_F(EncoderChoiceTest, OneDecisionPerJobThatNeverTouchesTheOptions) {
    using E = VideoEncoder;
    struct Case {
        E saved;
        bool automationRejig;
        bool rejigInstalled;
        E previousJob;
        E expected;
        bool fellBack;
    };
    const Case cases[] = {
        {E::CCE, false, true, E::Rejig, E::CCE, false},
        {E::CCE, true, true, E::CCE, E::Rejig, false},
        // A saved CCE with the automation's Rejig once planned Rejig and ran CCE.
        {E::CCE, true, false, E::Rejig, E::CCE, true},
        {E::Rejig, false, true, E::HC, E::Rejig, false},
        {E::Rejig, false, false, E::Rejig, E::CCE, true},
        {E::Quenc, true, true, E::Quenc, E::Rejig, false},
        {E::Quenc, false, false, E::Rejig, E::Quenc, false},
        {E::HC, false, true, E::Rejig, E::HC, false},
        {E::Procoder, false, true, E::CCE, E::Procoder, false},
        {E::None, false, true, E::Rejig, E::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        std::filesystem::remove(install / "Rejig.exe");
        if (c.rejigInstalled) {
            InstallFile("Rejig.exe");
        }
        Choose(c.previousJob);
        velundra::Run().Rejig = c.previousJob == E::Rejig;
        ResetJobState();

        Choose(c.saved);
        velundra::Run().Rejig = c.automationRejig;
        const auto before = Uses();
        ResetJobState();
        EXPECT_EQ(JobEncoder, c.expected);
        EXPECT_EQ(RejigFlag, c.expected == E::Rejig);
        EXPECT_EQ(RejigFellBack, c.fellBack);
        EnableRejig();
        EXPECT_EQ(RejigFlag, c.expected == E::Rejig);
        EXPECT_EQ(Uses(), before);
    }
}

TEST_F(EncoderChoiceTest, AFallBackIsToldForEveryTitleSet) {
    Choose(VideoEncoder::Rejig);
    ResetJobState();
    EnableRejig();
    EnableRejig();
    EXPECT_EQ(LogTexts(), std::vector<std::string>(2, "Rejig not found - Defaulting to CCE"));
    const std::string log = MainLogText();
    EXPECT_NE(log.find("REJIG NOT FOUND - DEFAULTING TO CCE"), std::string::npos);
    EXPECT_NE(log.rfind("REJIG NOT FOUND"), log.find("REJIG NOT FOUND"));

    InstallFile("Rejig.exe");
    ResetJobState();
    view.logLines.clear();
    EnableRejig();
    EXPECT_TRUE(view.logLines.empty());
    EXPECT_TRUE(RejigFlag);
}

// The job's encoder is the one the pre-run check vouched for: switched on and with a path.
TEST_F(EncoderChoiceTest, TheEncoderWithoutAPathIsPassedOverAsTheCheckPassesOverIt) {
    std::ofstream(dir / "HC.exe") << "x";
    InstallFile("revpulldown.exe");
    Options().UseCCE = 1;
    Options().UseHC = 1;
    Options().HCPath = (dir / "HC.exe").string();
    EXPECT_TRUE(CheckEncoder());
    ResetJobState();
    EXPECT_EQ(JobEncoder, VideoEncoder::HC);
}

}  // namespace
}  // namespace velundra
