// Text from Windows files and resources: UTF-16 into the program's UTF-8.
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

}  // namespace
}  // namespace velundra::testing
