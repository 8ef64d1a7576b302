// The scripts of the test discs, as the model builder leaves a whole job for them: each
// passes the checker, its fixed sections equal their golden texts, and its palettes are the
// discs' palettes converted by a formula of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "oracle/key_values.h"
#include "platform/process_runner.h"
#include "reader/ifo_reader.h"
#include "scenarist/section_writers.h"
#include "script_test_support.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

// Whole thousandths to the nearest whole number, halves to even, kept in a byte.
int Component(long thousandths) {
    // The quotient is rounded toward minus infinity, so the remainder r always lies in 0..999. For
    // -1500, q = -((1500 + 999) / 1000) = -2 and r = -1500 + 2000 = 500.
    long q = thousandths >= 0 ? thousandths / 1000 : -((-thousandths + 999) / 1000);
    const long r = thousandths - q * 1000;
    // Halves go to the even neighbour: 2500 stays 2, but 3500 becomes 4 because q = 3 is odd.
    if (r > 500 || (r == 500 && q % 2 != 0)) {
        ++q;
    }
    // Out-of-range results are clamped to the byte range, so the -2 from -1500 becomes 0.
    return static_cast<int>(std::clamp<long>(q, 0, 255));
}

// BT.601 with three-decimal coefficients, in exact integer thousandths.
std::array<int, 3> ExpectedRgb(int y, int cr, int cb) {
    // yy is 1.164 × (y − 16) in thousandths. Y = 235 with Cr = Cb = 128 gives 254916 in each
    // channel, which rounds to 255; Y = 16 gives 0 in each channel.
    const long yy = (y - 16) * 1164L;
    return {Component((cr - 128) * 1596L + yy),
            Component(yy - (cr - 128) * 813L - (cb - 128) * 391L),
            Component((cb - 128) * 2018L + yy)};
}

// Reads the colours in the order "Color 0", "Color 1" and so on, stopping at the first missing
// index. A palette with no "Color 0" yields an empty list, and a non-numeric channel makes
// std::stoi throw.
std::vector<std::array<int, 3>> ScriptColours(const ScriptNode& palette) {
    std::vector<std::array<int, 3>> colours;
    // The loop has no condition; it ends only through the return when a colour is missing.
    for (int k = 0;; ++k) {
        const ScriptNode* colour = palette.Child("Color " + std::to_string(k));
        if (colour == nullptr) {
            return colours;
        }
        colours.push_back({std::stoi(colour->Get("Red")), std::stoi(colour->Get("Green")),
                           std::stoi(colour->Get("Blue"))});
    }
}

// Each disc is built through ModelBuilder, so the scripts see every stage's fields, not just what
// the reader sets.
class DiscScriptsTest : public ScriptTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The disc as a job leaves it for the scripts: every stage's fields set, with their files.
    void ReadDisc() { ModelBuilder(GetParam(), work).Everything(); }

    // Golden texts are compared byte for byte, line endings included.
    std::string Golden(const std::string& name) const { return ReadFile(GoldenFile(name)); }
};

