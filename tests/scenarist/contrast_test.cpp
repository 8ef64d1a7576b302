/*
 * Checks ConvertContrast, which turns a contrast of 0 to 15 into a whole percent and may raise the
 * contrast it is handed by reference, depending on Options().HighContrast and the flag argument.
 */
#include "scenarist/contrast.h"

#include <gtest/gtest.h>

#include <cmath>

#include "script_test_support.h"

namespace velundra::testing {
namespace {

using ContrastTest = ScriptTest;

TEST_F(ContrastTest, EachContrastIsItsShareOfFifteenInWholePercent) {
    for (std::int16_t c = 0; c <= 15; ++c) {
        std::int16_t contrast = c;
        // Flag -1 leaves the contrast as it is, so for example 7 gives 46.67, which rounds to 47.
        EXPECT_EQ(ConvertContrast(contrast, -1), std::lround(c * 100.0 / 15)) << c;
        EXPECT_EQ(contrast, c);
    }
}

TEST_F(ContrastTest, TheBoostRaisesCapsAndStoresTheContrast) {
    struct Case {
        std::int16_t level;
        std::int16_t flag;
        std::int16_t contrast;
        std::int16_t percent;
        std::int16_t stored;
    };
    // The percent always comes from the stored value. For example, level 1 raises 13 to 14.95 and
    // stores 14, giving round(1400/15) = 93. Level 5 raises 10 to 17.5, which is stored as the cap
    // of 15 and gives 100. Flag 0 caps 20 at 15 even at level 0. A negative contrast gives 0 and
    // is stored unchanged.
    const std::vector<Case> cases = {
        {1, 0, 13, 93, 14},                        // 14.95 rounds down
        {5, 0, 10, 100, 15},                       // 17.5 is capped
        {6, 0, 0, 100, 15},  {0, 0, 20, 100, 15},  // capped whatever the level
        {0, -1, 20, 0, 20},                        // no boost, no cap: outside the table
        {4, -1, 8, 53, 8},   {0, 0, 8, 53, 8},
        {1, 0, 8, 60, 9},                        // 9.2
        {2, 0, 8, 67, 10},   {3, 0, 8, 67, 10},  // 10.8
        {4, 0, 8, 80, 12},   {5, 0, 8, 93, 14},
        {7, 0, 8, 53, 8},  // a level outside 1 to 6 leaves it
        {-1, 0, 8, 53, 8},   {2, 1, -3, 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " flag " + std::to_string(c.flag) +
                     " contrast " + std::to_string(c.contrast));
        Options().HighContrast = c.level;
        std::int16_t contrast = c.contrast;
        EXPECT_EQ(ConvertContrast(contrast, c.flag), c.percent);
        EXPECT_EQ(contrast, c.stored);
    }
}

}  // namespace
}  // namespace velundra::testing
