// The item format of the encoder control lists: the GOP header table, the intra DC lines of
// each layout and the shape of the Basic item.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/ecl_format.h"

namespace velundra {
namespace {

TEST(GopHeaderTest, TableOfPairs) {
    struct Case {
        int m, nm, header;
    };
    // Pairs in either order can share a value: (1,2) and (2,1) both give 14. (0,0) gives 9, as
    // (3,3) and (2,6) do.
    for (const Case& c : {Case{1, 1, 15}, Case{1, 3, 15}, Case{1, 5, 15}, Case{3, 1, 15},
                          Case{3, 5, 15}, Case{1, 2, 14}, Case{2, 1, 14}, Case{1, 4, 12},
                          Case{2, 2, 12}, Case{2, 3, 12}, Case{3, 2, 12}, Case{3, 4, 12},
                          Case{2, 5, 10}, Case{2, 4, 8}, Case{3, 3, 9}, Case{2, 6, 9},
                          Case{0, 0, 9}}) {
        EXPECT_EQ(GetGopHeader(c.m, c.nm), c.header) << c.m << "," << c.nm;
    }
}

// Uses whole-line equality, not a substring search.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(EclItemTest, IntraDcPrecisionLinesOfEachLayout) {
    struct Case {
        EclLayout layout;
        int intra;
        std::vector<std::string> present;
    };
    // Only the presence of the listed lines is checked. For V27 the two intra_dc_precision lines
    // hold 1 or 113: at intra 8 both are 1, at 9 only the 9 line rises to 113, and at 10 both do.
    const Case cases[] = {
        {EclLayout::V25, 10, {"intra_dc_prec=-1"}},
        {EclLayout::V26, 10, {"intra_dc_prec=2"}},
        {EclLayout::Basic, 9, {"intra_dc_prec=1"}},
        {EclLayout::V27, 8, {"intra_dc_precision_9_max=1", "intra_dc_precision_10_max=1"}},
        {EclLayout::V27, 9, {"intra_dc_precision_9_max=113", "intra_dc_precision_10_max=1"}},
        {EclLayout::V27, 10, {"intra_dc_precision_9_max=113", "intra_dc_precision_10_max=113"}},
    };
    for (const Case& c : cases) {
        EclItem item;
        item.layout = c.layout;
        item.intra = c.intra;
        const std::vector<std::string> lines = EclItemLines(item);
        for (const std::string& line : c.present) {
            EXPECT_TRUE(Has(lines, line)) << line;
        }
    }
}

TEST(EclItemTest, BasicItemHasNoFileSectionAndNoPassKeys) {
    EclItem item;
    item.layout = EclLayout::Basic;
    item.cceBasic = true;
    item.fileBase = "C:\\A";
    item.assetFrames = 1;
    const std::vector<std::string> lines = EclItemLines(item);
    // The name line must come straight after crc=1 and is fileBase with .avs added.
    const auto crc = std::find(lines.begin(), lines.end(), "crc=1");
    ASSERT_NE(crc, lines.end());
    EXPECT_EQ(*(crc + 1), "name=C:\\A.avs");
    // None of these keys may appear in a Basic item, while the two checked below do appear, though
    // the test sets no bitrate or rate.
    for (const char* absent : {"[file]", "vid_out=1", "vaf_out=1", "vbr_bias=30",
                               "opv_brate_min=0", "type=0", "stream_no=0"}) {
        EXPECT_FALSE(Has(lines, absent)) << absent;
    }
    EXPECT_TRUE(Has(lines, "cbr_brate=7500"));
    EXPECT_TRUE(Has(lines, "frame_rate_idx2=4"));
}

TEST(EclItemTest, UnknownDisplayModeLeavesAnEmptyLineInPlaceOfPanScan) {
    EclItem item;
    item.layout = EclLayout::V26;
    const std::vector<std::string> lines = EclItemLines(item);
    const auto aspect = std::find(lines.begin(), lines.end(), "aspect_ratio=0");
    // This is a default item of layout V26; checking against begin() makes sure a line before
    // aspect_ratio=0 exists to read.
    ASSERT_NE(aspect, lines.begin());
    EXPECT_EQ(*(aspect - 1), "");
}

}  // namespace
}  // namespace velundra
