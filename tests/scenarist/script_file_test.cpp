/*
 * Tests the script writer. It covers the tab prefix for each depth and the exact bytes that line,
 * key, node, empty-list and close calls produce. It also checks that an existing file is
 * truncated, that characters Windows-1252 cannot hold are replaced and logged, and which error
 * numbers come up when the file cannot be created or written.
 */
#include "scenarist/script_file.h"

#include <gtest/gtest.h>

#include "script_test_support.h"

namespace velundra::testing {
namespace {

using ScriptFileTest = ScriptTest;

// Depths below zero are checked alongside zero: both give an empty prefix, so only positive depths
// indent.
TEST_F(ScriptFileTest, MakeTabGivesOneTabPerDepthAndNoneAtZeroOrBelow) {
    const std::vector<std::pair<std::int16_t, std::string>> cases = {
        {-1, ""}, {0, ""}, {1, "\t"}, {3, "\t\t\t"}};
    for (const auto& [depth, tabs] : cases) {
        EXPECT_EQ(MakeTab(depth), tabs) << depth;
    }
}

TEST_F(ScriptFileTest, LinesAreIndentedKeyValuesAndBracesEndedByCrLfWithoutAMark) {
    const auto file = dir / "a.SCP";
    {
        // The block ends the writer's life before ReadFile, so anything it holds open is released
        // before the bytes are compared.
        ScriptFile script(file);
        script.Lines({{0, "Object=List"}, {0, "{"}});
        // Node writes the key line and its opening brace at the same depth, which is why Close(1)
        // later matches it.
        script.Node(1, "Item", "Color Palette");
        script.Key(2, "Name", "DefaultPalette");
        script.Key(2, "Count", 16);
        script.Key(2, "Offset", std::int16_t{-3});
        script.Key(2, "File", "Z:\\a b\\c.m2v");
        script.Key(2, "Empty", "");
        // EmptyList writes Key=List and a brace pair at one depth, three lines in all.
        script.EmptyList(2, "Title Key");
        script.Close(1);
        script.Close(0);
        // 2 from Lines, 2 from Node, 5 keys, 3 from EmptyList and 2 closes make 14.
        EXPECT_EQ(script.LineCount(), 14);
        script.Finish();
    }
    EXPECT_EQ(ReadFile(file),
              "Object=List\r\n{\r\n\tItem=Color Palette\r\n\t{\r\n\t\tName=DefaultPalette\r\n"
              "\t\tCount=16\r\n\t\tOffset=-3\r\n\t\tFile=Z:\\a b\\c.m2v\r\n\t\tEmpty=\r\n"
              "\t\tTitle Key=List\r\n\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n");
}

// Before the writer opens the file, 1000 bytes are put in it, so any leftover past the new three
// bytes would show in the read-back.
TEST_F(ScriptFileTest, AnExistingFileIsEmptiedFirst) {
    const auto file = dir / "a.SCP";
    { std::ofstream(file) << std::string(1000, 'x'); }
    ScriptFile script(file);
    script.Line(0, "{");
    script.Finish();
    EXPECT_EQ(ReadFile(file), "{\r\n");
}

TEST_F(ScriptFileTest, TextWithoutAWindows1252FormIsReplacedAndLoggedOnce) {
    const auto file = dir / "Names.SCP";
    ScriptFile script(file);
    script.Key(1, "Name", "Caf\xC3\xA9");                    // é has a Windows-1252 form
    script.Key(1, "Name", "Menu \xE6\x97\xA5\xE6\x9C\xAC");  // two CJK characters have none
    script.Key(1, "Name", "\xE2\x82\xAC \xCE\xA9");          // € has one, Ω has none
    script.Finish();
    EXPECT_EQ(ReadFile(file), "\tName=Caf\xE9\r\n\tName=Menu ??\r\n\tName=\x80 ?\r\n");
    const std::string log = MainLogText();
    const std::string expected =
        "Characters without a Windows-1252 form written as '?' in Names.SCP, first in line 2: "
        "Name=Menu ?? (U+65E5 U+672C)";
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(log.find("Characters without"), log.rfind("Characters without")) << log;
}

TEST_F(ScriptFileTest, AFileThatCannotBeCreatedIsAnAccessError) {
    try {
        // The parent folder is never created, so the constructor itself fails, with error 75.
        ScriptFile script(dir / "missing" / "a.SCP");
        FAIL() << "no error";
    } catch (const VError& e) {
        EXPECT_EQ(e.Number(), 75);
    }
}

TEST_F(ScriptFileTest, AFailedWriteIsADeviceError) {
    // /dev/full opens but fails writes; the loop writes far more than a buffer holds, so the
    // failure surfaces by Finish at the latest.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    try {
        ScriptFile script("/dev/full");
        for (int i = 0; i < 10000; ++i) {
            script.Key(1, "Name", "a line that fills the buffer");
        }
        script.Finish();
        FAIL() << "no error";
    } catch (const VError& e) {
        // A failed write is 57, kept apart from the 75 of a failed create.
        EXPECT_EQ(e.Number(), 57);
    }
}

}  // namespace
}  // namespace velundra::testing
