/*
 * Checks CheckVOB, which holds a title set's VOB ID count against Scenarist's 600, and
 * EnablePause. Past 600, CheckVOB asks whether to switch to Muxman when Muxman is installed. A Yes
 * sets the Muxman option and lets this and later title sets through. A No, or a missing Muxman,
 * marks every VOB ID dummy, sets Abort, blanks the menu slot, logs the skip and records a loss
 * that ends the job with exit status 5. EnablePause shows a box when asked and minimises the
 * window around it.
 */
#include "job/vob_checks.h"

#include "job/job_outcome.h"
#include "pipeline/pipeline_fixture.h"

namespace velundra {
namespace {

using platform::MessageAnswer;
using testing::PipelineTest;

class CheckVobTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        ClearJobOutcome();
        // A first item stands before the title sets, so CurrentTitleSetIndex is one above the
        // number passed to CheckVOB.
        DiscVTS().Add(0, "", "", "");
        // Slot n holds title set n's menu VOB, and a skip blanks that slot.
        SelectedMenuList = {"", "/d/VTS_01_0.VOB", "/d/VTS_02_0.VOB", "/d/VTS_03_0.VOB"};
    }
    // Title set n (at index n + 1) with this many VOB IDs.
    void TitleSet(std::int64_t vobs) {
        auto titleSet = DiscVTS().Add(0, "", "", "");
        for (std::int64_t v = 0; v < vobs; ++v) {
            titleSet->Vob_Id().Add();
        }
    }
    // An empty title set also counts as all dummies.
    bool AllDummies(std::int16_t index) {
        for (const VOB_ID_Properties& vob : DiscVTS().Item(index).Vob_Id()) {
            if (!vob.Dummy) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(CheckVobTest, SixHundredVobIdsPassAndSixHundredAndOneAreChecked) {
    InstallFile("Muxman.exe");
    TitleSet(600);
    TitleSet(601);
    CurrentTitleSetIndex = 2;
    // With 600 VOB IDs there is no question, and false means the title set goes on.
    EXPECT_FALSE(CheckVOB(1));
    EXPECT_TRUE(view.messages.empty());

    CurrentTitleSetIndex = 3;
    view.answers = {MessageAnswer::No};
    // With 601 VOB IDs and the answer No, true means the title set is skipped.
    EXPECT_TRUE(CheckVOB(2));
    ASSERT_EQ(view.messages.size(), 1u);
    const platform::MessageRequest& box = view.messages[0].request;
    EXPECT_EQ(box.text,
              "There are more VOBS than Scenarist can handle, switch to Muxman? (If NO then this "
              "VTS will be skipped!!)");
    EXPECT_EQ(box.title, "Vob Count Error");
    EXPECT_EQ(box.buttons, platform::MessageButtons::YesNo);
    EXPECT_EQ(box.icon, platform::MessageIcon::Critical);

    // Only the skipped title set is marked.
    EXPECT_TRUE(AllDummies(3));
    EXPECT_TRUE(DiscVTS().Item(3).Abort);
    // Title set 1, at index 2, is left intact.
    EXPECT_FALSE(DiscVTS().Item(2).Abort);
    EXPECT_FALSE(DiscVTS().Item(2).Vob_Id().Item(1).Dummy);
    EXPECT_EQ(SelectedMenuList,
              (std::vector<std::string>{"", "/d/VTS_01_0.VOB", "", "/d/VTS_03_0.VOB"}));
    ASSERT_EQ(view.logLines.size(), 1u);
    EXPECT_NE(
        view.logLines[0].find(" THERE ARE MORE VOBID'S THAN SCENARIST CAN HANDLE - SKIPPING VTS"),
        std::string::npos);
    // The main log gets a short line, while the view's log line carries the full text.
    EXPECT_EQ(Lines(MainLogText()), (std::vector<std::string>{"TOO MANY VOBS"}));
    // The job goes on without the title set's menus: its end names the loss (exit status 5).
    // A skipped title set once ended a job "complete", exit status 0.
    EXPECT_EQ(JobLosses, (std::vector<std::string>{
                             "Title set 2 was skipped: its menus hold 601 VOB IDs, more than "
                             "Scenarist can author (600)"}));
    EXPECT_EQ(LastJobOutcome, JobStatus::CompletedWithLosses);
}

TEST_F(CheckVobTest, AgreeingSwitchesTheJobToMuxmanForThisAndLaterTitleSets) {
    InstallFile("MUXMAN.EXE");  // found whatever its case
    TitleSet(601);
    TitleSet(5000);
    view.answers = {MessageAnswer::Yes};
    CurrentTitleSetIndex = 2;
    EXPECT_FALSE(CheckVOB(1));
    // Yes sets the Muxman option to 1, so title set 2, with 5000 VOB IDs, passes without a second
    // question and nothing is lost.
    EXPECT_EQ(Options().Muxman, 1);
    EXPECT_FALSE(DiscVTS().Item(2).Vob_Id().Item(1).Dummy);
    CurrentTitleSetIndex = 3;
    EXPECT_FALSE(CheckVOB(2));
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(SelectedMenuList.size(), 4u);
    EXPECT_EQ(SelectedMenuList[2], "/d/VTS_02_0.VOB");
    EXPECT_TRUE(JobLosses.empty());
    EXPECT_EQ(LastJobOutcome, JobStatus::Completed);
}

TEST_F(CheckVobTest, WithoutMuxmanTheTitleSetIsSkippedWithoutAQuestion) {
    TitleSet(601);
    CurrentTitleSetIndex = 2;
    // With no Muxman.exe installed, the title set is skipped at once: no box appears, and the loss
    // gives exit status 5.
    EXPECT_TRUE(CheckVOB(1));
    EXPECT_TRUE(view.messages.empty());
    EXPECT_TRUE(AllDummies(2));
    EXPECT_EQ(SelectedMenuList[1], "");
    EXPECT_EQ(JobLosses, (std::vector<std::string>{
                             "Title set 1 was skipped: its menus hold 601 VOB IDs, more than "
                             "Scenarist can author (600)"}));
    EXPECT_EQ(ProgramExitStatus(), 5);
}

TEST_F(CheckVobTest, TheQuestionComesFromTheLanguageFile) {
    InstallFile("Muxman.exe");
    TitleSet(700);
    CurrentTitleSetIndex = 2;
    velundra::Run().AlternateGUI = true;
    // With AlternateGUI, the question text is taken from LanguageMessages entry 34, while the
    // title stays as it is.
    LanguageMessages[34] = "Trop de VOB";
    (void)CheckVOB(1);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.text, "Trop de VOB");
    EXPECT_EQ(view.messages[0].request.title, "Vob Count Error");
}

using PauseTest = PipelineTest;

// A box appears when Run().Pause is set or Default_Pause is 1, and Default_Pause 2 shows none. The
// window is minimised and then restored around the box unless WindowState marks it as in the tray.
TEST_F(PauseTest, PausesOnlyWhenAskedAndMinimisesUnlessInTheTray) {
    struct Case {
        bool pause;
        std::int16_t defaultPause;
        bool inTray;
        bool shown;
        std::vector<platform::WindowShow> shows;
    };
    using enum platform::WindowShow;
    const Case cases[] = {
        {false, 0, false, false, {}},
        {false, 2, false, false, {}},
        {true, 0, false, true, {Minimised, Normal}},
        {false, 1, false, true, {Minimised, Normal}},
        {true, 1, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pause << " " << c.defaultPause << " " << c.inTray);
        view.messages.clear();
        view.showChanges.clear();
        velundra::Run().Pause = c.pause;
        Options().Default_Pause = c.defaultPause;
        velundra::Run().WindowState = c.inTray;
        EnablePause();
        EXPECT_EQ(view.messages.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(view.showChanges, c.shows);
        // Only the automation's own pause waits in an automated start; the option's does not.
        if (c.shown) {
            EXPECT_EQ(view.messages.at(0).request.waitsInAutomation, c.pause);
        }
    }
    // After the loop, the box checked is the last case's, the one left in view.messages.
    const platform::MessageRequest& box = view.messages.at(0).request;
    EXPECT_EQ(box.text,
              "Velundra Paused for AVS script verification!\r\nPress OK to Resume when ready");
    EXPECT_EQ(box.title, "Velundra is Paused");
    EXPECT_EQ(box.icon, platform::MessageIcon::Information);
}

TEST_F(PauseTest, ThePauseIsLoggedEvenWithLoggingOff) {
    Options().Default_Enable_Log = 0;
    Options().Default_Pause = 1;
    // The window is minimised while the box is up.
    view.onMessage = [this](const platform::MessageRequest&) {
        EXPECT_EQ(view.windowShow, platform::WindowShow::Minimised);
    };
    EnablePause();
    // The pause line reaches the main log although Default_Enable_Log is 0.
    EXPECT_EQ(MainLogText(), "Velundra is paused\r\n");
    EXPECT_EQ(view.windowShow, platform::WindowShow::Normal);
}

}  // namespace
}  // namespace velundra
