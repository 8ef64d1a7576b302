// The sub-picture index and script as their readers take them, line by line, and the script
// written back after a rewrite.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "job/working_folders.h"
#include "subpicture/sst_script.h"
#include "subpicture/sst_writer.h"
#include "subpicture/subpicture_text.h"
#include "subpicture/vobsub_index.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using O16 = std::optional<std::int16_t>;

void WriteFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Each case names the fields that its kind fills. A line must start with its keyword exactly, with
// no leading blank and in lower case, or it is Other. "size:720x576" is still a Size line but
// yields no numbers, because the values are read from after the keyword and its blank. A stream
// line gives its index plus one ("index: 3" gives item 4), and only a "--" id is taken. A
// one-number Vob/Cell line leaves the cell empty.
TEST(SubpictureIndexLines, EachKindGivesWhatItHolds) {
    const O16 none;
    const struct {
        const char* line;
        IndexLineKind kind;
        O16 first, second;  // width/height, x/y, stream item, VOB/cell
        // The PTS is read as 32-bit hex. "ffffffff" wraps to -1, while a non-hex digit, a ninth
        // digit or no PTS at all leaves it empty on a line that is still a Timestamp.
        std::optional<std::int32_t> pts;
    } cases[] = {
        {"size: 720x576", IndexLineKind::Size, 720, 576, {}},
        {"size: 352x240", IndexLineKind::Size, 352, 240, {}},
        {"size:720x576", IndexLineKind::Size, none, none, {}},
        {"org: 10, 20", IndexLineKind::Origin, 10, 20, {}},
        {"org:10, 20", IndexLineKind::Origin, none, none, {}},
        {" org: 10, 20", IndexLineKind::Other, none, none, {}},
        {"Org: 10, 20", IndexLineKind::Other, none, none, {}},
        {"id: --, index: 0", IndexLineKind::Stream, 1, none, {}},
        {"id: --, index: 3", IndexLineKind::Stream, 4, none, {}},
        {"id: en, index: 3", IndexLineKind::Other, none, none, {}},
        {"# Vob/Cell ID: 1, 1 (PTS: 0)", IndexLineKind::VobCell, 1, 1, {}},
        {"# Vob/Cell ID:  2 ,  5  (PTS: 1200)", IndexLineKind::VobCell, 2, 5, {}},
        {"# Vob/Cell ID: 2 (PTS: 0)", IndexLineKind::VobCell, 2, none, {}},
        {"timestamp: 00:00:01:000, PTS:0002bf20, filepos: 000000000", IndexLineKind::Timestamp,
         none, none, 0x2BF20},
        {"timestamp: 00:00:01:000, PTS: 0002BF20 , filepos: 0", IndexLineKind::Timestamp, none,
         none, 0x2BF20},
        {"timestamp: 00:00:01:000, PTS:ffffffff, filepos: 0", IndexLineKind::Timestamp, none, none,
         -1},
        {"timestamp: 00:00:01:000, PTS:zz02bf20, filepos: 0", IndexLineKind::Timestamp, none, none,
         std::nullopt},
        {"timestamp: 00:00:01:000, PTS:123456789, filepos: 0", IndexLineKind::Timestamp, none, none,
         std::nullopt},
        {"timestamp: 00:00:01:000, filepos: 000000000", IndexLineKind::Timestamp, none, none,
         std::nullopt},
        {"# VobSub index file, v7 (do not modify this line!)",
         IndexLineKind::Other,
         none,
         none,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const IndexLine line = ReadIndexLine(c.line);
        // The kind is asserted first because only the fields of the matched kind carry anything;
        // the switch compares just those fields.
        ASSERT_EQ(line.kind, c.kind);
        switch (c.kind) {
            case IndexLineKind::Size:
                EXPECT_EQ(line.width, c.first);
                EXPECT_EQ(line.height, c.second);
                break;
            case IndexLineKind::Origin:
                EXPECT_EQ(line.x, c.first);
                EXPECT_EQ(line.y, c.second);
                break;
            case IndexLineKind::Stream:
                EXPECT_EQ(line.streamItem, c.first);
                break;
            case IndexLineKind::VobCell:
                EXPECT_EQ(line.vobId, c.first);
                EXPECT_EQ(line.cellId, c.second);
                break;
            case IndexLineKind::Timestamp:
                EXPECT_EQ(line.pts, c.pts);
                break;
            case IndexLineKind::Other:
                break;
        }
    }
}

// The same text changes kind with its index in the script. Color is Other at 12 but Colour at 17,
// and an event is Other at 15 but an Event at 16, so events are counted only from index 16 on.
// Contrast is recognised at any index.
TEST(SubpictureScriptLines, KindsDependOnTheLinesPosition) {
    const struct {
        const char* line;
        std::size_t position;
        ScriptLineKind kind;
        // This is what IsEventLine answers, which is wider than the Event kind: a Display_Area
        // past the header counts too.
        bool eventForTheCells;
    } cases[] = {
        {"Color\t (1 2 3 0)", 12, ScriptLineKind::Other, false},
        {"Color\t (1 2 3 0)", 17, ScriptLineKind::Colour, false},
        {"Contrast\t(15 15 15 0)", 8, ScriptLineKind::Contrast, false},
        {"Contrast\t(15 15 15 0)", 20, ScriptLineKind::Contrast, false},
        {"Tape_Type\tNON_DROP", 3, ScriptLineKind::Tape, false},
        {"Pixel_Area\t(2 479)", 4, ScriptLineKind::PixelArea, false},
        {"Display_Start\tnon_forced", 1, ScriptLineKind::DisplayArea, false},
        // Past the header the cell loader takes it for an event; the sub-picture loader not.
        {"Display_Area\t(0 2 719 479)", 20, ScriptLineKind::DisplayArea, true},
        {"0001\t00:00:00:00\t00:00:01:00\tA_1_0001_V1_C1_Subtitle.bmp", 15, ScriptLineKind::Other,
         false},
        {"0001\t00:00:00:00\t00:00:01:00\tA_1_0001_V1_C1_Subtitle.bmp", 16, ScriptLineKind::Event,
         true},
        {"#0003\t00:00:00:00\t00:00:01:00\tA_1_0003_V1_C1_Subtitle.bmp", 30, ScriptLineKind::Event,
         true},
        {"", 20, ScriptLineKind::Other, false},
        {"SP_NUMBER\tSTART\tEND\tFILE_NAME", 15, ScriptLineKind::Other, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.position));
        // Both readers are checked on every line because they disagree on Display_Area past the
        // header.
        EXPECT_EQ(ScriptLineKindAt(c.line, c.position), c.kind);
        EXPECT_EQ(IsEventLine(c.line, c.position), c.eventForTheCells);
    }
}

