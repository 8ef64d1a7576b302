// Vertical positions of buttons under a standard conversion.
#include <gtest/gtest.h>

#include "core/error_numbers.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "core/vertical_position.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Each test starts with AppSettings holding one fresh entry and DiscFrameRate at zero. Both are
// reset afterwards, so a Conversion or rate set here reaches no other test.
class VerticalPositionTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings.Clear();
        AppSettings.Add();
        DiscFrameRate = 0;
    }
    void TearDown() override {
        AppSettings.Clear();
        DiscFrameRate = 0;
    }
};

TEST_F(VerticalPositionTest, PositionsFollowTheFrameHeightOnlyUnderConversion) {
    struct Case {
        std::int16_t conversion;
        std::int16_t sourceRate;
        std::int16_t position;
        std::int16_t scaled;
    };
    // Only conversion 1 scales. At rate 25 a position is multiplied by 480/576, and at 30 or 0 by
    // 576/480, with halves rounded to even: 3 gives 2.5, so 2; 9 gives 7.5, so 8; 5 gives exactly
    // 6; 27306 gives 32767.2, so 32767.
    const Case cases[] = {
        {0, 25, 575, 575},
        {0, 30, -5, -5},
        {2, 25, 576, 576},
        // A PAL source: 576 lines become 480; halves go to the even pixel.
        {1, 25, 576, 480},
        {1, 25, 480, 400},
        {1, 25, 575, 479},
        {1, 25, 100, 83},
        {1, 25, 3, 2},
        {1, 25, 9, 8},
        {1, 25, 15, 12},
        {1, 25, 21, 18},
        {1, 25, 0, 0},
        {1, 25, -9, -8},
        // An NTSC source, and a disc whose times were never read, go the other way.
        {1, 30, 480, 576},
        {1, 30, 400, 480},
        {1, 30, 479, 575},
        {1, 30, 3, 4},
        {1, 30, 5, 6},
        {1, 0, 480, 576},
        {1, 30, 27306, 32767},
    };
    for (const Case& c : cases) {
        Options().Conversion = c.conversion;
        DiscFrameRate = c.sourceRate;
        EXPECT_EQ(ScaleVerticalPosition(c.position), c.scaled)
            << "Conversion " << c.conversion << ", source rate " << c.sourceRate << ", "
            << c.position;
    }
}

TEST_F(VerticalPositionTest, APositionBeyondSixteenBitsRaisesOverflowToTheCaller) {
    Options().Conversion = 1;
    DiscFrameRate = 30;
    // 27307 × 1.2 is 32768.4 and −27308 × 1.2 is −32769.6, both outside int16, so each must throw
    // a VError numbered kErrOverflow; ADD_FAILURE runs only when nothing was thrown.
    for (const std::int16_t position : {27307, -27308}) {
        try {
            ScaleVerticalPosition(position);
            ADD_FAILURE() << position << " did not overflow";
        } catch (const VError& error) {
            EXPECT_EQ(error.Number(), kErrOverflow);
        }
    }
    // −27307 × 1.2 is −32768.4, which rounds to the lowest int16 and so still fits.
    EXPECT_EQ(ScaleVerticalPosition(-27307), -32768);
    DiscFrameRate = 25;
    EXPECT_EQ(ScaleVerticalPosition(32767), 27306);
}

}  // namespace
}  // namespace velundra
