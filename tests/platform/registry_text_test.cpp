/*
 * Tests the text form of a registry tree. RegistryText writes a RegKey tree under a title comment
 * line, ParseRegistryText reads it back, and CreateKey, FindKey and SplitKeyPath build and search
 * the tree by path segments. The round-trip cases push many kinds of bytes through names and
 * values. The other cases check that hand-edited files are read loosely, that malformed text
 * throws RegistryFormatError carrying its 1-based line, and that names compare without case.
 */
#include "platform/registry_text.h"

#include <gtest/gtest.h>

namespace velundra::platform {
namespace {

// Keys that have subkeys but no values (the root and the two keys above settings) get no section.
// AVS gets one because it has neither values nor subkeys. Strings escape backslash and quote, a
// DWORD is written as eight hex digits, and the empty name is written as @.
TEST(RegistryText, WritesOneSectionPerKeyWithValuesOrNoSubKeys) {
    RegKey root;
    RegKey& settings = CreateKey(root, SplitKeyPath("software\\Velundra\\settings"));
    settings.values.push_back({"Save_Settings", RegValue::Dword(2)});
    settings.values.push_back({"CCEPath", RegValue::String("C:\\CCE \"SP\"")});
    settings.values.push_back({"", RegValue::String("default")});
    CreateKey(root, SplitKeyPath("software\\Velundra\\AVS"));
    EXPECT_EQ(RegistryText(root, "title"),
              "; title\n"
              "\n[software\\Velundra\\settings]\n"
              "\"Save_Settings\"=dword:00000002\n"
              "\"CCEPath\"=\"C:\\\\CCE \\\"SP\\\"\"\n"
              "@=\"default\"\n"
              "\n[software\\Velundra\\AVS]\n");
}

TEST(RegistryText, EveryTextSurvivesTheFile) {
    // The NUL entry is built with an explicit length of 10, since a literal alone would end at the
    // NUL. The other entries carry control bytes, line breaks, bytes outside UTF-8 and text that
    // looks like file syntax.
    const std::string texts[] = {
        "",
        "plain",
        "quote \" and backslash \\ and \\\"",
        "line\nbreak\r\nand\ttab",
        std::string("nul\0inside", 10),
        "\x01\x1f\x7f",
        "Caf\xC3\xA9 \xE2\x82\xAC",
        "  spaces kept  ",
        "[not a header]",
        "ends with backslash\\",
        "\xFF\xFE not UTF-8",
    };
    RegKey root;
    RegKey& key = CreateKey(root, SplitKeyPath("k"));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        // Each text is also used as a value name; the index suffix keeps the names distinct, even
        // for the empty text.
        key.values.push_back({texts[i] + "#" + std::to_string(i), RegValue::String(texts[i])});
    }
    // Writing and then parsing must give back the same names and values in the same order.
    RegKey back = ParseRegistryText(RegistryText(root, "t"));
    RegKey* k = FindKey(back, {"k"});
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->values.size(), std::size(texts));
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(k->values[i].name, texts[i] + "#" + std::to_string(i));
        EXPECT_EQ(k->values[i].value, RegValue::String(texts[i])) << i;
    }
}

// Key names holding brackets, leading and trailing spaces and bytes beyond ASCII must survive the
// section header.
TEST(RegistryText, KeyNamesWithBracketsAndBlanksSurvive) {
    RegKey root;
    CreateKey(root, {"[odd]", " spaced ", "Caf\xC3\xA9"})
        .values.push_back({"v", RegValue::Dword(7)});
    RegKey back = ParseRegistryText(RegistryText(root, "t"));
    RegKey* k = FindKey(back, {"[odd]", " spaced ", "Caf\xC3\xA9"});
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->values.at(0).value, RegValue::Dword(7));
}

// Hand-edited files may use CRLF, ; or # comment lines, blank lines, and spaces around a header,
// around = or after a value. A dword may have fewer than eight digits. The repeated section merges
// into the first key: "A" replaces the value of "a" (FF becomes 1) under the name "a". [] names
// the root, so @ sets the root's default.
TEST(RegistryText, ReadsHandEditedFiles) {
    RegKey root = ParseRegistryText(
        "; edited by hand\r\n"
        "# another comment\r\n"
        "\r\n"
        "  [Software\\X]  \r\n"
        "\"a\" = dword:FF\r\n"
        "\"b\"=\"x\"   \r\n"
        "[software\\x]\n"  // the same key again: merged, first spelling kept
        "\"A\"=dword:1\n"
        "[]\n"
        "@=\"root default\"\n");
    ASSERT_EQ(root.subKeys.size(), 1u);
    EXPECT_EQ(root.subKeys[0].name, "Software");
    RegKey* x = FindKey(root, {"SOFTWARE", "X"});
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->values.size(), 2u);
    EXPECT_EQ(x->values[0].name, "a");
    EXPECT_EQ(x->values[0].value, RegValue::Dword(1));
    EXPECT_EQ(x->values[1].value, RegValue::String("x"));
    ASSERT_EQ(root.values.size(), 1u);
    EXPECT_EQ(root.values[0].value, RegValue::String("root default"));
}

TEST(RegistryText, RefusesWhatIsNotItsFormat) {
    struct Case {
        const char* text;
        std::size_t line;
    } cases[] = {
        {"garbage", 1},
        {"\"v\"=dword:1\n", 1},               // a value before any key
        {"[k]\n\"v\"=dword:\n", 2},           // no digits
        {"[k]\n\"v\"=dword:123456789\n", 2},  // more than 32 bits
        {"[k]\n\"v\"=dword:12g4\n", 2},
        {"[k]\n\n\"v\"=\"unterminated\n", 3},
        {"[k]\n\"v\"=\"bad \\q escape\"\n", 2},
        {"[k]\n\"v\"=\"short \\x4\"\n", 2},
        {"[k]\n\"v\"=\"x\" trailing\n", 2},
        {"[k]\n\"v\" dword:1\n", 2},
        {"[k]\n\"v\"=hex:01\n", 2},
        {"[unclosed\n", 1},
        {"\x89PNG\r\n\x1a\n", 1},
    };
    // A parse that returns counts as a failure; only a throw with the expected line passes.
    for (const auto& c : cases) {
        try {
            ParseRegistryText(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const RegistryFormatError& e) {
            EXPECT_EQ(e.Line(), c.line) << c.text;
        }
    }
}

// SameRegName ignores case beyond ASCII too, but never matches a mere prefix. SplitKeyPath drops
// the empty segments that leading, doubled and trailing backslashes make, and an empty path gives
// no segments.
TEST(RegistryText, NamesCompareWithoutCase) {
    EXPECT_TRUE(SameRegName("Save_Settings", "SAVE_settings"));
    EXPECT_TRUE(SameRegName("caf\xC3\xA9", "CAF\xC3\x89"));
    EXPECT_FALSE(SameRegName("Save", "Saved"));
    EXPECT_EQ(SplitKeyPath("\\a\\\\b\\"), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(SplitKeyPath("").empty());
}

}  // namespace
}  // namespace velundra::platform
