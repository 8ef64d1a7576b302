/*
 * Tests two timecode helpers. ConvertFrameTime rescales the frame field between the two standards
 * and swaps the separator. CorrectTime decides, from the target standard, the conversion option,
 * the program version and the time's kind, whether a time is rescaled, given drop-frame labels or
 * only re-separated. Both read VideoStandard, the options and the run values as shared state, so
 * every case sets them before calling. A frame field that is not a number goes to the error view
 * and ends the program, which the fixture turns into ProgramEnded.
 */
#include "scenarist/script_time.h"

#include <gtest/gtest.h>

#include "script_test_support.h"

namespace velundra::testing {
namespace {

using ScriptTimeTest = ScriptTest;

TEST_F(ScriptTimeTest, ConvertFrameTimeRescalesTheFrameFieldToTheTarget) {
    struct Case {
        const char* target;
        const char* time;
        const char* expected;
    };
    // The factor is 25/29.97 towards PAL and 29.97/25 towards NTSC, rounded to the nearest frame:
    // 29 × 25 / 29.97 ≈ 24.19 gives 24, and 8 × 29.97 / 25 ≈ 9.59 gives 10.
    const std::vector<Case> cases = {
        {"PAL", "00:01:02:29", "00:01:02;24"},  // 24.19
        {"PAL", "00:00:10:00", "00:00:10;00"},
        {"PAL", "00:00:10:04", "00:00:10;03"},   // 3.34
        {"PAL", "00:00:10:06", "00:00:10;05"},   // 5.005
        {"NTSC", "00:01:02;24", "00:01:02:29"},  // 28.77
        {"NTSC", "00:00:00;08", "00:00:00:10"},  // 9.59, written without a leading zero
        {"NTSC", "00:00:00;05", "00:00:00:06"},  // 5.99
        {"NTSC", "00:00:00;01", "00:00:00:01"},
        {"NTSC", "00:00:00;25", "00:00:00:29"},  // 29.97 is the cap, lowered by one
        {"", "00:00:00;10", "00:00:00:12"},      // anything but PAL is NTSC
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.time);
        VideoStandard = c.target;
        std::string time = c.time;
        EXPECT_EQ(ConvertFrameTime(time, false), c.expected);
        // The time is passed by reference yet must come back untouched: the converted text is only
        // returned.
        EXPECT_EQ(time, c.time);
    }
}

TEST_F(ScriptTimeTest, AFrameFieldThatIsNoNumberIsReported) {
    VideoStandard = "PAL";
    std::string time = "00:00:10:xx";
    // The fixture's program-end catch turns the reported failure into ProgramEnded, so the test
    // continues to inspect the view.
    EXPECT_THROW(ConvertFrameTime(time, false), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    // The message names the routine it came from.
    EXPECT_NE(view.errors[0].find("Scenarist_Build.ConvertFrameTime"), std::string::npos);
}

// Standard x conversion x version x kind. Times of minute 1 are where NTSC drop-frame labels
// start to differ from real frame counts: 1800 real frames are labelled 00:01:00:02.
TEST_F(ScriptTimeTest, CorrectTimeByStandardConversionVersionAndKind) {
    struct Case {
        const char* target;
        std::int16_t conversion;
        const char* version;
        bool convertAudio;
        const char* kind;
        const char* time;
        const char* expected;
    };
    // Under PAL, conversion 0 and the D, DET, SUB and FRAMEPAD kinds only change the separator,
    // while other kinds rescale as ConvertFrameTime does. Under NTSC, minute-1 times gain two
    // drop-frame labels for DET, D and, before version 3.0, SUB. Conversion values other than 0
    // and 1 behave like 0.
    const std::vector<Case> cases = {
        // PAL target.
        {"PAL", 0, "3.0", false, "SCN", "00:00:05:12", "00:00:05;12"},
        {"PAL", 0, "3.0", false, "D", "00:01:00:29", "00:01:00;29"},
        {"PAL", 0, "2.7", true, "", "00:01:00:29", "00:01:00;29"},
        {"PAL", 1, "3.0", false, "SUB", "00:01:00:29", "00:01:00;29"},
        {"PAL", 1, "3.0", false, "FRAMEPAD", "00:00:01:29", "00:00:01;29"},
        {"PAL", 1, "3.0", false, "D", "00:01:00:29", "00:01:00;29"},
        {"PAL", 1, "3.0", false, "DET", "00:01:00:29", "00:01:00;29"},
        {"PAL", 1, "3.0", false, "", "00:00:05:29", "00:00:05;24"},
        {"PAL", 1, "3.0", false, "DT", "00:00:05:10", "00:00:05;08"},
        {"PAL", 1, "3.0", false, "SUBSV", "00:00:05:10", "00:00:05;08"},
        {"PAL", 1, "3.0", false, "SCN", "00:00:12:15", "00:00:12;13"},
        // 375 frames at 30 are 15 seconds at 25.
        {"PAL", 1, "3.0", true, "SCN", "00:00:12:15", "00:00:15;00"},
        // NTSC target, no conversion: drop-frame labels from minute 1 on.
        {"NTSC", 0, "3.0", false, "DET", "00:00:12:05", "00:00:12:05"},
        {"NTSC", 0, "3.0", false, "DET", "00:01:00:00", "00:01:00:02"},
        {"NTSC", 0, "3.0", false, "DT", "00:01:00:00", "00:01:00:02"},
        {"NTSC", 0, "3.0", false, "SCN", "00:00:12:05", "00:00:12:05"},
        {"NTSC", 0, "3.0", false, "SUB", "00:01:00:00", "00:01:00:00"},
        {"NTSC", 0, "2.7", false, "SUB", "00:01:00:00", "00:01:00:02"},
        {"NTSC", 0, "2.6", false, "SUB", "00:01:00:00", "00:01:00:02"},
        {"NTSC", 0, "2.7", false, "FRAMEPAD", "00:01:00:00", "00:01:00:00"},
        {"NTSC", 0, "3.0", false, "D", "00:01:00:00", "00:01:00:00"},
        {"NTSC", 0, "3.0", false, "D", "00:01:05:10", "00:01:05:12"},
        {"NTSC", 0, "3.0", false, "D", "00:10:05:10", "00:10:05:10"},
        {"NTSC", 0, "3.0", false, "", "00:01:00:00", "00:01:00:00"},
        {"NTSC", 0, "3.0", false, "", "00:00:40;10", "00:00:40:10"},
        // NTSC target converted from PAL.
        {"NTSC", 1, "3.0", false, "DET", "00:01:00:00", "00:01:00:02"},
        {"NTSC", 1, "3.0", false, "DT", "00:01:00:00", "00:01:00:00"},
        {"NTSC", 1, "3.0", false, "SCN", "00:00:12:13", "00:00:12:16"},
        // 313 frames at 25 are 10 seconds 13 frames at 30.
        {"NTSC", 1, "3.0", true, "SCN", "00:00:12:13", "00:00:10:13"},
        {"NTSC", 1, "3.0", false, "D", "00:01:00:00", "00:01:00:02"},
        {"NTSC", 1, "3.0", false, "SUB", "00:01:00:00", "00:01:00:00"},
        {"NTSC", 1, "2.7", false, "SUB", "00:01:00:00", "00:01:00:02"},
        // Values only an edited registry holds convert nothing: timed as with 0.
        {"NTSC", 2, "3.0", false, "DT", "00:01:00:00", "00:01:00:02"},
        {"NTSC", -1, "3.0", false, "DET", "00:01:00:00", "00:01:00:02"},
        {"NTSC", 2, "2.7", false, "SUB", "00:01:00:00", "00:01:00:02"},
        {"PAL", 2, "3.0", true, "SCN", "00:00:12:15", "00:00:12;15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " conversion " + std::to_string(c.conversion) + " " +
                     c.version + (c.convertAudio ? " audio" : "") + " \"" + c.kind + "\" " +
                     c.time);
        // Nothing resets these globals between cases, so each case sets all four before calling.
        VideoStandard = c.target;
        Options().Conversion = c.conversion;
        Options().ScenaristVersion = c.version;
        velundra::Run().ConvertAudio = c.convertAudio;
        std::string time = c.time;
        EXPECT_EQ(CorrectTime(time, c.kind), c.expected);
        // Whatever the call does to the option and the standard while it works, both must read as
        // before afterwards.
        EXPECT_EQ(Options().Conversion, c.conversion);
        EXPECT_EQ(VideoStandard, c.target);
    }
}

TEST_F(ScriptTimeTest, ATimeOfMinuteOneOrLaterReplacesTheCallersTime) {
    VideoStandard = "NTSC";
    Options().Conversion = 1;
    Options().ScenaristVersion = "3.0";
    // From minute 1 on the result is written back: frame 13 becomes 13 × 29.97 / 25 ≈ 15.58,
    // rounded to 16.
    std::string time = "00:01:00:13";
    EXPECT_EQ(CorrectTime(time, "SCN"), "00:01:00:16");
    EXPECT_EQ(time, "00:01:00:16");

    // Before minute 1 the return is 00:00:12:16, as in the table, but the argument keeps its text.
    std::string early = "00:00:12:13";
    CorrectTime(early, "SCN");
    EXPECT_EQ(early, "00:00:12:13");
}

// The option is switched off only for the one timecode call: any other value it holds
// comes back, not just 1, and it comes back when the call fails.
TEST_F(ScriptTimeTest, TheConversionOptionIsTheSameAfterTheCallEvenWhenItFails) {
    VideoStandard = "NTSC";
    Options().ScenaristVersion = "2.7";
    // The value 2 is not one the switch would set back by itself, so reading 2 afterwards shows
    // the earlier value was restored, not a default.
    Options().Conversion = 2;
    std::string time = "00:01:00:00";
    CorrectTime(time, "SUB");
    EXPECT_EQ(Options().Conversion, 2);

    Options().ScenaristVersion = "3.0";
    Options().Conversion = 1;
    // DET under conversion 1 reaches the timecode call with a broken frame field, so the restore
    // is checked on the failing path as well.
    std::string broken = "00:01:00:xx";
    EXPECT_THROW(CorrectTime(broken, "DET"), ProgramEnded);
    EXPECT_EQ(Options().Conversion, 1);
    // The failure is still reported to the view before the program ends.
    EXPECT_FALSE(view.errors.empty());
}

}  // namespace
}  // namespace velundra::testing