TEST(SubpictureScriptLines, HeaderValuesAreTakenByPosition) {
    // The value is whatever follows the TAB. A keyword with no TAB gives an empty string, not a
    // failure.
    EXPECT_EQ(ReadTape("Tape_Type\tNON_DROP"), "NON_DROP");
    EXPECT_EQ(ReadTape("Tape_Type"), "");

    const auto pixel = ReadPixelArea("Pixel_Area\t(2 479)");
    ASSERT_TRUE(pixel);
    EXPECT_EQ(pixel->top, 2);
    EXPECT_EQ(pixel->bottom, 479);

    const struct {
        const char* line;
        std::optional<std::int16_t> y2;
    } areas[] = {
        {"Display_Area\t(0 2 719 479)", 479},
        {"Display_Area\t(0 2 719 099)", 99},
        // The last value is taken as three characters: "99)" is no number.
        {"Display_Area\t(0 2 719 99)", std::nullopt},
        {"Display_Start\tnon_forced", std::nullopt},
    };
    for (const auto& a : areas) {
        SCOPED_TRACE(a.line);
        // The first three numbers are read as blank-separated values, but the last is cut at a
        // fixed width of three characters.
        const auto area = ReadDisplayArea(a.line);
        // Presence is matched before the fields are read, so a line that is not a display area is
        // never dereferenced.
        ASSERT_EQ(area.has_value(), a.y2.has_value());
        if (area) {
            EXPECT_EQ(area->x1, 0);
            EXPECT_EQ(area->y1, 2);
            EXPECT_EQ(area->x2, 719);
            EXPECT_EQ(area->y2, *a.y2);
        }
    }

    // Both the contrast and colour lines give their four values in the order e1, p, bg, e2, as the
    // two checks below trace.
    const auto contrast = ReadContrast("Contrast\t(15 14 13 0)");
    ASSERT_TRUE(contrast);
    EXPECT_EQ(contrast->e1, 15);
    EXPECT_EQ(contrast->p, 14);
    EXPECT_EQ(contrast->bg, 13);
    EXPECT_EQ(contrast->e2, 0);
    const auto colour = ReadColour("Color\t (1 2 3 4)");
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->e1, 1);
    EXPECT_EQ(colour->p, 2);
    EXPECT_EQ(colour->bg, 3);
    EXPECT_EQ(colour->e2, 4);
    // Without the blank after the TAB the first value is lost.
    EXPECT_FALSE(ReadColour("Color\t(1 2 3 4)"));
}

