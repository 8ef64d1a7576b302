// Text from Windows files and resources: UTF-16 into the program's UTF-8; the ASCII case
// folding and search that names and keywords are compared with.
#include "platform/text.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <optional>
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

// A path another system or an archive named in its own code page is no text: the byte where
// it stops being UTF-8 is found, and every form of a character the standard allows passes.
TEST(FirstByteOutsideUtf8, FindsWhereAPathStopsBeingText) {
    struct Case {
        std::string text;
        std::optional<std::size_t> at;
    };
    const Case cases[] = {
        {"", std::nullopt},
        {"/x/caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xac", std::nullopt},
        {"/x/\xef\xbf\xbd", std::nullopt},      // U+FFFD is a character like any other
        {"/x/\xf4\x8f\xbf\xbf", std::nullopt},  // U+10FFFF, the last one
        {"/x/disc\xe9", 7},                       // "disc" with a Latin-1 e acute
        {"/x/disc\xe9/VIDEO_TS", 7},              // the lead byte of three, followed by "/"
        {"/x/\xe9t\xc3\xa9", 3},
        {"/x/\xc3", 3},                           // cut short at the end
        {"/x/\x80", 3},                           // a continuation byte alone
        {"/x/\xc0\xaf", 3},                      // "/" in a form too long
        {"/x/\xe0\x80\xaf", 3},                 // the same in three bytes
        {"/x/\xed\xa0\x80", 3},                 // a surrogate
        {"/x/\xf4\x90\x80\x80", 3},            // beyond U+10FFFF
        {"/x/\xf8\x88\x80\x80\x80", 3},       // a five-byte form
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::FirstByteOutsideUtf8(c.text), c.at) << c.text;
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

// Names, switches and tool texts: A to Z match a to z, and nothing else folds. UTF-8 letters
// of either case stay apart, as the program compares in ASCII.
struct CaseBlindCase {
    const char* a;
    const char* b;
    bool equal;  // a and b are the same without regard to case
};
const CaseBlindCase kCaseBlindCases[] = {
    {"VIDEO_TS", "video_ts", true},
    {"Video_Ts", "vIDEO_tS", true},
    {"PgcDemux.EXE", "pgcdemux.exe", true},
    {"INIFILE", "inifile", true},
    {"", "", true},
    {"@[`{", "`{@[", false},                  // the bytes beside the letters are no letters
    {"\xC3\x84rger", "\xC3\xA4rger", false},  // Ä and ä: no ASCII letters
    {"\xC4\xB0NIFILE", "inifile", false},     // a Turkish dotted capital I is no I
    {"\xFD", "I", false},                     // nor is the Windows-1254 dotless i
};

void ExpectCaseBlindComparisons() {
    for (const CaseBlindCase& c : kCaseBlindCases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(platform::EqualsIgnoreCase(c.a, c.b), c.equal);
        EXPECT_EQ(platform::EqualsIgnoreCase(c.b, c.a), c.equal);
        // As the head, the tail and a part of a longer text (of no other letters).
        const std::string before = std::string("1/") + c.a;
        const std::string after = std::string(c.a) + "/2";
        EXPECT_EQ(platform::EndsWithIgnoreCase(before, c.b), c.equal);
        EXPECT_EQ(platform::StartsWithIgnoreCase(after, c.b), c.equal);
        EXPECT_EQ(platform::ContainsIgnoreCase("1/" + after, c.b), c.equal);
        EXPECT_EQ(platform::LowerAscii(c.a) == platform::LowerAscii(c.b), c.equal);
        EXPECT_EQ(platform::UpperAscii(c.a) == platform::UpperAscii(c.b), c.equal);
    }
    EXPECT_FALSE(platform::EqualsIgnoreCase("VIDEO_TS", "video_t"));
    EXPECT_FALSE(platform::EqualsIgnoreCase("VIDEO_TS", "video_ts "));
    EXPECT_EQ(platform::UpperAscii("/mini/Driv=d:\xC3\xA4"), "/MINI/DRIV=D:\xC3\xA4");
    EXPECT_TRUE(platform::ContainsIgnoreCase("", ""));
    EXPECT_TRUE(platform::ContainsIgnoreCase("abc", ""));
    EXPECT_FALSE(platform::ContainsIgnoreCase("", "a"));
    EXPECT_FALSE(platform::ContainsIgnoreCase("Rejig", "rejigs"));
    EXPECT_TRUE(platform::ContainsIgnoreCase("a kernelbob(ORDER=1)", "Kernelbob(order=1"));
    EXPECT_FALSE(platform::EndsWithIgnoreCase("exe", ".exe"));
    EXPECT_FALSE(platform::StartsWithIgnoreCase("d2", "d2v"));
}

TEST(CaseBlindComparison, OnlyTheAsciiLettersFold) {
    ExpectCaseBlindComparisons();
}

// The program runs in the user's locale (Qt sets it at start). In a Turkish one std::tolower
// leaves "I" as it is, so a comparison that asked it would find "VIDEO_TS" and "video_ts"
// apart; these compare as they do in any other locale.
class TurkishLocale {
public:
    TurkishLocale() : saved_(std::setlocale(LC_CTYPE, nullptr)) {
        if (const char* path = std::getenv("LOCPATH")) {
            savedPath_ = path;
        }
        ::setenv("LOCPATH", VELUNDRA_TEST_LOCALES, 1);
        active_ = std::setlocale(LC_CTYPE, "tr_TR.UTF-8") != nullptr;
    }
    ~TurkishLocale() {
        std::setlocale(LC_CTYPE, saved_.c_str());
        if (savedPath_) {
            ::setenv("LOCPATH", savedPath_->c_str(), 1);
        } else {
            ::unsetenv("LOCPATH");
        }
    }
    TurkishLocale(const TurkishLocale&) = delete;
    TurkishLocale& operator=(const TurkishLocale&) = delete;
    bool Active() const { return active_; }

private:
    std::string saved_;
    std::optional<std::string> savedPath_;
    bool active_{false};
};

TEST(CaseBlindComparison, ATurkishLocaleChangesNothing) {
    const TurkishLocale turkish;
    ASSERT_TRUE(turkish.Active()) << "no tr_TR.UTF-8 in " << VELUNDRA_TEST_LOCALES;
    // The locale is in force: a comparison through std::tolower would fail here.
    ASSERT_NE(std::tolower('I'), 'i');
    ExpectCaseBlindComparisons();
}

}  // namespace
}  // namespace velundra::testing
