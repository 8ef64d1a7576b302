/*
 * Checks the time routines that turn DVD playback times, SMPTE-style text times and frame counts
 * into each other, for PAL, NTSC and an unset standard, with or without conversion. Each routine
 * reads the globals VideoStandard and Options().Conversion through the target-standard rule.
 * TimeToFrames also writes DiscFrameRate, and BCDToFrames reads CurrentTitleSetIndex. The fixture
 * resets all of these after each test so no case inherits another's state. Failures are caught as
 * ProgramEnded, and the reported text is read back from the fake view.
 */
#include "core/timecode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "core/job_state.h"
#include "core/settings.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

// Casts to unsigned first, so a code with its top bit set, such as 0x995959E9, prints as eight hex
// digits rather than with a minus sign.
std::string Hex8(std::int32_t n) {
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<std::uint32_t>(n));
    return text;
}

class Timecode : public ::testing::Test {
protected:
    // Adds a settings entry so that Options() has something to return; TearDown clears it again.
    void SetUp() override { AppSettings.Add(); }
    void TearDown() override {
        AppSettings.Clear();
        VideoStandard.clear();
        DiscFrameRate = 0;
        CurrentTitleSetIndex = 0;
    }
    // Sets the two values the target-standard rule reads, so a case can choose the disc's
    // standard.
    static void Use(const std::string& standard, std::int16_t conversion = 0) {
        VideoStandard = standard;
        Options().Conversion = conversion;
    }
};

// A playback time is HHMMSSFF in BCD, and the top two bits of the frame byte are a rate code. For
// example, "00010052" has 0x52, so the rate code is 01 and the frame digits are 12, giving 60 s ×
// 25 + 12 = 1512.
TEST_F(Timecode, TimeToFramesCountsPlaybackTimes) {
    struct Case {
        const char* standard;
        const char* bcd;
        std::int32_t frames;
        std::int16_t rate;
    } cases[] = {
        {"PAL", "00013015", 2265, 25},
        {"PAL", "00010052", 1512, 25},
        {"PAL", "00000055", 15, 25},
        {"NTSC", "00000015", 15, 30},  // no rate code: not a still
        {"", "00000100", 30, 30},
        // Still menus: a nominal 12 (PAL) or 10 and 15 (NTSC) frames count as one.
        {"PAL", "00000052", 1, 25},
        {"NTSC", "000000D0", 1, 30},
        {"NTSC", "000000D5", 1, 30},
        // Nine hours and more: the seconds no longer fit 16 bits.
        {"NTSC", "090700C0", 984600, 30},
        {"PAL", "09595964", 899999, 25},
        {"NTSC", "23595959", 2591989, 30},
    };
    for (const auto& c : cases) {
        Use(c.standard);
        // Cleared each time, so each case shows that TimeToFrames sets the rate itself.
        DiscFrameRate = 0;
        EXPECT_EQ(TimeToFrames(c.bcd), c.frames) << c.bcd;
        EXPECT_EQ(DiscFrameRate, c.rate) << c.bcd;
    }
}

// The 'A' in the hour digits is not decimal.
TEST_F(Timecode, TimeToFramesRefusesDigitsThatAreNotDecimal) {
    Use("PAL");
    testing::CatchProgramEnd catcher;
    testing::FakeView view;
    EXPECT_THROW((void)TimeToFrames("0A000040"), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("GlobalFunctions.TimeToFrames"), std::string::npos);
}

