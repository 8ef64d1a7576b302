/*
 * Tests the two progress bars and the functions that drive them: UpdateProgressBars moves the step
 * bar from a current/maximum fraction, SetProgressMax and SetProgress size and advance the job bar
 * in units kept in the run state, and the encoding and demux estimators derive a step percentage
 * from files on disk. The fixture binds the global ProgressBar1 to the step bar and ProgressBar2
 * to the job bar, and a FakeView records their values, the status text and event pumps. The run
 * state, TitleFolder and RejigFlag are reset after each test.
 */
#include "core/progress.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/demux_progress.h"
#include "core/job_state.h"
#include "core/settings.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

using platform::ProgressBarId;
using platform::ViewText;
using testing::TempDir;

class ProgressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunState.Add();
        // Fresh bars each test so values and ranges set earlier do not carry over.
        ProgressBar1 = ProgressBar(ProgressBarId::Step);
        ProgressBar2 = ProgressBar(ProgressBarId::Job);
    }
    void TearDown() override {
        RunState.Clear();
        TitleFolder.clear();
        RejigFlag = false;
    }
    Temp_Settings_Properties& State() { return RunState.Item(1); }
    void Touch(const std::filesystem::path& file, std::size_t bytes = 1) {
        std::filesystem::create_directories(file.parent_path());
        // Writes `bytes` filler bytes, making parent folders first; these sizes feed the demux
        // estimate.
        std::ofstream(file) << std::string(bytes, 'x');
    }

    testing::FakeView view;
    TempDir dir;
};

TEST_F(ProgressTest, BarsRefuseValuesOutsideTheirRange) {
    ProgressBar bar(ProgressBarId::Step);
    // Values outside 0 to Max and a Max of zero are refused with a VError.
    EXPECT_THROW(bar.Value(100.5), VError);
    EXPECT_THROW(bar.Value(-1), VError);
    EXPECT_THROW(bar.Max(0), VError);
    bar.Value(100);
    bar.Max(50);  // the value follows the smaller range
    EXPECT_EQ(bar.Value(), 50);
    EXPECT_EQ(view.progress[ProgressBarId::Step].max, 50);
    EXPECT_EQ(view.progress[ProgressBarId::Step].value, 50);
}

TEST_F(ProgressTest, UpdateMovesTheStepBarOnlyForAValidFraction) {
    struct Case {
        std::int32_t current, maximum;
        bool reset, follow;
        double expectedStep, expectedJob;
    } cases[] = {
        {50, 100, false, false, 50, 12},
        {100, 100, false, false, 100, 12},                        // current = max shows 100
        {1, 3, false, false, static_cast<float>(100.0 / 3), 12},  // shown in single precision
        {0, 100, false, false, 40, 12},                           // current 0: unchanged
        {50, 0, false, false, 40, 12},                            // max 0: unchanged
        {-5, 100, false, false, 40, 12},
        {150, 100, false, false, 40, 12},  // above the max: unchanged
        {50, 100, true, false, 0, 12},     // reset wins
        {0, 0, true, false, 0, 12},
        {25, 100, false, true, 25, 25},  // the job bar follows the step bar
        {0, 0, false, true, 40, 40},
    };
    // Each round starts with the step bar at 40 and Progress at 12. The step bar moves to current
    // × 100 / max only when both are positive and current does not pass max; otherwise it keeps
    // 40. Reset sets it to 0 whatever the fraction. The job bar shows Progress unless follow
    // copies the step value to it, and the status text and one event pump happen in every case.
    for (const Case& c : cases) {
        ProgressBar1.Value(40);
        State().Progress = 12;
        view.eventPumps = 0;
        UpdateProgressBars(c.current, c.maximum, "Step text", c.reset, c.follow);
        EXPECT_DOUBLE_EQ(ProgressBar1.Value(), c.expectedStep) << c.current << "/" << c.maximum;
        EXPECT_DOUBLE_EQ(ProgressBar2.Value(), c.expectedJob) << c.current << "/" << c.maximum;
        EXPECT_EQ(view.Text(ViewText::Status), "Step text");
        EXPECT_EQ(State().cProcedure, "Step text");
        EXPECT_EQ(view.eventPumps, 1);
    }
}

TEST_F(ProgressTest, StepBarBelowThePercentIsLeftAlone) {
    // A percent beyond the bar's Max of 50 leaves the value at 10.
    ProgressBar1.Max(50);
    ProgressBar1.Value(10);
    UpdateProgressBars(80, 100, "x", false, false);
    EXPECT_EQ(ProgressBar1.Value(), 10);
}

TEST_F(ProgressTest, RefusedValueLeavesTheRestUndoneSilently) {
    State().Progress = 150;  // past the job bar's Max
    ProgressBar2.Value(30);
    // The step bar takes 50 and the status is set before the job bar refuses 150; the refusal ends
    // the update before the event pump and reports nothing to the view.
    UpdateProgressBars(50, 100, "Demuxing", false, false);
    EXPECT_EQ(view.Text(ViewText::Status), "Demuxing");
    EXPECT_EQ(ProgressBar1.Value(), 50);
    EXPECT_EQ(ProgressBar2.Value(), 30);
    EXPECT_EQ(view.eventPumps, 0);
    EXPECT_TRUE(view.errors.empty());
}