TEST(SubpictureScriptLines, EventsAndBitmapNamesGiveTheirFields) {
    // An end of "99:99:99:99" reads as kOpenEnd. The highlight flag follows the bitmap name's last
    // field, "Highlight", so the "x" bitmap of the commented event below has none.
    const auto event =
        ReadScriptEvent("0002\t00:00:01:00\t99:99:99:99\tPGC_10x20_0002_V12_C3_Highlight.bmp");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->number, "0002");
    EXPECT_EQ(event->start, "00:00:01:00");
    EXPECT_EQ(event->end, kOpenEnd);
    EXPECT_EQ(event->bitmap, "PGC_10x20_0002_V12_C3_Highlight.bmp");
    EXPECT_FALSE(event->commentedOut);
    EXPECT_TRUE(event->highlight);
    const auto commented = ReadScriptEvent("#0003\t00:00:01:00\t00:00:02:00\tA_1_2_V1_C1_x.bmp");
    ASSERT_TRUE(commented);
    EXPECT_TRUE(commented->commentedOut);
    EXPECT_FALSE(commented->highlight);
    // An event needs all four TAB-separated fields; without the bitmap name nothing is returned.
    EXPECT_FALSE(ReadScriptEvent("0004\t00:00:01:00\t00:00:02:00"));

    const struct {
        const char* base;
        bool named;
        O16 vob, cell;
    } names[] = {
        {"PGC_10x20_0002_V12_C3_Highlight", true, 12, 3},
        // The loader of a conversion job appends ".New": field 4 is not the last.
        {"PGC_10x20_0002_V12_C3_Highlight.New", true, 12, 3},
        {"PGC_10x20_0002_V12_C3.New", true, 12, std::nullopt},
        {"PGC_10x20_0002_Vx_C3_Subtitle", true, std::nullopt, 3},
        {"PGC_10x20_0002_V12", false, std::nullopt, std::nullopt},
    };
    // The base name is split at underscores. Field 1 and field 2 come back as text, and the V and
    // C fields give the VOB and cell numbers. "Vx" leaves only the VOB empty, and "C3.New" loses
    // the cell because the suffix is glued to it. A name that ends before the cell field is not a
    // bitmap name at all.
    for (const auto& n : names) {
        SCOPED_TRACE(n.base);
        const auto fields = ReadBitmapName(n.base);
        ASSERT_EQ(fields.has_value(), n.named);
        if (fields) {
            EXPECT_EQ(fields->field1, "10x20");
            EXPECT_EQ(fields->field2, "0002");
            EXPECT_EQ(fields->vobId, n.vob);
            EXPECT_EQ(fields->cellId, n.cell);
        }
    }
    // Only the ".bmp" extension is cut; every underscore field stays.
    EXPECT_EQ(BitmapBaseName("PGC_10x20_0002_V12_C3_Highlight.bmp"),
              "PGC_10x20_0002_V12_C3_Highlight");
}

// The first three numbers are two digits at fixed offsets, so any separator works, and
// "0:01:02:03" fails because every later field shifts. The last number may run longer ("003" gives
// 3), but a single digit there fails.
TEST(SubpictureTimeText, NumbersAreTakenByPositionWhateverTheSeparators) {
    using T = std::optional<TimeText>;
    const struct {
        const char* text;
        T time;
    } cases[] = {
        {"00:01:02:03", TimeText{0, 1, 2, 3}},
        {"00:01:02;03", TimeText{0, 1, 2, 3}},
        {"01.02.03.04", TimeText{1, 2, 3, 4}},
        {"99:99:99:99", TimeText{99, 99, 99, 99}},
        {"00:01:02:003", TimeText{0, 1, 2, 3}},
        {"0:01:02:03", std::nullopt},
        {"00:01:02:3", std::nullopt},
        {"00:01:0x:03", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReadTimeText(c.text), c.time);
    }
}

class SubpictureFilesTest : public ::testing::Test {
protected:
    std::string Folder() const { return dir.path().string(); }
    testing::TempDir dir;
};