// Both versions are written from the same model, and each pass writes the script again.
TEST_P(DiscScriptsTest, TheScriptPassesAndItsFixedSectionsEqualTheirGoldenTexts) {
    ReadDisc();
    // Every disc other than "pal" is expected to be NTSC, for both the target and the video
    // standard.
    const std::string standard = GetParam() == "pal" ? "PAL" : "NTSC";
    for (const char* version : {"3.0", "2.7"}) {
        SCOPED_TRACE(version);
        Options().ScenaristVersion = version;
        ASSERT_EQ(CreateSCP(), 0);
        EXPECT_EQ(TargetStandard, standard);
        EXPECT_EQ(VideoStandard, standard);
        ASSERT_TRUE(ScriptIsValid(Script(1)));
        const ScriptCheck check = CheckScriptFile(Script(1));

        // The golden text holds the placeholder "@BATCH@" (7 characters), and every occurrence is
        // replaced by the tool path of work/Batch_1.
        std::string projectInfo = Golden("project_info_3_items.txt");
        const std::string batch = platform::ToolPath((work / "Batch_1").string());
        for (std::size_t at; (at = projectInfo.find("@BATCH@")) != std::string::npos;) {
            projectInfo.replace(at, 7, batch);
        }
        EXPECT_EQ(check.SectionBytes("Project Info"), projectInfo);
        EXPECT_EQ(check.SectionBytes("Default Setting"),
                  Golden(GetParam() + "_default_setting.txt"));
        // Only the data format line is checked in the Version section: 5 for version 3.0 and 4 for
        // 2.7.
        EXPECT_NE(check.SectionBytes("Version").find(std::string("\tData Format Version=") +
                                                     (std::string(version) == "3.0" ? "5" : "4") +
                                                     "\r\n"),
                  std::string::npos);
    }
}

TEST_P(DiscScriptsTest, ThePaletteSectionHoldsTheDiscsPalettesInRgb) {
    ReadDisc();
    Options().ScenaristVersion = "3.0";
    ASSERT_EQ(CreateSCP(), 0);
    const ScriptCheck check = CheckScriptFile(Script(1));
    ASSERT_TRUE(check.Ok()) << check.Report();
    const std::vector<const ScriptNode*> palettes =
        check.Section("List")->Children("Item", "Color Palette");
    // Entry 0 is the default palette, so palettes[p] is the reader's palette p and is expected to
    // be named "Palette_p".
    ASSERT_EQ(static_cast<std::int64_t>(palettes.size()), PaletteList().Count() + 1);
    EXPECT_EQ(palettes[0]->Get("Name"), "DefaultPalette");
    ASSERT_GE(PaletteList().Count(), 1);

    // Every distinct palette the reader kept, in its order.
    for (std::int64_t p = 1; p <= PaletteList().Count(); ++p) {
        SCOPED_TRACE(p);
        const ScriptNode& palette = *palettes[static_cast<std::size_t>(p)];
        EXPECT_EQ(palette.Get("Name"), "Palette_" + std::to_string(p));
        std::vector<std::array<int, 3>> expected;
        // The expected colours are the reader's Y, Cr, Cb values passed through the test's own
        // formula rather than the program's.
        for (const Palette_Properties& c : PaletteList().Item(p).Palette()) {
            expected.push_back(ExpectedRgb(c.Y, c.Cr, c.Cb));
        }
        EXPECT_EQ(ScriptColours(palette), expected);
    }

    // Every palette the disc was made with, from its manifest, under the name of its menu.
    const KeyValues manifest = TestDisc(GetParam()).Manifest();
    // The groups are the domain, the title set number, the language unit and the chain of a menu
    // chain whose source asked for a palette.
    const std::regex key(R"((vmg|vts\[(\d+)\])\.menu\.lu\[(\d+)\]\.pgc\[(\d+)\]\.palette_asked)");
    int asked = 0;
    for (const std::string& k : manifest.KeysStartingWith("")) {
        std::smatch m;
        if (!std::regex_match(k, m, key)) {
            continue;
        }
        ++asked;
        SCOPED_TRACE(k);
        // The video manager is DiscVTS position 1, and vts[n] is position n + 1.
        const long position = m[1] == "vmg" ? 1 : std::stol(m[2]) + 1;
        const PGC_Number_Properties& pgc = DiscVTS()
                                               .Item(position)
                                               .Language()
                                               .Item(std::stol(m[3]))
                                               .PGC_Number()
                                               .Item(std::stol(m[4]));
        ASSERT_GE(pgc.Palette_Number, 1);
        std::vector<std::array<int, 3>> expected;
        std::istringstream colours(manifest.Get(k));
        // Each word is a hex number packed with Y in bits 16–23, Cr in bits 8–15 and Cb in bits
        // 0–7. For example, 108080 gives Y = 16 and Cr = Cb = 128, which is black.
        for (std::string hex; colours >> hex;) {
            const unsigned long v = std::stoul(hex, nullptr, 16);
            expected.push_back(ExpectedRgb(static_cast<int>(v >> 16),
                                           static_cast<int>((v >> 8) & 0xFF),
                                           static_cast<int>(v & 0xFF)));
        }
        // A palette must hold exactly 16 colours.
        ASSERT_EQ(expected.size(), 16u);
        const ScriptNode& palette = *palettes[static_cast<std::size_t>(pgc.Palette_Number)];
        EXPECT_EQ(palette.Get("Name"), "Palette_" + std::to_string(pgc.Palette_Number));
        EXPECT_EQ(ScriptColours(palette), expected);
    }
    EXPECT_GE(asked, 1);
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, DiscScriptsTest, ::testing::Values("ntsc", "pal"));

