// Text from Windows files and resources: UTF-16 into the program's UTF-8; the ASCII case
// folding and search that names and keywords are compared with.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace velundra::testing {
namespace {

TEST(FromUtf16, EveryCodePointBecomesValidUtf8) {
    struct Case {
        std::u16string in;
        std::string out;
    };
    const Case cases[] = {
        {u"", ""},
        {u"ProductVersion 2.6.0.1", "ProductVersion 2.6.0.1"},
        {u"caf\u00e9 \u20ac", "caf\xc3\xa9 \xe2\x82\xac"},
        {u"\U0001F3AC", "\xf0\x9f\x8e\xac"},                       // a surrogate pair
        {std::u16string{u'a', char16_t(0xD800), u'b'}, "a\xef\xbf\xbd" "b"},  // lone high
        {std::u16string{char16_t(0xDC00)}, "\xef\xbf\xbd"},         // lone low
        {std::u16string{char16_t(0xD83C)}, "\xef\xbf\xbd"},         // high at the end
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FromUtf16(c.in), c.out);
    }
}

// What the Windows programs are handed is Windows-1252: a path with a character outside it
// would name another file there, so the job names that character before it starts.
TEST(FirstCharacterOutsideAnsi, NamesTheFirstCharacterWindows1252CannotHold) {
    struct Case {
        std::string text;
        std::string first;
    };
    const Case cases[] = {
        {"/home/user/Rebuilt disc", ""},
        {"/x/caf\xc3\xa9 \xe2\x82\xac 50%", ""},                   // é and the euro sign are there
        {"/x/\xe6\x97\xa5\xe6\x9c\xac/out", "\xe6\x97\xa5"},           // CJK: the first of two
        {"/x/film \xf0\x9f\x8e\xac", "\xf0\x9f\x8e\xac"},               // an emoji
        {"/x/\xc5\x81\xc3\xb3" "d\xc5\xba", "\xc5\x81"},            // Polish letters outside it
        {"/x/\xc3(", "\xc3"},                                        // a broken sequence
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FirstCharacterOutsideAnsi(c.text), c.first) << c.text;
    }
}

// Only A to Z change: UTF-8 bytes of other letters must pass whole, or a name would be
// broken rather than folded.
TEST(LowerAscii, FoldsTheAsciiLettersAndLeavesEveryOtherByte) {
    struct Case {
        const char* in;
        const char* out;
        const char* part;  // what the folded text must contain
    };
    const Case cases[] = {
        {"C:\\Program Files\\EclPro.EXE", "c:\\program files\\eclpro.exe", "eclpro"},
        {"HCbatch_015A.exe", "hcbatch_015a.exe", "hcbatch"},
        {"\xC3\x84rger \xC3\x96L", "\xC3\x84rger \xC3\x96l", "rger"},
        {"@[`{ AZaz", "@[`{ azaz", "azaz"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        const std::string folded = platform::LowerAscii(c.in);
        EXPECT_EQ(folded, c.out);
        EXPECT_TRUE(platform::Contains(folded, c.part));
    }
    EXPECT_FALSE(platform::Contains("rejig", "Rejig")) << "the search itself keeps case";
    EXPECT_FALSE(platform::Contains("", "a"));
}

}  // namespace
}  // namespace velundra::testing