// In the other direction, a swap of 1 or -1 builds the opposite standard's code. For example, NTSC
// 2265 with a swap of -1 gives the PAL form 0x00013055, and PAL 1815 with a swap of 1 gives 60 s
// and 15 frames at 30 fps, with rate code 11 (0xD5).
TEST_F(Timecode, FramesToPlaybackTime) {
    struct Case {
        const char* standard;
        std::int32_t frames;
        std::int16_t swap;
        std::uint32_t bcd;
    } cases[] = {
        {"PAL", 2265, 0, 0x00013055},
        {"NTSC", 0, 0, 0x000000C0},
        {"NTSC", 2265, -1, 0x00013055},
        {"PAL", 1815, 1, 0x000100D5},
        {"", 25, 0, 0x00000140},
        {"NTSC", 984600, 0, 0x090700C0},
        {"PAL", 899999, 0, 0x09595964},
        {"NTSC", 10799999, 0, 0x995959E9},
    };
    for (const auto& c : cases) {
        Use(c.standard);
        EXPECT_EQ(static_cast<std::uint32_t>(Frames_To_DVD_TimeCode(c.frames, c.swap)), c.bcd)
            << c.standard << " " << c.frames;
    }
}

// The largest value is 8999999, which for PAL is 99:59:59 plus 24 frames.
TEST_F(Timecode, PlaybackTimesRoundTrip) {
    for (const char* standard : {"PAL", "NTSC"}) {
        Use(standard);
        for (std::int32_t frames : {0, 1, 13, 749, 2265, 17982, 107892, 984600, 2591989, 8999999}) {
            EXPECT_EQ(TimeToFrames(Hex8(Frames_To_DVD_TimeCode(frames, 0))), frames)
                << standard << " " << frames;
        }
    }
}

// 100 hours at 25 fps is one frame past 99:59:59:24. Each refused call reports one error, so there
// are two in all.
TEST_F(Timecode, PlaybackTimeOutOfReachIsAnError) {
    Use("PAL");
    testing::CatchProgramEnd catcher;
    testing::FakeView view;
    EXPECT_THROW((void)Frames_To_DVD_TimeCode(100 * 3600 * 25, 0), ProgramEnded);
    EXPECT_THROW((void)Frames_To_DVD_TimeCode(-1, 0), ProgramEnded);
    EXPECT_EQ(view.errors.size(), 2u);
}

// The result is "start_end_end" for Combo and Video, and "0_12_end" or "0_15_end" for a still
// menu. With a start of 0, the end is one frame short: 2265 becomes 2264. Without a rate code,
// only the frame digits count: 50 + 15 = 65.
TEST_F(Timecode, BCDToFramesByMenuVobType) {
    struct Case {
        const char* standard;
        std::uint32_t bcd;
        std::int32_t start;
        const char* type;
        const char* expected;
    } cases[] = {
        {"PAL", 0x00013055, 100, "Combo", "100_2365_2365"},
        {"PAL", 0x00013055, 100, "Video", "100_2365_2365"},
        {"PAL", 0x00013055, 100, "StillMenu", "0_12_2365"},
        {"NTSC", 0x00013055, 100, "StillMenu", "0_15_2365"},
        {"PAL", 0x00013055, 100, "Menu", "0_2265_2365"},
        {"PAL", 0x00013055, 0, "Combo", "0_2264_2264"},
        {"PAL", 0x000100D5, 0, "Menu", "0_1814_1814"},  // the rate code decides, not the standard
        {"PAL", 0x00013015, 50, "Combo", "50_65_65"},   // no rate code: the frame digits only
        {"NTSC", 0x090700C0, 0, "Video", "0_984599_984599"},
    };
    // Together with the VOB number 2, this title set index is what the lookup must be asked for.
    CurrentTitleSetIndex = 3;
    for (const auto& c : cases) {
        Use(c.standard);
        std::vector<std::pair<std::int16_t, std::int16_t>> asked;
        auto lookup = [&](std::int16_t set, std::int16_t vob) {
            asked.emplace_back(set, vob);
            return std::string(c.type);
        };
        EXPECT_EQ(BCDToFrames(static_cast<std::int32_t>(c.bcd), c.start, 2, lookup), c.expected)
            << c.type << " " << c.start;
        // The type is looked up exactly once per call.
        EXPECT_EQ(asked, (std::vector<std::pair<std::int16_t, std::int16_t>>{{3, 2}}));
    }
}