// Chain k and stream s give "PGC_" then k then "0x" then 20 + s in decimal. Chain 1 with stream 10
// gives "10x30", and chain 2 with stream 12 gives "20x32". The backup appends ".Original.sst" to
// the whole script name.
TEST_F(SubpictureFilesTest, NamesFollowTheChainAndTheStreamInDecimal) {
    const fs::path subtitles = fs::path(Folder()) / "SUBTITLES";
    EXPECT_EQ(workdir::SubpictureScript(Folder(), 1, 10), (subtitles / "PGC_10x30.sst").string());
    EXPECT_EQ(workdir::SubpictureScript(Folder(), 2, 12), (subtitles / "PGC_20x32.sst").string());
    EXPECT_EQ(workdir::SubpictureScript(Folder(), 1, 0), (subtitles / "PGC_10x20.sst").string());
    EXPECT_EQ(workdir::SubpictureIndex(Folder(), 3), (subtitles / "PGC_3.idx").string());
    EXPECT_EQ(workdir::ScriptBackup((subtitles / "PGC_10x20.sst").string()),
              (subtitles / "PGC_10x20.sst.Original.sst").string());
}

TEST_F(SubpictureFilesTest, ToolFilesAreFoundWhateverTheirCaseWithEitherLineEnd) {
    // The file is written in a case other than the one asked for, with one LF line end and two
    // CRLF ones, and a single-byte é in the last line.
    WriteFile(dir / "pgc_1.IDX", "size: 720x576\norg: 0, 0\r\n\xE9t\xE9\r\n");
    // The lookup ignores case and splits at either line end. The single-byte text comes back as
    // UTF-8, so the é byte is returned as its two-byte form.
    const auto lines = ReadToolTextFile((dir / "PGC_1.idx").string());
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines,
              (std::vector<std::string>{"size: 720x576", "org: 0, 0", "\xC3\xA9t\xC3\xA9"}));
    // A missing file and a directory under the asked-for name both give no lines rather than an
    // empty list.
    EXPECT_FALSE(ReadToolTextFile((dir / "PGC_2.idx").string()));
    fs::create_directory(dir / "PGC_3.idx");
    EXPECT_FALSE(ReadToolTextFile((dir / "PGC_3.idx").string()));
}

TEST_F(SubpictureFilesTest, ARewriteKeepsTheHeaderInPlaceAndStartsAgainFromTheBackup) {
    // The header runs from index 0 to 15. Its unset lines stay empty, and these empty header lines
    // must survive the rewrite.
    std::vector<std::string> original(16);
    original[0] = "st_format\t2";
    original[7] = "Display_Area\t(0 2 719 479)";
    original[15] = "SP_NUMBER\tSTART\tEND\tFILE_NAME";
    original.insert(original.end(),
                    {"Color\t (1 2 3 0)", "0001\t00:00:00:00\t00:00:01:00\tA_1_0001_V1_C1_x.BMP",
                     "", "0002\t00:00:02:00\t99:99:99:99\tA_1_0002_V1_C1_x.BMP"});
    std::string text;
    for (const std::string& line : original) {
        text += line + "\r\n";
    }
    // The converter's script, found under the case it was written in.
    const fs::path written = dir / "pgc_10x20.SST";
    WriteFile(written, text);
    const std::string script = (dir / "PGC_10x20.sst").string();

    // Two runs prove that the rewrite starts from the backup. Without the restore, the second run
    // would read the already rewritten script and the index checks below would fail.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RestoreOriginalScript(script);
        const auto read = ReadToolTextFile(script);
        ASSERT_TRUE(read);
        ASSERT_EQ(*read, original);
        std::vector<std::string> lines = *read;
        const auto first = ReadScriptEvent(lines[17]);
        const auto second = ReadScriptEvent(lines[19]);
        ASSERT_TRUE(first && second);
        // The rewritten event text uses a lower-case ".bmp". When its flag is true, the line is
        // commented out with "#".
        lines[17] = ScriptEventText(*first, false);
        lines[19] = ScriptEventText(*second, true);
        // The unchanged lines from the read are passed alongside the edited ones; the blank line
        // between the events is dropped in the file that is written.
        WriteRewrittenScript(script, *read, lines);

        // The backup takes the case the script was found under, and it holds the converter's bytes
        // unchanged on both runs.
        EXPECT_EQ(testing::ReadFile(dir / "pgc_10x20.SST.Original.sst"), text);
        std::vector<std::string> expected = original;
        expected[17] = "0001\t00:00:00:00\t00:00:01:00\tA_1_0001_V1_C1_x.bmp";
        expected[19] = "#0002\t00:00:02:00\t99:99:99:99\tA_1_0002_V1_C1_x.bmp";
        // Empty lines of the header stay; the one between the events goes.
        expected.erase(expected.begin() + 18);
        std::string rewritten;
        for (const std::string& line : expected) {
            rewritten += line + "\r\n";
        }
        EXPECT_EQ(testing::ReadFile(written), rewritten);
        // Only the script and its backup exist, so no second file appears under the asked-for
        // case.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    }
}

}  // namespace
}  // namespace velundra
