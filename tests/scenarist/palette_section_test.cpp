/*
 * Tests the palette section: how one colour component is clamped into a byte, how studio-range
 * YCrCb becomes full-range RGB, and the script text GeneratePalette writes. In both listing tests
 * the fixed DefaultPalette block comes first, and disc palettes follow as Palette_1, Palette_2 and
 * so on by position. The script checker then reads each written file back.
 */
#include "scenarist/palette_section.h"

#include <gtest/gtest.h>

#include "scenarist/section_writers.h"
#include "script_test_support.h"

namespace velundra::testing {
namespace {

using PaletteSectionTest = ScriptTest;

TEST_F(PaletteSectionTest, CheckMaxMinKeepsAComponentInsideAByte) {
    // Fractions are dropped rather than rounded (12.7 gives 12, 255.9 gives 255), and anything
    // below 0 or above 255 ends at that bound.
    const std::vector<std::pair<double, std::int16_t>> cases = {
        {-0.5, 0}, {-300, 0}, {0, 0}, {12.7, 12}, {255, 255}, {255.9, 255}, {481, 255}};
    for (auto [value, expected] : cases) {
        EXPECT_EQ(CheckMaxMin(value), expected) << value;
    }
}

TEST_F(PaletteSectionTest, StudioRangeYCrCbBecomesFullRangeRgb) {
    struct Case {
        std::int16_t y, cr, cb;
        std::int16_t red, green, blue;
    };
    // Each component is rounded before it is clamped, so 254.9 reaches 255, while R 480.888 is
    // held at 255.
    const std::vector<Case> cases = {
        {16, 128, 128, 0, 0, 0},        {235, 128, 128, 255, 255, 255},  // 254.9
        {81, 240, 90, 254, 0, 0},        // G -0.538 and B -1.024 round to -1, then 0
        {16, 240, 128, 179, 0, 0},       // R 178.752
        {255, 255, 128, 255, 175, 255},  // R 480.888
    };
    for (const Case& c : cases) {
        const Rgb rgb = PaletteRgb(c.y, c.cr, c.cb);
        EXPECT_EQ(rgb.red, c.red) << c.y << " " << c.cr << " " << c.cb;
        EXPECT_EQ(rgb.green, c.green) << c.y << " " << c.cr << " " << c.cb;
        EXPECT_EQ(rgb.blue, c.blue) << c.y << " " << c.cr << " " << c.cb;
    }
}

// The fixed palette, as "Color k=RGB" blocks.
std::string DefaultPaletteText() {
    // Sixteen RGB triples in colour index order; the expected text is built from them, so they
    // must match the writer's table entry for entry.
    const int rgb[16][3] = {{0, 0, 255},     {255, 0, 0},     {0, 0, 0},     {255, 255, 255},
                            {0, 255, 0},     {255, 0, 255},   {255, 255, 0}, {0, 125, 125},
                            {125, 125, 125}, {225, 225, 225}, {125, 0, 0},   {0, 125, 0},
                            {0, 0, 125},     {222, 0, 255},   {222, 125, 0}, {125, 0, 125}};
    // The writer's layout: CRLF line ends, one tab per nesting level.
    std::string text = "\tItem=Color Palette\r\n\t{\r\n\t\tName=DefaultPalette\r\n";
    for (int k = 0; k < 16; ++k) {
        text += "\t\tColor " + std::to_string(k) +
                "=RGB\r\n\t\t{\r\n\t\t\tRed=" + std::to_string(rgb[k][0]) +
                "\r\n\t\t\tGreen=" + std::to_string(rgb[k][1]) +
                "\r\n\t\t\tBlue=" + std::to_string(rgb[k][2]) + "\r\n\t\t}\r\n";
    }
    return text + "\t}\r\n";
}

TEST_F(PaletteSectionTest, WithoutDiscPalettesOnlyTheDefaultPaletteIsListed) {
    {
        // The inner scope closes the ScriptFile before the file is read back.
        ScriptFile script(dir / "p.SCP");
        GeneratePalette(script);
        script.Finish();
    }
    EXPECT_EQ(ReadFile(dir / "p.SCP"), "Object=List\r\n{\r\n" + DefaultPaletteText() + "}\r\n");
    // Only the palette list is written, so the checker does not ask for a whole script.
    const ScriptCheck check = CheckScriptFile(dir / "p.SCP", {.wholeScript = false});
    EXPECT_TRUE(check.Ok()) << check.Report();
}

TEST_F(PaletteSectionTest, DiscPalettesFollowByPositionAnEmptyOneWithItsNameAlone) {
    Palette& first = PaletteList().Add()->Palette();
    first.Add(0, 0, 0, 128, 128);
    first.Add(235, 0, 0, 128, 128);
    // A palette without colours is still listed, with its name alone.
    PaletteList().Add();
    {
        ScriptFile script(dir / "p.SCP");
        GeneratePalette(script);
        script.Finish();
    }
    EXPECT_EQ(
        ReadFile(dir / "p.SCP"),
        "Object=List\r\n{\r\n" + DefaultPaletteText() +
            "\tItem=Color Palette\r\n\t{\r\n\t\tName=Palette_1\r\n"
            "\t\tColor 0=RGB\r\n\t\t{\r\n\t\t\tRed=0\r\n\t\t\tGreen=0\r\n\t\t\tBlue=0\r\n\t\t}\r\n"
            "\t\tColor 1=RGB\r\n\t\t{\r\n\t\t\tRed=255\r\n\t\t\tGreen=255\r\n\t\t\tBlue=255\r\n"
            "\t\t}\r\n\t}\r\n"
            "\tItem=Color Palette\r\n\t{\r\n\t\tName=Palette_2\r\n\t}\r\n}\r\n");
    const ScriptCheck check = CheckScriptFile(dir / "p.SCP", {.wholeScript = false});
    EXPECT_TRUE(check.Ok()) << check.Report();
    // The checker collects palette names in file order, default first.
    EXPECT_EQ(check.names.at("palette"),
              (std::vector<std::string>{"DefaultPalette", "Palette_1", "Palette_2"}));
}

}  // namespace
}  // namespace velundra::testing