// A VError from the lookup is not passed through. It becomes one reported error naming this
// routine, and then the program ends.
TEST_F(Timecode, BCDToFramesReportsAFailedLookup) {
    Use("PAL");
    testing::CatchProgramEnd catcher;
    testing::FakeView view;
    auto missing = [](std::int16_t, std::int16_t) -> std::string {
        throw VError(9, "Subscript out of range");
    };
    EXPECT_THROW((void)BCDToFrames(0x00013055, 0, 9, missing), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("GlobalFunctions.BCDToFrames"), std::string::npos);
}

// With a rate of 0, NTSC counts real time at 29.97: one minute is 1798.2, which gives 1798. With a
// rate of -1, only the frame field counts. Dots work as separators.
TEST_F(Timecode, Asset2Frames) {
    struct Case {
        const char* standard;
        const char* time;
        double rate;
        std::int32_t frames;
    } cases[] = {
        {"NTSC", "00:00:01:00", 0, 30},  // 29.97, to the nearest frame
        {"PAL", "00:00:01:00", 0, 25},
        {"", "00:00:01:00", 0, 25},
        {"NTSC", "00:00:00:05", -1, 5},
        {"NTSC", "00:01:00:00", 0, 1798},
        {"NTSC", "10:00:00:00", 0, 1078920},
        {"PAL", "09:30:00:12", 0, 855012},
        {"PAL", "00.00.02.05", 0, 55},
        {"PAL", "00:00:01:00", 24, 24},
        {"PAL", "00:00:01:00", 2.5, 2},  // halves go to the even frame
        {"PAL", "00:00:03:00", 2.5, 8},
    };
    for (const auto& c : cases) {
        Use(c.standard);
        EXPECT_EQ(Asset2Frames(c.time, c.rate), c.frames) << c.standard << " " << c.time;
    }
}

// When converted is -1 and conversion is on, the time is read at the target standard's rate.
// Drop-frame (-1 only) removes two labels for each minute not divisible by ten. For nine hours,
// 486 × 2 = 972 labels, and 972000 - 972 = 971028.
TEST_F(Timecode, SST2Frames) {
    struct Case {
        const char* standard;
        std::int16_t conversion;
        const char* time;
        std::int16_t drop;
        std::int16_t converted;
        double rate;
        std::int32_t frames;
    } cases[] = {
        {"NTSC", 0, "00:00:01:00", 0, 0, 0, 30},
        {"PAL", 0, "00:00:01:00", 0, 0, 0, 25},
        {"NTSC", 1, "00:00:01:00", 0, -1, 0, 25},  // written in the other standard
        {"PAL", 1, "00:00:01:00", 0, -1, 0, 30},
        {"PAL", 0, "00:00:01:00", 0, -1, 0, 25},
        {"PAL", 1, "00:00:01:00", 0, 0, 0, 25},
        {"NTSC", 0, "00:00:01:00", 0, 0, 24, 24},
        // Drop-frame labels back to real frames, with NTSC output only.
        {"NTSC", 0, "00:10:00:00", -1, 0, 0, 17982},
        {"NTSC", 0, "00:01:00:02", -1, 0, 0, 1800},
        {"NTSC", 0, "00:01:00:02", 1, 0, 0, 1802},
        {"PAL", 0, "00:10:00:00", -1, 0, 0, 15000},
        {"PAL", 1, "00:10:00:00", -1, -1, 0, 17982},
        {"NTSC", 0, "09:00:00:00", -1, 0, 0, 971028},
    };
    for (const auto& c : cases) {
        Use(c.standard, c.conversion);
        EXPECT_EQ(SST2Frames(c.time, c.drop, c.converted, c.rate), c.frames)
            << c.standard << c.conversion << " " << c.time;
    }
}