class DefaultSettingTest : public ScriptTest {};

// The last two cases show that an empty aspect or one outside the four known values writes an
// empty ratio, even with pan-scan.
TEST_F(DefaultSettingTest, TheStillAspectIsThatOfTheTitleSetWorkedOnLast) {
    struct Case {
        std::string aspect;
        bool panScan;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"4 : 3", false, "4 : 3"},
        {"4 : 3", true, "4 : 3 (Pan-scan)"},
        {"16 : 9", false, "16 : 9"},
        {"16 : 9", true, "16 : 9 (Pan-scan)"},
        {"", true, ""},
        {"2.21 : 1", false, ""},
    };
    // This first title set is position 1, so the cases occupy positions 2 onward, which is why the
    // index below is i + 2.
    AddTitleSet({}, "16 : 9", true);  // the video manager, not the one worked on
    for (const Case& c : cases) {
        AddTitleSet({}, c.aspect, c.panScan);
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].aspect + (cases[i].panScan ? " pan-scan" : ""));
        CurrentTitleSetIndex = static_cast<std::int16_t>(i + 2);
        // Even cases use NTSC and odd cases use PAL, so both standards' resolution, drop type and
        // still size lines are checked.
        TargetStandard = i % 2 == 0 ? "NTSC" : "PAL";
        const auto file = dir / ("d" + std::to_string(i) + ".SCP");
        {
            ScriptFile script(file);
            GenerateObjectDefault(script);
            script.Finish();
        }
        const std::string text = ReadFile(file);
        // Only the Default Setting section is written, so the check does not treat the text as a
        // whole script.
        const ScriptCheck check = CheckScript(text, {.wholeScript = false});
        EXPECT_TRUE(check.Ok()) << check.Report();
        EXPECT_NE(text.find("\t\t\tStill Aspect Ratio=" + cases[i].expected + "\r\n"),
                  std::string::npos);
        const bool ntsc = TargetStandard == "NTSC";
        for (const std::string line :
             {ntsc ? "\t\tResolution=NTSC\r\n" : "\t\tResolution=PAL\r\n",
              ntsc ? "\t\tDrop Type=Drop frame\r\n" : "\t\tDrop Type=Non Drop\r\n",
              ntsc ? "\t\t\tStill Size=720 X 480\r\n" : "\t\t\tStill Size=720 X 576\r\n"}) {
            EXPECT_NE(text.find(line), std::string::npos) << line;
        }
    }
}

// With a single title set, position 2 lies past the disc. The generator must throw ProgramEnded
// and record at least one error in view.errors.
TEST_F(DefaultSettingTest, ATitleSetPositionOutsideTheDiscIsReported) {
    AddTitleSet({});
    CurrentTitleSetIndex = 2;
    ScriptFile script(dir / "d.SCP");
    EXPECT_THROW(GenerateObjectDefault(script), ProgramEnded);
    ASSERT_FALSE(view.errors.empty());
}

}  // namespace
}  // namespace velundra::testing
