// The standard of the disc being built, for every value the options and the source can hold:
// every stage that sizes, times or names the new disc asks this one rule.
#include "core/target_standard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/settings.h"
#include "core/timecode.h"

namespace velundra {
namespace {

class TargetStandardTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppSettings.Clear();
        AppSettings.Add();
    }
    void TearDown() override {
        AppSettings.Clear();
        VideoStandard.clear();
    }
};

TEST_F(TargetStandardTest, OnlyConversionOneTurnsTheSourceStandardOver) {
    struct Case {
        const char* source;
        std::int16_t conversion;
        bool converts;
        bool pal;
    };
    const Case cases[] = {
        {"PAL", 0, false, true},       {"NTSC", 0, false, false},
        {"PAL", 1, true, false},       {"NTSC", 1, true, true},
        // Values only an edited registry holds: the source's standard is built, as the
        // encoder and the audio build it.
        {"PAL", 2, false, true},       {"NTSC", 2, false, false},
        {"PAL", -1, false, true},      {"NTSC", -1, false, false},
        {"PAL", 32767, false, true},   {"NTSC", -32768, false, false},
        // No source read yet: counted as PAL, as the time routines count it.
        {"", 0, false, true},          {"", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.conversion));
        EXPECT_EQ(ConvertsStandard(c.conversion), c.converts);
        EXPECT_EQ(PalTarget(c.source, c.conversion), c.pal);
        // The run's own answers read the same two values.
        VideoStandard = c.source;
        Options().Conversion = c.conversion;
        EXPECT_EQ(ConvertsStandard(), c.converts);
        EXPECT_EQ(TargetIsPal(), c.pal);
    }
}

}  // namespace
}  // namespace velundra
