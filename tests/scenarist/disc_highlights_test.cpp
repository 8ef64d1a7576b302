// The test discs' menu highlights, as libdvdread reads them from the navigation packs,
// through the model and the whole project script: the script passes the checker with every
// button neighbour resolved within its highlight, and each menu's buttons in the script are
// the disc's buttons one for one.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/settings.h"
#include "core/timecode.h"
#include "scenario_test_support.h"
#include "support/disc_highlights.h"
#include "support/model_builder.h"

namespace velundra::testing {
namespace {

// Maps a DiscVTS index to its name prefix: index 1 is the video manager, giving "VID_", and index
// v is title set v-1, so v = 3 gives "VTS_2_".
std::string Prefix(std::int16_t v) {
    return v == 1 ? std::string("VID_") : "VTS_" + std::to_string(v - 1) + "_";
}

class DiscHighlightReading : public ::testing::Test {
protected:
    // The command decoder reads the options.
    void SetUp() override {
        // Clearing and then adding one entry leaves each test with a single fresh settings entry,
        // so values set by an earlier test cannot reach the decoder.
        AppSettings.Clear();
        AppSettings.Add();
    }
    void TearDown() override { AppSettings.Clear(); }
};

// What the oracle dump says of the navigation pack that opens each menu cell: the helper
// reads the packs of the whole menu VOB, the dump the first pack of each cell.
TEST_F(DiscHighlightReading, AgreesWithTheFirstNavigationPackOfEachCell) {
    // The loop variable is a copy of each literal, so SCOPED_TRACE and TestDisc get a std::string
    // rather than a pointer.
    for (const std::string disc : {"ntsc", "pal", "authored", "partial"}) {
        SCOPED_TRACE(disc);
        const TestDisc source(disc);
        const KeyValues oracle = source.Oracle();
        const long titleSets = source.Manifest().Number("title_sets");
        std::size_t seen = 0;
        // The loop runs to titleSets + 1 because index 1 is the video manager and title set n sits
        // at index n + 1.
        for (std::int16_t v = 1; v <= titleSets + 1; ++v) {
            const std::string menu = v == 1 ? std::string("vmg.menu.c_adt")
                                            : "vts[" + std::to_string(v - 1) + "].menu.c_adt";
            const std::vector<DiscHighlight> highlights = ReadMenuHighlights(source.folder, v);
            // next walks the helper's highlights in step with the oracle's highlighted cells; a
            // cell whose "hli_ss" is not "1" is skipped and must not use up a highlight.
            std::size_t next = 0;
            // The "0" default makes a menu with no cell table count zero cells, so its loop body
            // never runs and the final check expects no highlights for it.
            const long cells = std::stol(oracle.Get(menu + ".cell_count", "0"));
            for (long k = 1; k <= cells; ++k) {
                const std::string cell = menu + ".cell[" + std::to_string(k) + "]";
                if (oracle.Get(cell + ".nav.hli_ss", "0") != "1") {
                    continue;
                }
                // Asserting before indexing turns a highlighted cell with no matching highlight
                // into a failure instead of a read past the vector's end.
                ASSERT_LT(next, highlights.size()) << cell;
                const DiscHighlight& h = highlights[next++];
                EXPECT_EQ(h.vobId, oracle.Number(cell + ".vob_id")) << cell;
                EXPECT_EQ(h.cellId, oracle.Number(cell + ".cell_id")) << cell;
                EXPECT_EQ(h.groups, oracle.Number(cell + ".nav.btngr_ns")) << cell;
                // The oracle keeps the three display types as one space-separated string, for
                // example "1 6 7", so the record's values are joined the same way before
                // comparing.
                EXPECT_EQ(std::to_string(h.displayTypes[0]) + " " +
                              std::to_string(h.displayTypes[1]) + " " +
                              std::to_string(h.displayTypes[2]),
                          oracle.Get(cell + ".nav.btngr_dsp_ty"));
                EXPECT_EQ(h.buttonCount, oracle.Number(cell + ".nav.btn_ns")) << cell;
                EXPECT_EQ(h.numerical, oracle.Number(cell + ".nav.nsl_btn_ns")) << cell;
                // This assertion and the one on areas guard the indexes below: each button must
                // have exactly one area per button group.
                ASSERT_EQ(h.buttons.size(), static_cast<std::size_t>(h.buttonCount));
                for (std::size_t b = 0; b < h.buttons.size(); ++b) {
                    const DiscButton& button = h.buttons[b];
                    ASSERT_EQ(button.areas.size(), static_cast<std::size_t>(h.groups));
                    for (std::size_t g = 0; g < button.areas.size(); ++g) {
                        // The oracle numbers groups and buttons from 1, so group index 1 and
                        // button index 2 give ".nav.group[2].btn[3]".
                        const std::string key = cell + ".nav.group[" + std::to_string(g + 1) +
                                                "].btn[" + std::to_string(b + 1) + "]";
                        const DiscButton::Area& a = button.areas[g];
                        EXPECT_EQ(std::to_string(a.x1) + " " + std::to_string(a.y1) + " " +
                                      std::to_string(a.x2) + " " + std::to_string(a.y2),
                                  oracle.Get(key + ".rect"))
                            << key;
                        if (g == 0) {
                            EXPECT_EQ(button.left, oracle.Number(key + ".left")) << key;
                            EXPECT_EQ(button.up, oracle.Number(key + ".up")) << key;
                            EXPECT_EQ(button.colourGroup, oracle.Number(key + ".coln")) << key;
                        }
                    }
                }
                ++seen;
            }
            // Each highlighted cell opens with its highlight and carries no second one.
            EXPECT_EQ(next, highlights.size()) << menu;
        }
        // Every disc but "partial" must have at least one highlighted menu cell, and "partial"
        // must have none.
        EXPECT_EQ(seen > 0, disc != "partial");
    }
}

// The record of a highlight takes the nibbles of its colour groups in the record's order and
// one area per button group.
TEST_F(DiscHighlightReading, TheRecordTakesTheNibblesAndAnAreaPerGroup) {
    DiscHighlight h;
    h.groups = 2;
    // Display types act as bit sets (Wide 1, Letter 2, Pan 4), so 1, 6 and 7 become "Wide",
    // "Letter, Pan" and "Wide, Letter, Pan".
    h.displayTypes = {1, 6, 7};
    // The two words hold the nibbles 0 to F in order, so the sixteen colour and contrast fields of
    // the first group must read 0 to 15 if the record takes them in the word's order.
    h.colours[0] = {0x0123'4567u, 0x89AB'CDEFu};
    DiscButton button;
    button.areas = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    button.autoAction = true;
    button.command = {0x30, 0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00};
    h.buttons = {button};
    h.buttonCount = 1;
    HIGHLIGHT_STREAM_Properties record;
    FillHighlightRecord(record, h);
    EXPECT_EQ(record.ButtonMode_1, "Wide");
    EXPECT_EQ(record.ButtonMode_2, "Letter, Pan");
    EXPECT_EQ(record.ButtonMode_3, "Wide, Letter, Pan");
    // The record has three colour groups although only the first one's words are set here.
    ASSERT_EQ(record.COLOR_GROUP().Count(), 3);
    const COLOR_GROUP_Properties& g = record.COLOR_GROUP().Item(1);
    EXPECT_EQ((std::vector<int>{g.Selection_Color_E2, g.Selection_Color_E1, g.Selection_Color_P,
                                g.Selection_Color_Bg, g.Selection_Contrast_E2,
                                g.Selection_Contrast_E1, g.Selection_Contrast_P,
                                g.Selection_Contrast_Bg, g.Action_Color_E2, g.Action_Color_E1,
                                g.Action_Color_P, g.Action_Color_Bg, g.Action_Contrast_E2,
                                g.Action_Contrast_E1, g.Action_Contrast_P, g.Action_Contrast_Bg}),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    ASSERT_EQ(record.BUTTON_DETAILS().Count(), 1);
    BUTTON_DETAILS_Properties& b = record.BUTTON_DETAILS().Item(1);
    EXPECT_TRUE(b.Auto_Action);
    // The eight command bytes are written as sixteen upper-case hex digits in byte order.
    EXPECT_EQ(b.Button_Action_String, "3002000000020000");
    // With groups set to 2, the button gets two highlight areas; the second one is {5, 6, 7, 8},
    // so its Y2 is 8.
    ASSERT_EQ(b.HIGH_LIGHT_AREA().Count(), 2);
    EXPECT_EQ(b.HIGH_LIGHT_AREA().Item(2).Y2, 8);
}

// One instantiation's parameters for DiscHighlightsTest.
struct Run {
    std::string disc;
    std::int16_t stream;      // the sub-picture stream that carries the highlights
    std::int16_t conversion;  // the option Conversion
};

// Lets gtest print a Run readably in failure messages rather than as raw bytes.
void PrintTo(const Run& run, std::ostream* out) {
    *out << run.disc << ", stream " << run.stream << ", Conversion " << run.conversion;
}

// Builds the test name, for example Run{"ntsc", 2, 1} gives "ntsc_stream2_converted"; runs without
// conversion get no suffix.
std::string RunName(const ::testing::TestParamInfo<Run>& info) {
    return info.param.disc + "_stream" + std::to_string(info.param.stream) +
           (info.param.conversion != 0 ? "_converted" : "");
}

class DiscHighlightsTest : public ScenarioTest, public ::testing::WithParamInterface<Run> {
protected:
    void SetUp() override {
        ScenarioTest::SetUp();
        // Conversion and ScenaristVersion are set before CreateSCP, the call that writes script 1,
        // so the script is written with them.
        Options().Conversion = GetParam().conversion;
        ModelBuilder model(GetParam().disc, work);
        model.Everything().Highlights(GetParam().stream);
        // A second bitmap in the video manager's motion menu, which has no highlight of its
        // own: it gets the dummy.
        dummyStream_ = model.Vob(1, 1).SubStreamUsed;
        // A stream of 0 means the manager's first VOB uses no sub-picture stream, and then no
        // dummy bitmap is added.
        if (dummyStream_ > 0) {
            model.Bitmap(1, 1, dummyStream_, 1);
        }
        AddButtonChapterJumps(TestDisc(GetParam().disc).Manifest());
        Options().ScenaristVersion = "3.0";
        // A fatal failure here stops gtest from running the test body, so the tests below can
        // assume script 1 was written.
        ASSERT_EQ(CreateSCP(), 0);
        pal_ = model.Standard() == "PAL";
    }

    // A vertical position as the target frame has it.
    std::int64_t Y(int y) const {
        // Without conversion, positions are compared as the disc has them.
        if (GetParam().conversion == 0) {
            return y;
        }
        // Conversion rescales lines by 1.2 between standards, rounded to the nearest integer: a
        // PAL source y of 100 becomes 83, and an NTSC source y of 100 becomes 120.
        return std::llrint(pal_ ? y / 1.2 : y * 1.2);
    }

    // The sub-picture stream of the video manager's first VOB, which also carries the dummy
    // bitmap; 0 when that VOB uses none.
    std::int16_t dummyStream_{0};
    bool pal_{false};
};

TEST_P(DiscHighlightsTest, TheScriptPassesTheCheckerWithEveryNeighbourResolved) {
    const ScriptCheck check = CheckScriptFile(Script(1));
    ASSERT_TRUE(check.Ok()) << check.Report();
    // count is nonzero only if the checker saw at least one button name.
    ASSERT_TRUE(check.names.count("button"));
    std::size_t discButtons = 0;
    // Every DiscVTS index, the manager included, is read from the disc folder to total the disc's
    // buttons.
    for (std::int16_t v = 1; v <= DiscVTS().Count(); ++v) {
        for (const DiscHighlight& h : ReadMenuHighlights(TestDisc(GetParam().disc).folder, v)) {
            discButtons += h.buttons.size();
        }
    }
    // The disc's buttons and the dummy's one.
    EXPECT_EQ(check.names.at("button").size(), discButtons + 1);
    // The highlights sit on the stream asked for where a VOB ID has that many.
    bool onSecond = false;
    for (VTS_Properties& titleSet : DiscVTS()) {
        for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
            // Once one VOB ID is found on stream 2 the flag stays true.
            onSecond = onSecond || vob.SubStreamUsed == 2;
        }
    }
    EXPECT_EQ(onSecond, GetParam().stream == 2);
}

TEST_P(DiscHighlightsTest, EachMenusButtonsAreTheDiscsOneForOne) {
    const ScriptCheck check = CheckScriptFile(Script(1));
    ASSERT_TRUE(check.Ok()) << check.Report();
    // Every highlight play of the script by the name base of its buttons.
    std::map<std::string, std::vector<const ScriptNode*>> plays;
    std::size_t playCount = 0;
    const ScriptNode* folder = check.Section("Track Folder");
    for (const ScriptNode* titleSet : folder->Child("Tracks")->Children("Item", "Track Folder")) {
        for (const auto& track : titleSet->Child("Tracks")->children) {
            const ScriptNode* stream = track->Child("Highlight Stream");
            if (stream == nullptr) {
                continue;
            }
            for (const ScriptNode* play : stream->Children("Item", "Highlight Play")) {
                // Button names look like base + "_btn_" + bitmap + "_" + button, so cutting at the
                // last "_btn_" turns "VID_001_001_btn_1_2" into "VID_001_001".
                const std::string first =
                    play->Child("Buttons")->Children("Item", "Button").front()->Get("Name");
                plays[track->Get("Name") + " " + first.substr(0, first.rfind("_btn_"))].push_back(
                    play);
                ++playCount;
            }
        }
    }

    // Indexed by the display type's bit value: Wide 1, Letter 2, Pan 4.
    const std::string modeTexts[] = {"Normal", "Wide",     "Letter",     "Wide/Letter",
                                     "Pan",    "Wide/Pan", "Letter/Pan", "Wide/Letter/Pan"};
    std::size_t discHighlights = 0;
    for (std::int16_t v = 1; v <= DiscVTS().Count(); ++v) {
        // Counts the highlights met so far for each track and cell, so repeated highlights of one
        // cell match successive plays under the same key.
        std::map<std::string, std::size_t> taken;
        for (const DiscHighlight& h : ReadMenuHighlights(TestDisc(GetParam().disc).folder, v)) {
            ++discHighlights;
            const VOB_ID_Properties& vob = DiscVTS().Item(v).Vob_Id().Item(h.vobId);
            // A VOB ID of type "Video" has one track for the whole VOB; any other type has one
            // track per cell, so its name carries the cell ID as well.
            const std::string track = Prefix(v) + Three(h.vobId) +
                                      (vob.Vob_Type == "Video" ? "" : "_" + Three(h.cellId)) + "_t";
            const std::string base = Prefix(v) + Three(h.vobId) + "_" + Three(h.cellId);
            const std::string key = track + " " + base;
            const std::size_t n = taken[key]++;
            SCOPED_TRACE(key + " #" + std::to_string(n + 1));
            ASSERT_LT(n, plays[key].size());
            const ScriptNode& play = *plays[key][n];
            // The first highlight of a cell is on its first bitmap.
            const std::string names = base + "_btn_" + std::to_string(n + 1) + "_";

            EXPECT_EQ(play.Get("Button Mode 1"), modeTexts[h.displayTypes[0]]);
            EXPECT_EQ(play.Get("Button Mode 2"), modeTexts[h.displayTypes[1]]);
            EXPECT_EQ(play.Get("Button Mode 3"), modeTexts[h.displayTypes[2]]);
            EXPECT_EQ(play.Get("Offset Number"), std::to_string(h.buttonOffset));
            EXPECT_EQ(play.Get("# of Numerical Select Buttons"), std::to_string(h.numerical));
            // A forced button number of 0 means none, and the script writes that as "Nonexistent".
            const auto forced = [](int number) {
                return number == 0 ? std::string("Nonexistent") : std::to_string(number);
            };
            EXPECT_EQ(play.Get("Forced Selected Button #"), forced(h.forcedSelect));
            EXPECT_EQ(play.Get("Forced Activated Button #"), forced(h.forcedAction));
            for (int g = 0; g < 3; ++g) {
                const ScriptNode* set = play.Child("Button Color " + std::to_string(g + 1));
                ASSERT_NE(set, nullptr);
                for (int part = 0; part < 2; ++part) {
                    const std::uint32_t word = h.colours[g][part];
                    const std::string kind = part == 0 ? "Selection" : "Action";
                    const ScriptNode* colours = set->Child(kind + " Color");
                    const ScriptNode* contrasts = set->Child(kind + " Contrast");
                    const char* keys[] = {"Color 1(E2)", "Color 2(E1)", "Color 3(P)",
                                          "Color 4(Bg)"};
                    for (int i = 0; i < 4; ++i) {
                        // Colours sit in the word's top sixteen bits and contrasts in its bottom
                        // sixteen, one nibble each from E2 to Bg; for i = 0 that means bits 28 to
                        // 31 and 12 to 15.
                        const int colour = static_cast<int>(word >> (28 - 4 * i)) & 0xF;
                        const int contrast = static_cast<int>(word >> (12 - 4 * i)) & 0xF;
                        // Script colours are numbered from 1, so a nibble of 0 is written as "1".
                        EXPECT_EQ(colours->Get(keys[i]), std::to_string(colour + 1));
                        // Contrast is a share of 15 as a rounded percentage: a nibble of 7 gives
                        // lround(46.67), written as "47 %".
                        EXPECT_EQ(contrasts->Get(keys[i]),
                                  std::to_string(std::lround(contrast * 100.0 / 15)) + " %");
                    }
                }
            }

            const std::vector<const ScriptNode*> buttons =
                play.Child("Buttons")->Children("Item", "Button");
            ASSERT_EQ(buttons.size(), h.buttons.size());
            for (std::size_t k = 0; k < buttons.size(); ++k) {
                const ScriptNode& button = *buttons[k];
                const DiscButton& disc = h.buttons[k];
                EXPECT_EQ(button.Get("Name"), names + std::to_string(k + 1));
                EXPECT_EQ(button.Get("Button Number"), std::to_string(k + 1));
                EXPECT_EQ(button.Get("Color Index"), std::to_string(disc.colourGroup));
                EXPECT_EQ(button.Get("Auto Action Mode"), disc.autoAction ? "Yes" : "No");
                // Neighbours are given by button number and name buttons in the same play, so a
                // left neighbour of 3 must read names + "3".
                EXPECT_EQ(button.Get("Left Button"), names + std::to_string(disc.left));
                EXPECT_EQ(button.Get("Right Button"), names + std::to_string(disc.right));
                EXPECT_EQ(button.Get("Up Button"), names + std::to_string(disc.up));
                EXPECT_EQ(button.Get("Down Button"), names + std::to_string(disc.down));
                ASSERT_FALSE(disc.areas.empty());
                for (std::size_t r = 1; r <= 3; ++r) {
                    // Three areas are always written; with fewer button groups the last area
                    // repeats, so one group fills all three areas from area 1, and two groups give
                    // areas 1, 2, 2.
                    const DiscButton::Area& a = disc.areas[std::min(r, disc.areas.size()) - 1];
                    const ScriptNode* area = button.Child("Highlight Area No." + std::to_string(r));
                    ASSERT_NE(area, nullptr);
                    EXPECT_EQ(area->value, "Rectangle");
                    // Only Y values are converted; X values keep the disc's numbers.
                    EXPECT_EQ(area->Get("X1") + " " + area->Get("Y1") + " " + area->Get("X2") +
                                  " " + area->Get("Y2"),
                              std::to_string(a.x1) + " " + std::to_string(Y(a.y1)) + " " +
                                  std::to_string(a.x2) + " " + std::to_string(Y(a.y2)))
                        << button.Get("Name") << " area " << r;
                }
            }
        }
    }
    // Nothing else but the one dummy.
    EXPECT_EQ(playCount, discHighlights + 1);
    // The dummy is the last play on the manager's first cell, on that cell's second bitmap, so it
    // is named "btn_2", and its single button is its own left neighbour.
    const std::vector<const ScriptNode*>& dummies = plays["VID_001_t VID_001_001"];
    ASSERT_FALSE(dummies.empty());
    const ScriptNode* dummy = dummies.back()->Child("Buttons")->Children("Item", "Button").front();
    EXPECT_EQ(dummy->Get("Name"), "VID_001_001_btn_2");
    EXPECT_EQ(dummy->Get("Left Button"), "VID_001_001_btn_2");
}

// Seven runs cover both streams on the NTSC and PAL discs, the "authored" disc on stream 2, and
// conversion once from each standard.
INSTANTIATE_TEST_SUITE_P(TestDiscs, DiscHighlightsTest,
                         ::testing::Values(Run{"ntsc", 1, 0}, Run{"ntsc", 2, 0}, Run{"pal", 1, 0},
                                           Run{"pal", 2, 0}, Run{"authored", 2, 0},
                                           Run{"ntsc", 2, 1}, Run{"pal", 1, 1}),
                         RunName);

}  // namespace
}  // namespace velundra::testing
