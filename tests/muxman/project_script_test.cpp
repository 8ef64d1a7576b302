// The settings section and the first-play chain of a Muxman project, as golden text.
#include <gtest/gtest.h>

#include "muxman/project_script.h"
#include "muxman_test_support.h"
#include "platform/process_runner.h"

namespace velundra::testing {
namespace {

using muxman::GenerateFP;
using muxman::GenerateSettings;

// The default palette's lines, which every project holds after the disc's palettes.
std::vector<std::string> DefaultPalette() {
    // Each string is one line one tab deep inside the Settings section. The lines are kept
    // separate so the tests can append them, in this order, after any disc palette's lines and
    // before the closing brace.
    return {"\tItem=Palette",
            "\t{",
            "\t\tName=DefaultPalette",
            "\t\tColor 0=0, 0, 255",
            "\t\tColor 1=255, 0, 0",
            "\t\tColor 2=0, 0, 0",
            "\t\tColor 3=255, 255, 255",
            "\t\tColor 4=0, 255, 0",
            "\t\tColor 5=255, 0, 255",
            "\t\tColor 6=255, 255, 0",
            "\t\tColor 7=0, 125, 125",
            "\t\tColor 8=125, 125, 125",
            "\t\tColor 9=225, 225, 225",
            "\t\tColor 10=125, 0, 0",
            "\t\tColor 11=0, 125, 0",
            "\t\tColor 12=0, 0, 125",
            "\t\tColor 13=222, 0, 255",
            "\t\tColor 14=222, 125, 0",
            "\t\tColor 15=125, 0, 125",
            "\t}"};
}

class ProjectScriptTest : public MuxmanTest {
protected:
    // A disc palette whose first colours are the conversion's edge cases: black, the top of
    // the studio range (254.916 rounds up), a value above it (clamped), a red of exactly
    // 52.5 (ties go to the even neighbour, 52), a blue of exactly 39.5 (40), and a green
    // and blue beyond the range. The rest are black.
    void AddEdgePalette() {
        // The palette added here is the first disc palette, so the expected output names it
        // Palette1.
        PALETTE_NUMBER_Properties& palette = *PaletteList().Add();
        const int entries[][3] = {{16, 128, 128}, {235, 128, 128}, {255, 128, 128},
                                  {9, 166, 128},  {43, 128, 132},  {81, 90, 240}};
        // Exactly sixteen entries are always added. Indexes 6 to 15 reuse entries[0], which comes
        // out as 0, 0, 0 in the expected text.
        for (int c = 0; c < 16; ++c) {
            const int* e = c < 6 ? entries[c] : entries[0];
            // Only e[0], e[1] and e[2] vary per entry; they go in as the first, fourth and fifth
            // arguments, and the two zeros between them are the same for every entry.
            palette.Palette().Add(static_cast<std::int16_t>(e[0]), 0, 0,
                                  static_cast<std::int16_t>(e[1]), static_cast<std::int16_t>(e[2]));
        }
    }
};

TEST_F(ProjectScriptTest, SettingsNameTheDestinationOfAWholeDiscRunOnlyAndEveryPalette) {
    AddItem({});
    AddEdgePalette();
    // The expected conversions of the six edge entries. The ten black entries that follow are
    // generated by the loop below, so both lists stay sixteen long.
    std::vector<std::string> palette = {"\tItem=Palette",
                                        "\t{",
                                        "\t\tName=Palette1",
                                        "\t\tColor 0=0, 0, 0",
                                        "\t\tColor 1=255, 255, 255",
                                        "\t\tColor 2=255, 255, 255",
                                        "\t\tColor 3=52, 0, 0",
                                        "\t\tColor 4=31, 30, 40",
                                        "\t\tColor 5=15, 63, 255"};
    for (int c = 6; c < 16; ++c) {
        palette.push_back("\t\tColor " + std::to_string(c) + "=0, 0, 0");
    }
    palette.push_back("\t}");

    // The same settings are checked with SingleMXP both on and off. The only difference is the
    // Destination Folder line, which must come straight after the opening brace and before any
    // palette.
    for (const std::int16_t single : {1, 0}) {
        SCOPED_TRACE(single);
        Options().SingleMXP = single;
        std::vector<std::string> expected = {"Section=Settings", "{"};
        if (single == 1) {
            // The folder is built from the fixture's work directory and passed through
            // platform::ToolPath. The expected text therefore matches the path form the tool is
            // given on each platform.
            expected.push_back("\tDestination Folder=" +
                               platform::ToolPath((work / "Batch_1" / "0" / "VIDEO_TS").string()));
        }
        // Disc palettes are written before the default palette, never after it.
        expected.insert(expected.end(), palette.begin(), palette.end());
        for (const std::string& line : DefaultPalette()) {
            expected.push_back(line);
        }
        expected.push_back("}");
        // Written captures what GenerateSettings put into the script file, and Text joins the
        // expected lines, so the two strings compare line for line.
        EXPECT_EQ(Written([](ScriptFile& s) { GenerateSettings(s); }), Text(expected));
    }
}

TEST_F(ProjectScriptTest, WithoutADiscPaletteOnlyTheDefaultIsDeclaredAndTheFirstPlayNamesIt) {
    AddItem({});
    Options().SingleMXP = 0;
    std::vector<std::string> settings = {"Section=Settings", "{"};
    for (const std::string& line : DefaultPalette()) {
        settings.push_back(line);
    }
    settings.push_back("}");
    EXPECT_EQ(Written([](ScriptFile& s) { GenerateSettings(s); }), Text(settings));

    // Builds the whole first-play navigation section. Only the Palette line differs, so the same
    // lambda serves both the case without a disc palette and the case with one.
    const auto firstPlay = [](const std::string& palette) {
        return Text({"Section=Navigation",
                     "{",
                     "\tItem=First PGC",
                     "\t{",
                     "\t\tName=FP",
                     "\t\tMenu ID=No Menu",
                     "\t\tUOP=00000000",
                     "\t\tPG Playback Mode=Sequential Playback",
                     "\t\tRepeat Times=0",
                     "\t\tPGC Still Time=0",
                     "\t\tPalette=" + palette,
                     "\t\tItem=Pre Commands",
                     "\t\t{",
                     "\t\t}",
                     "\t\tItem=Post Commands",
                     "\t\t{",
                     "\t\t}",
                     "\t\tItem=Cell Commands",
                     "\t\t{",
                     "\t\t}",
                     "\t\tItem=Program List",
                     "\t\t{",
                     "\t\t}",
                     "\t}"});
    };
    // With no disc palette, the first-play chain refers to the default palette.
    EXPECT_EQ(Written([](ScriptFile& s) { GenerateFP(s); }), firstPlay("DefaultPalette"));
    // Adding a disc palette afterwards changes the first-play chain's palette from the default to
    // that palette's name.
    AddEdgePalette();
    EXPECT_EQ(Written([](ScriptFile& s) { GenerateFP(s); }), firstPlay("Palette1"));
}

}  // namespace
}  // namespace velundra::testing
