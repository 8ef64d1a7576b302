// The size of a multiplexed VOB: payload sectors and one navigation sector per group of
// pictures, in the preview's 32-bit arithmetic and in the 64 bits the authoring road uses.
#include <gtest/gtest.h>

#include "muxman/vob_size_estimate.h"
#include "muxman_test_support.h"

namespace velundra::testing {
namespace {

using muxman::EstimateVOBSize;
using muxman::EstimateVOBSize64;

TEST_F(MuxmanTest, TheEstimateCountsPayloadSectorsAndOneSectorPerGroupOfPictures) {
    struct Row {
        const char* what;
        std::int64_t payload;
        const char* duration;
        std::int32_t frames;
        std::int16_t m, N;
        std::int64_t bytes;
    } rows[] = {
        {"worked example", 2012000, "00:00:00:00", 375, 3, 15, (1000 + 8) * 2048},
        {"frames from the duration", 0, "00:00:10:00", 0, 3, 4, 21 * 2048},  // 250 / 12 = 20.8
        {"the frame count wins", 0, "01:00:00:00", 120, 3, 4, 10 * 2048},
        {"nothing", 0, "00:00:00:00", 0, 3, 15, 0},
        {"half a sector goes to the even count", 1006, "00:00:00:00", 0, 3, 15, 0},
        {"a sector and a half", 3018, "00:00:00:00", 0, 3, 15, 2 * 2048},
        {"half a group", 0, "00:00:00:00", 18, 3, 12, 0},  // 0.5 groups
        {"no group length", 4024, "00:00:00:00", 375, 0, 15, 2 * 2048},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Options().m = row.m;
        Options().N = row.N;
        const Currency payload = Currency::FromInteger(row.payload);
        EXPECT_EQ(EstimateVOBSize(payload, row.duration, row.frames),
                  Currency::FromInteger(row.bytes));
        EXPECT_EQ(EstimateVOBSize64(payload, row.duration, row.frames),
                  Currency::FromInteger(row.bytes));
    }
}

TEST_F(MuxmanTest, ALargeVobOverflowsThePreviewsArithmeticButNotTheAuthoringRoads) {
    Options().m = 3;
    Options().N = 12;
    // 3 GB of payload: 1,491,053 sectors, more than 2^31 bytes.
    const Currency payload = Currency::FromInteger(3'000'000'000LL);
    EXPECT_EQ(EstimateVOBSize(payload, "00:00:00:00", 36), Currency{});
    EXPECT_EQ(EstimateVOBSize64(payload, "00:00:00:00", 36),
              Currency::FromInteger((1491054LL + 1) * 2048));
    // An NTSC target counts the duration at 30 frames a second.
    VideoStandard = "NTSC";
    EXPECT_EQ(EstimateVOBSize64(Currency{}, "00:00:12:00", 0), Currency::FromInteger(10 * 2048));
}

}  // namespace
}  // namespace velundra::testing