TEST_F(ProgressTest, SetProgressMaxSizesTheUnitPerIfo) {
    struct Case {
        std::int16_t totalMenus;
        std::int16_t counter;
    } cases[] = {
        {7, 1},            // 90 / 91
        {1, 7},            // 90 / 13 = 6.92
        {2, 3},            // 3.46
        {4, 2},            // 1.73
        {100, 0}, {0, 7},  // no IFO: sized as one rather than dividing by zero
    };
    // The counter is 90 / (13 × TotalMenus) rounded to nearest, so 4 menus round 1.73 up to 2 and
    // 100 menus round down to 0. Progress is kept, both bars get the range 0 to 100, and the job
    // bar returns to 0.
    for (const Case& c : cases) {
        ProgressBar2.Value(60);
        State().TotalMenus = c.totalMenus;
        State().Progress = 33;
        SetProgressMax();
        EXPECT_EQ(State().ProgressCounter, c.counter) << c.totalMenus;
        EXPECT_EQ(State().Progress, 33);
        EXPECT_EQ(ProgressBar1.Max(), 100);
        EXPECT_EQ(ProgressBar2.Max(), 100);
        EXPECT_EQ(ProgressBar2.Min(), 0);
        EXPECT_EQ(ProgressBar2.Value(), 0);
    }
}

TEST_F(ProgressTest, SetProgressMaxOverflowEndsTheProgram) {
    // With CatchProgramEnd in scope, the program's end surfaces as a ProgramEnded throw the test
    // can catch.
    testing::CatchProgramEnd catchEnd;
    State().TotalMenus = 2521;  // 13 times that no longer fits 16 bits
    EXPECT_THROW(SetProgressMax(), ProgramEnded);
}

TEST_F(ProgressTest, SetProgressAdvancesTheJobAndResetsTheStep) {
    State().ProgressCounter = 7;
    State().Progress = 10;
    State().cProcedure = "Converting audio";
    ProgressBar1.Value(80);
    // Without the flag Progress grows by ProgressCounter, 10 to 17. With it the step bar returns
    // to 0, the job bar shows the new Progress of 22, and the stored procedure text is shown
    // again.
    SetProgress(false);
    EXPECT_EQ(State().Progress, 17);
    SetProgress(true);
    EXPECT_EQ(State().Progress, 22);
    EXPECT_EQ(ProgressBar1.Value(), 0);
    EXPECT_EQ(ProgressBar2.Value(), 22);
    EXPECT_EQ(view.Text(ViewText::Status), "Converting audio");
    EXPECT_EQ(view.eventPumps, 4);
}

TEST_F(ProgressTest, VideoConversionCountsTheEncodedStreams) {
    TitleFolder = dir.path().string();
    Touch(dir / "FRAMESERVING" / "1.mpv");
    Touch(dir / "FRAMESERVING" / "sub" / "2.MPV");
    Touch(dir / "FRAMESERVING" / "1.avs");
    Touch(dir / "DEMUXED" / "3.mpv");
    Touch(dir / "DEMUXED_CELLID" / "4.mpv");
    Touch(dir / "DEMUXED_CELLID" / "5.mpv");
    State().VideoCount = 4;
    struct Case {
        bool rejig;
        double percent;
    } cases[] = {{false, 50}, {true, 75}};
    // The percent is the count of .mpv streams found, in either case and in subfolders, over
    // VideoCount: 2 of 4 without Rejig and 3 of 4 with it, so RejigFlag changes which folders
    // count; the .avs file is ignored.
    for (const Case& c : cases) {
        RejigFlag = c.rejig;
        VideoConversionProgress();
        EXPECT_EQ(ProgressBar1.Value(), c.percent) << c.rejig;
        EXPECT_EQ(view.Text(ViewText::Status), "Encoding");
    }
}

TEST_F(ProgressTest, DemuxProgressMeasuresTheDemuxFolder) {
    Touch(dir / "DEMUXED" / "a.m2v", 200);
    Touch(dir / "DEMUXED" / "sub" / "b.ac3", 100);
    // 200 + 100 bytes, found in subfolders too, over a source of 1200 gives 25%.
    DemuxProgress((dir / "DEMUXED").string(), Currency::FromInteger(1200));
    EXPECT_EQ(view.Text(ViewText::Status), "Demuxing");
    EXPECT_EQ(ProgressBar1.Value(), 25);
}

TEST_F(ProgressTest, DemuxProgressLeavesQuietlyWhenSizesDoNotFit) {
    // A sparse file: a folder size beyond 32 bits.
    Touch(dir / "DEMUXED" / "huge.vob");
    std::filesystem::resize_file(dir / "DEMUXED" / "huge.vob", 3'000'000'000ULL);
    DemuxProgress((dir / "DEMUXED").string(), Currency::FromInteger(1000));
    // A source too large for the bar is not shown at all.
    DemuxProgress((dir / "none").string(), Currency::FromInteger(2147483647));
    // Nor is a demux folder that was never set: it is not the root of the machine.
    DemuxProgress("", Currency::FromInteger(1000));
    // None of the three calls touches the status or the bar, and none reports an error.
    EXPECT_EQ(view.Text(ViewText::Status), "");
    EXPECT_EQ(ProgressBar1.Value(), 0);
    EXPECT_TRUE(view.errors.empty());
}

}  // namespace
}  // namespace velundra