// Turns real frames into drop-frame labels, or back again with "R", only when the target is NTSC.
// 1799 is still inside minute zero, so it stays 1799; 1800 becomes 1802.
TEST_F(Timecode, GetDropFrame) {
    struct Case {
        const char* standard;
        std::int16_t conversion;
        std::int32_t frames;
        std::int32_t rate;
        const char* direction;
        std::int32_t expected;
    } cases[] = {
        {"NTSC", 0, 17982, 0, "", 18000},  // minutes 1 to 9 drop two labels, minute 10 none
        {"PAL", 0, 17982, 0, "", 17982},
        {"NTSC", 1, 17982, 0, "", 17982},
        {"PAL", 1, 17982, 0, "", 18000},
        {"NTSC", 0, 1800, 0, "", 1802},
        {"NTSC", 0, 1798, 0, "", 1798},
        {"NTSC", 0, 1800, 30, "", 1802},
        {"NTSC", 0, 1799, 30, "", 1799},
        {"NTSC", 0, 1802, 0, "R", 1800},
        {"NTSC", 0, 18000, 0, "R", 17982},
        {"NTSC", 0, 971028, 0, "", 972000},  // nine hours
        {"NTSC", 0, 972000, 0, "R", 971028},
        {"NTSC", 0, 0, 0, "", 0},
    };
    for (const auto& c : cases) {
        Use(c.standard, c.conversion);
        EXPECT_EQ(GetDropFrame(c.frames, c.rate, c.direction), c.expected)
            << c.standard << c.conversion << " " << c.frames << c.direction;
    }
}

// Forward multiplies by 5/4 and "R" by 4/5, with halves going to even. For example, 24 × 0.8 =
// 19.2, which gives 19.
TEST_F(Timecode, GetPullDown) {
    struct Case {
        std::int32_t frames;
        const char* direction;
        const char* kind;
        double expected;
    } cases[] = {
        {2, "", "", 2},  // 2.5 goes down
        {3, "", "", 4},  // 3.75
        {4, "", "", 5},
        {5, "R", "", 4},
        {24, "R", "", 19},
        {1000, "R", "", 800},
        {2, "", "TD", 1},
        {3, "", "TD", 1},
        {6, "", "TD", 6},
        {8, "", "TD", 10},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPullDown(c.frames, c.direction, c.kind), c.expected)
            << c.frames << c.direction << c.kind;
    }
}

