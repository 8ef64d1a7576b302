// The preview's size totals: the bitrate arithmetic, the texts of the size boxes and the end
// frame of a sub-picture display.
#include "ui/preview/preview_totals.h"

#include <gtest/gtest.h>

#include "pipeline/pipeline_fixture.h"

namespace velundra::ui {
namespace {

class PreviewTotalsTest : public testing::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        Options().m = 3;
        Options().N = 12;
    }
};

TEST_F(PreviewTotalsTest, EncodedBytesFollowTheBitrateAndTheStandard) {
    // 60 seconds at 4000 kbit/s: 4000 × 1000 × 60 / 8 = 30,000,000 bytes.
    EXPECT_EQ(BitrateToBytes(60, 4000), Currency::FromInteger(30'000'000));
    Options().CCE_Average_Bitrate = 8000;
    struct Case {
        const char* standard;
        const char* bitrate;
        std::int64_t bytes;
    };
    // At 6000 kbit/s a second is 750,000 bytes. NTSC gives 22,500,000, which is 30 s, so the 10
    // film seconds are added to the 20 encode seconds, while PAL gives 15,000,000, the 20 alone.
    // An empty bitrate falls back to the average option of 8000, which is 1,000,000 bytes a
    // second: 30,000,000 and 20,000,000.
    for (const Case& c : {Case{"NTSC", "6000", 22'500'000}, Case{"PAL", "6000", 15'000'000},
                          Case{"NTSC", "", 30'000'000}, Case{"PAL", "", 20'000'000}}) {
        SCOPED_TRACE(std::string(c.standard) + " at '" + c.bitrate + "'");
        VideoStandard = c.standard;
        PreviewTotals totals;
        totals.EncodeSeconds = 20;
        totals.FilmEncodeSeconds = 10;
        totals.EncodedVideoBytes = Currency::FromInteger(99);  // recomputed, not added to
        CalculateTotals(totals, c.bitrate);
        EXPECT_EQ(totals.EncodedVideoBytes, Currency::FromInteger(c.bytes));
    }
    PreviewTotals totals;
    // A bitrate text that is not a whole number throws rather than being read in part.
    EXPECT_THROW(CalculateTotals(totals, "60x0"), std::invalid_argument);
}

TEST_F(PreviewTotalsTest, TheBitrateListSelectsItsOwnEntryOrTheFirst) {
    // Rates 500 to 9349 map to the rate minus 500 (600 to 100, 9349 to 8849); anything outside
    // that range, 0 included, selects the first entry.
    for (auto [rate, index] : {std::pair{600, 100}, std::pair{9349, 8849}, std::pair{500, 0},
                               std::pair{9350, 0}, std::pair{499, 0}, std::pair{0, 0}}) {
        EXPECT_EQ(BitrateListIndex(rate), index) << rate;
    }
}

TEST_F(PreviewTotalsTest, UnitTextsRoundHalvesToEven) {
    struct Case {
        std::int64_t bytes;
        const char* mb;
        const char* gb;
    };
    // Megabytes and gigabytes are binary: 52,428,800 is exactly 50 × 1,048,576, and 50 / 1024 =
    // 0.0488 shows as 0.049 GB.
    for (const Case& c : {Case{52'428'800, "50 MB", "0.049 GB"},
                          Case{1'073'741'824, "1024 MB", "1 GB"},
                          Case{5'253'365, "5.01 MB", "0.005 GB"},
                          Case{0, "0 MB", "0 GB"}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(MegabyteText(Currency::FromInteger(c.bytes)), c.mb);
        EXPECT_EQ(GigabyteText(Currency::FromInteger(c.bytes)), c.gb);
    }
    // Raw values carry four decimal places, so 1,234,500 shows as 123.45 and -50,000 as -5, with
    // trailing zeros dropped.
    EXPECT_EQ(NumberText(Currency::FromRaw(123'4500)), "123.45");
    EXPECT_EQ(NumberText(Currency::FromRaw(-5'0000)), "-5");
}

TEST_F(PreviewTotalsTest, BoxesShowTheEstimatesWithAndWithoutReEncoding) {
    VideoStandard = "PAL";
    velundra::Run().RemainingFiles = Currency::FromInteger(1'073'741'824);
    PreviewTotals totals;
    totals.AudioBytes = Currency::FromInteger(2012 * 50);
    totals.OriginalBytes = Currency::FromInteger(2012 * 150);  // audio included
    totals.FixedVideoBytes = Currency::FromInteger(2012 * 100);
    totals.TotalSubPictures = 1;  // two sectors: 4096 bytes
    totals.TotalFrames = 0;       // the frame count then comes from the zero duration
    // The audio and video boxes show plain byte counts, while the totals come out as whole
    // 2048-byte sectors.
    const TotalsTexts texts = ShowTotals(totals);
    EXPECT_EQ(texts.AudioText, "100600");
    EXPECT_EQ(texts.VideoText, "201200");
    // (100 + 50) * 2012 + 4096 fill 152 sectors (rounded from 152.04).
    EXPECT_EQ(texts.TotalText, std::to_string(152 * 2048));
    // The disc total adds the remaining files to the sector-rounded total; 1,074,053,120 bytes
    // over 2^30 is about 1.0003, shown as 1 GB.
    EXPECT_EQ(texts.TotalDVD, std::to_string(152 * 2048 + 1'073'741'824));
    // The audio is counted once in the no-re-encoding estimate too.
    EXPECT_EQ(texts.Original, std::to_string(152 * 2048));
    EXPECT_EQ(texts.TotalOriginalDVDMB, "1 GB");

    totals.TotalFrames = 72;  // two groups of 36 frames: one navigation sector each
    EXPECT_EQ(ShowTotals(totals).TotalText, std::to_string(154 * 2048));
}

TEST_F(PreviewTotalsTest, SubPictureEndFrameAtThePreviewRate) {
    struct Case {
        std::int16_t conversion;
        const char* standard;
        const char* duration;
        std::int32_t end;
    };
    // The start at 10 s is frame 250 at 25 fps or frame 300 at 30 fps, and PAL and NTSC swap rates
    // under conversion. A duration adds its frames plus one (PAL 2 s 5 frames: 250 + 55 + 1 = 306;
    // NTSC 1 s: 300 + 30 + 1 = 331), and a zero duration adds half a second, 12 or 15 frames.
    for (const Case& c : {Case{0, "PAL", "00:00:02:05", 306}, Case{0, "PAL", "00:00:00:00", 262},
                          Case{1, "NTSC", "00:00:00:00", 262}, Case{0, "NTSC", "00:00:00:00", 315},
                          Case{0, "NTSC", "00:00:01:00", 331}, Case{1, "PAL", "00:00:00:00", 315}}) {
        SCOPED_TRACE(std::string(c.standard) + " " + c.duration);
        Options().Conversion = c.conversion;
        VideoStandard = c.standard;
        EXPECT_EQ(SubPictureEndFrame("00:00:10:00", c.duration), c.end);
    }
}

}  // namespace
}  // namespace velundra::ui
