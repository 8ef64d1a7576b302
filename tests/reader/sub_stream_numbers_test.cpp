/*
 * Checks GetSubStream, which stores subpicture stream numbers into the first title set's Normal,
 * Wide, Letter and Pan fields according to the video attributes. Video builds the attribute list
 * from aspect, pan-scan and letterbox texts; SetUp adds one empty title set so Item(1) exists, and
 * Fields reads the four fields back in that order.
 */
#include "reader/sub_stream_numbers.h"

#include <gtest/gtest.h>

#include "ifo_test_support.h"

namespace velundra {
namespace {

VideoAttributeList Video(const char* aspect, const char* panScan, const char* letterBox) {
    VideoAttributeList v;
    v[kAspect] = aspect;
    v[kPanScan] = panScan;
    v[kLetterBox] = letterBox;
    return v;
}

class SubStreamNumbersTest : public testing::ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        DiscVTS().Add(0, "", "", "");
    }
    static std::array<std::string, 4> Fields() {
        const VTS_Properties& t = DiscVTS().Item(1);
        return {t.Normal, t.Wide, t.Letter, t.Pan};
    }
};

TEST_F(SubStreamNumbersTest, EachAllowedModeKeepsItsHighestStreamNumber) {
    struct Case {
        const char* what;
        VideoAttributeList video;
        std::vector<SubStreamNumbers> calls;
        std::array<std::string, 4> fields;  // Normal, Wide, Letter, Pan
    };
    const auto both = Video("16 : 9", "allowed", "allowed");
    // 4:3 keeps only the first number, in Normal; 16:9 keeps Wide and adds Letter or Pan only when
    // allowed. A field changes only for a higher number: 5 replaces 2 in Letter, but 2 leaves 3 in
    // Pan. "07" is stored as "7" on the first call.
    const std::vector<Case> cases = {
        {"16:9 with letterbox and pan-scan", both, {{"0", "1", "2", "3"}}, {"", "1", "2", "3"}},
        {"only higher numbers replace",
         both,
         {{"0", "1", "2", "3"}, {"0", "1", "5", "2"}},
         {"", "1", "5", "3"}},
        {"4:3",
         Video("4 : 3", "allowed", "allowed"),
         {{"4", "0", "0", "0"}, {"7", "9", "9", "9"}},
         {"7", "", "", ""}},
        {"16:9 with neither",
         Video("16 : 9", "disallowed", "disallowed"),
         {{"1", "2", "3", "4"}, {"5", "6", "7", "8"}},
         {"", "6", "", ""}},
        {"16:9 with pan-scan only",
         Video("16 : 9", "allowed", "disallowed"),
         {{"1", "2", "3", "4"}},
         {"", "2", "", "4"}},
        {"16:9 with letterbox only",
         Video("16 : 9", "disallowed", "allowed"),
         {{"1", "2", "3", "4"}},
         {"", "2", "3", ""}},
        {"leading zeros go on the first call", both, {{"00", "07", "0", "0"}}, {"", "7", "0", "0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VTS_Properties& t = DiscVTS().Item(1);
        // SetUp runs once per test, so each case clears the fields itself.
        t.Normal = t.Wide = t.Letter = t.Pan = "";
        for (const SubStreamNumbers& numbers : c.calls) {
            GetSubStream(numbers, 1, c.video);
        }
        EXPECT_EQ(Fields(), c.fields);
    }
}

TEST_F(SubStreamNumbersTest, ATextThatIsNoNumberIsReported) {
    EXPECT_THROW(GetSubStream({"0", "x", "0", "0"}, 1, Video("16 : 9", "allowed", "allowed")),
                 ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    // The error text names the routine that failed.
    EXPECT_NE(view.errors[0].find("NewCells.GetSubStream"), std::string::npos);
}

}  // namespace
}  // namespace velundra