// PAL text puts ';' before the frames and NTSC puts ':'. With a rate of 0, NTSC counts real time:
// 1800 / 29.97 = 60.06 s, which is 60 s plus 1.8 frames, giving 2. Negative counts clamp to zero.
// Rescaling is not symmetric: 2500 becomes 2997, but 3000 becomes 2497.
TEST_F(Timecode, ConvertFrame2Time) {
    struct Case {
        const char* standard;
        std::int16_t conversion;
        std::int32_t frames;
        std::int16_t drop;
        double rate;
        std::int16_t converted;
        std::int16_t rescale;
        std::int16_t thirty;
        const char* text;
        std::int32_t framesAfter;
    } cases[] = {
        {"PAL", 0, 90000, 0, 25, 0, 0, 0, "01:00:00;00", 90000},
        {"PAL", 0, -5, 0, 0, 0, 0, 0, "00:00:00;00", 0},
        {"PAL", 0, 2265, 0, 0, 0, 0, 0, "00:01:30;15", 2265},
        {"NTSC", 0, 1800, 0, 0, 0, 0, 0, "00:01:00:02", 1800},  // real time at 29.97
        {"NTSC", 0, 1501, 0, 0, 0, 0, 0, "00:00:50:02", 1501},  // 2.5 frames go to 2
        {"NTSC", 0, 1800, 0, 30, 0, 0, 0, "00:01:00:00", 1800},
        {"NTSC", 0, 1800, -1, 30, 0, 0, 0, "00:01:00:02", 1802},
        {"NTSC", 0, 1800, -1, 30, 0, 0, -1, "00:01:00:02", 1802},
        {"NTSC", 0, 971028, -1, 30, 0, 0, 0, "09:00:00:00", 972000},
        {"NTSC", 0, 984600, 0, 30, 0, 0, 0, "09:07:00:00", 984600},
        {"PAL", 0, 1800, -1, 25, 0, 0, 0, "00:01:12;00", 1800},
        {"PAL", 1, 1800, 0, 0, -1, 0, 0, "00:01:00:00", 1800},
        {"NTSC", 1, 1500, 0, 0, -1, 0, 0, "00:01:00;00", 1500},
        // PAL/NTSC rescaling with the menus' own factors.
        {"NTSC", 1, 2500, 0, 0, -1, -1, 0, "00:01:39:27", 2997},
        {"PAL", 1, 3000, 0, 0, -1, -1, 0, "00:01:39;22", 2497},
        {"PAL", 1, 90000, 0, 0, -1, -1, 0, "00:49:56;16", 74916},
    };
    for (const auto& c : cases) {
        Use(c.standard, c.conversion);
        // A copy, because the routine writes the adjusted count (clamped, or turned into
        // drop-frame labels) back through this argument.
        std::int32_t frames = c.frames;
        EXPECT_EQ(ConvertFrame2Time(frames, c.drop, c.rate, 0, c.converted, c.rescale, c.thirty),
                  c.text)
            << c.standard << c.conversion << " " << c.frames;
        EXPECT_EQ(frames, c.framesAfter) << c.standard << c.conversion << " " << c.frames;
    }
}

// The fourth argument of -1 applies the GetModCheck rule to the text. 1799 at 30 fps is 59 s and
// 29 frames, which moves to the next minute only for NTSC.
TEST_F(Timecode, ConvertFrame2TimeLabelCheck) {
    Use("NTSC");
    std::int32_t frames = 1799;
    EXPECT_EQ(ConvertFrame2Time(frames, 0, 30, -1, 0, 0, 0), "00:01:00:00");
    Use("PAL");
    EXPECT_EQ(ConvertFrame2Time(frames, 0, 30, -1, 0, 0, 0), "00:00:59;29");
}

// NTSC times at the last frame of a minute not divisible by ten move to the following minute. A
// swap of -1 applies the NTSC rule to a PAL run.
TEST_F(Timecode, GetModCheckKeepsTimesOffSkippedLabels) {
    struct Case {
        const char* standard;
        const char* time;
        std::int16_t swap;
        const char* expected;
    } cases[] = {
        {"PAL", "00:00:59:29", 0, "00:00:59:29"},  // no NTSC output: untouched
        {"NTSC", "00:00:59:29", 0, "00:01:00:00"},
        {"NTSC", "00:01:00:00", 0, "00:01:00:00"},
        {"NTSC", "00:09:59:29", 0, "00:09:59:29"},  // tenth minutes keep their labels
        {"PAL", "00:00:59:29", -1, "00:01:00:00"},
    };
    for (const auto& c : cases) {
        Use(c.standard);
        EXPECT_EQ(GetModCheck(c.time, c.swap), c.expected) << c.standard << " " << c.time;
        // The swap only lasts for the call: the global standard comes back unchanged.
        EXPECT_EQ(VideoStandard, c.standard);
    }
}

TEST_F(Timecode, GetModCheckSwapLeavesAnUnsetStandardUnset) {
    Use("");
    (void)GetModCheck("00:00:59:29", -1);
    // Even a swap leaves an unset standard unset afterwards.
    EXPECT_EQ(VideoStandard, "");
}

// Reads the minutes field whether ':' or ';' separates the fields.
TEST_F(Timecode, SubMin) {
    EXPECT_EQ(SubMin("01:23:45:12"), 23);
    EXPECT_EQ(SubMin("01;07;00;00"), 7);
}

}  // namespace
}  // namespace velundra
