// The highlight stream of a menu track: which bitmaps' highlights a track carries, each
// highlight play with its times, button modes, colour sets, buttons and display fields, and
// the dummy highlight of a motion menu's bitmap that has none.
#include <gtest/gtest.h>

#include "core/timecode.h"
#include "support/model_builder.h"
#include "track_test_support.h"

namespace velundra::testing {
namespace {

// One button rectangle in pixels, given as X1 Y1 X2 Y2 and written in that order.
struct Area {
    int x1, y1, x2, y2;
};

// Fixture with helpers that build bitmaps, highlights and buttons in the job model, and that read
// the highlight plays and buttons back from the written script.
class HighlightStreamTest : public TrackFolderTest {
protected:
    // A named bitmap of stream s in cell c of VOB ID o, on the cell's time line: it starts
    // where the cell starts and lasts one second longer than the cell.
    static BMP_Properties& Bitmap(VTS_Properties& titleSet, int o, int s, int c,
                                  const std::string& name) {
        // The stream and cell numbers are narrowed to 16 bits for the bitmap record.
        BMP_Properties& bitmap = AddBitmapRecord(
            titleSet.Vob_Id().Item(o), static_cast<std::int16_t>(s), static_cast<std::int16_t>(c));
        bitmap.Cell_FileName = name;
        // For cell 3 this gives start Time(3) and duration Time(4), which the first test reads
        // back as 00:00:03;00 and 00:00:04;00.
        bitmap.Track_Start_Time_To_Video = Time(c);
        bitmap.Track_Duration = Time(c + 1);
        return bitmap;
    }

    // A highlight of the bitmap with its three button modes and one colour set.
    static HIGHLIGHT_STREAM_Properties& AddHighlight(BMP_Properties& bitmap,
                                                     const std::string& mode1 = "Normal",
                                                     const std::string& mode2 = "",
                                                     const std::string& mode3 = "") {
        // Each call appends, so the first highlight added to a bitmap stays its first. The tests
        // rely on this for the shared button modes.
        HIGHLIGHT_STREAM_Properties& highlight = *bitmap.HIGHLIGHT_STREAM().Add();
        highlight.ButtonMode_1 = mode1;
        highlight.ButtonMode_2 = mode2;
        highlight.ButtonMode_3 = mode3;
        // One colour set gives "Button Color 1". Adding a second set gives the play a "Button
        // Color 2" as well.
        highlight.COLOR_GROUP().Add();
        return highlight;
    }

    // A button with its neighbours (left, right, up, down) and one rectangle per area.
    static BUTTON_DETAILS_Properties& AddButton(HIGHLIGHT_STREAM_Properties& highlight,
                                                const std::vector<int>& neighbours,
                                                const std::vector<Area>& areas) {
        BUTTON_DETAILS_Properties& button = *highlight.BUTTON_DETAILS().Add();
        // at() throws when fewer than four neighbours are given, so every caller passes left,
        // right, up and down.
        button.Left = static_cast<std::int16_t>(neighbours.at(0));
        button.Right = static_cast<std::int16_t>(neighbours.at(1));
        button.Up = static_cast<std::int16_t>(neighbours.at(2));
        button.Down = static_cast<std::int16_t>(neighbours.at(3));
        // An empty list leaves the button without any highlight area, the case the area-less test
        // builds.
        for (const Area& a : areas) {
            HIGH_LIGHT_AREA_Properties& area = *button.HIGH_LIGHT_AREA().Add();
            area.X1 = static_cast<std::int16_t>(a.x1);
            area.Y1 = static_cast<std::int16_t>(a.y1);
            area.X2 = static_cast<std::int16_t>(a.x2);
            area.Y2 = static_cast<std::int16_t>(a.y2);
        }
        return button;
    }

    // A title set whose VOB IDs carry their highlights on stream `stream`.
    VTS_Properties& AddMenus(const std::vector<VobSpec>& vobs, int stream = 1) {
        // Creates the title set and its cell times, then marks every VOB ID as carrying highlights
        // on the given stream. A test can then clear the flag or the stream of a single VOB ID.
        VTS_Properties& titleSet = AddTitleSet(vobs);
        CellTimes(titleSet);
        for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
            vob.SubStreamUsed = static_cast<std::int16_t>(stream);
            vob.HighLight_Present = true;
        }
        return titleSet;
    }

    // The track's highlight plays (none when it has no highlight stream).
    static std::vector<const ScriptNode*> Plays(const ScriptNode* track) {
        // A missing track gives no plays, so a size assertion fails instead of dereferencing null.
        if (track == nullptr || track->Child("Highlight Stream") == nullptr) {
            return {};
        }
        // Only "Item" children named "Highlight Play" count, not the head's other fields such as
        // "Stream Number".
        return track->Child("Highlight Stream")->Children("Item", "Highlight Play");
    }

    // The rectangles of a button, "X1 Y1 X2 Y2" each.
    static std::vector<std::string> Rectangles(const ScriptNode& button) {
        std::vector<std::string> rectangles;
        for (const auto& child : button.children) {
            // Each rectangle's key is "Highlight Area No." followed by its number.
            if (child->key.starts_with("Highlight Area No.")) {
                rectangles.push_back(child->Get("X1") + " " + child->Get("Y1") + " " +
                                     child->Get("X2") + " " + child->Get("Y2"));
            }
        }
        return rectangles;
    }

    // Expects the play to have a Buttons list. Even a highlight without buttons writes an empty
    // one.
    static std::vector<const ScriptNode*> Buttons(const ScriptNode& play) {
        return play.Child("Buttons")->Children("Item", "Button");
    }
};

// The lines of one item in full: every field in its place and depth, colours from 1 (15 as
// 16), contrasts as percentages, the modes joined by "/", a button with two rectangles
// repeating its second, neighbours by name, the source's end of selection not carried over.
TEST_F(HighlightStreamTest, AHighlightPlayIsWrittenLineForLine) {
    // Two empty title sets become the video manager and VTS1, so the third is VTS2 and its motion
    // track is VTS_2_001_t.
    AddMenus({});
    AddMenus({});
    VTS_Properties& titleSet = AddMenus({{"Video", 3}});
    // Bitmap in VOB ID 1, stream 1, cell 3: start 3 s and duration 4 s.
    BMP_Properties& bitmap = Bitmap(titleSet, 1, 1, 3, "VTS2_0_1_0001");
    HIGHLIGHT_STREAM_Properties& highlight =
        AddHighlight(bitmap, "Wide, Letter, Pan", "", "Letter, Pan");
    highlight.Numerical = 1;
    highlight.Button_Offset = 0;
    highlight.Forced_Selected_Button = 1;
    // Set to one second, but the written "End Time of Select" is zero.
    highlight.End_Time_Of_Select = "00:00:01;00";
    COLOR_GROUP_Properties& colours = highlight.COLOR_GROUP().Item(1);
    // The sixteen values are selection colours, selection contrasts, action colours and action
    // contrasts. Each colour is written plus one (15 becomes 16). Each contrast is written as a
    // rounded share of 15: 8 gives 53 % and 1 gives 7 %.
    colours = {15, 0, 2, 3, 15, 0, 8, 3, 4, 5, 6, 7, 1, 2, 13, 14};
    BUTTON_DETAILS_Properties& button =
        AddButton(highlight, {1, 2, 1, 2}, {{10, 20, 30, 40}, {50, 60, 70, 80}});
    button.Color_Index = 1;
    // Written as "Auto Action Mode=Yes".
    button.Auto_Action = true;

    const ScriptCheck check = Checked(WriteTracks());
    const ScriptNode* track = Track(check, "VTS_2_001_t");
    ASSERT_NE(track, nullptr);
    ASSERT_NE(track->Child("Highlight Stream"), nullptr);
    // Builds one rectangle block: its head at depth 9 and its four edges at depth 10.
    const auto area = [](int r, const std::string& x1, const std::string& y1, const std::string& x2,
                         const std::string& y2) {
        return std::vector<std::pair<int, std::string>>{
            {9, "Highlight Area No." + std::to_string(r) + "=Rectangle"},
            {9, "{"},
            {10, "X1=" + x1},
            {10, "Y1=" + y1},
            {10, "X2=" + x2},
            {10, "Y2=" + y2},
            {9, "}"}};
    };
    // The play's data is empty and its own start is zero. The button is named by title set 2, VOB
    // 001, cell 003, bitmap 1 and button 1.
    std::vector<std::pair<int, std::string>> lines = {
        {5, "Highlight Stream=Highlight Stream"},
        {5, "{"},
        {6, "Item=Highlight Play"},
        {6, "{"},
        {7, "Data="},
        {7, "Start Time To Video=00:00:03;00"},
        {7, "Resolution=PAL"},
        {7, "Drop Type=Non-drop frame"},
        {7, "Duration=00:00:04;00"},
        {7, "Start Time=00:00:00;00"},
        {7, "Button Mode 1=Wide/Letter/Pan"},
        {7, "Button Mode 2="},
        {7, "Button Mode 3=Letter/Pan"},
        {7, "Button Color 1=Button Color"},
        {7, "{"},
        {8, "Selection Color=Color"},
        {8, "{"},
        {9, "Color 1(E2)=16"},
        {9, "Color 2(E1)=1"},
        {9, "Color 3(P)=3"},
        {9, "Color 4(Bg)=4"},
        {8, "}"},
        {8, "Selection Contrast=Contrast"},
        {8, "{"},
        {9, "Color 1(E2)=100 %"},
        {9, "Color 2(E1)=0 %"},
        {9, "Color 3(P)=53 %"},
        {9, "Color 4(Bg)=20 %"},
        {8, "}"},
        {8, "Action Color=Color"},
        {8, "{"},
        {9, "Color 1(E2)=5"},
        {9, "Color 2(E1)=6"},
        {9, "Color 3(P)=7"},
        {9, "Color 4(Bg)=8"},
        {8, "}"},
        {8, "Action Contrast=Contrast"},
        {8, "{"},
        {9, "Color 1(E2)=7 %"},
        {9, "Color 2(E1)=13 %"},
        {9, "Color 3(P)=87 %"},
        {9, "Color 4(Bg)=93 %"},
        {8, "}"},
        {7, "}"},
        {7, "Buttons=List"},
        {7, "{"},
        {8, "Item=Button"},
        {8, "{"},
        {9, "Name=VTS_2_001_003_btn_1_1"},
        {9, "Button Number=1"},
        {9, "Color Index=1"},
        {9, "Auto Action Mode=Yes"},
    };
    // The three blocks, the last a copy of the second rectangle.
    for (const auto& block : {area(1, "10", "20", "30", "40"), area(2, "50", "60", "70", "80"),
                              area(3, "50", "60", "70", "80")}) {
        lines.insert(lines.end(), block.begin(), block.end());
    }
    lines.insert(lines.end(), {
                                  {9, "Left Button=VTS_2_001_003_btn_1_1"},
                                  {9, "Right Button=VTS_2_001_003_btn_1_2"},
                                  {9, "Up Button=VTS_2_001_003_btn_1_1"},
                                  {9, "Down Button=VTS_2_001_003_btn_1_2"},
                                  {8, "}"},
                                  {7, "}"},
                                  {7, "Screen Size=Size"},
                                  {7, "{"},
                                  {8, "X=720"},
                                  {8, "Y=576"},
                                  {7, "}"},
                                  {7, "End Time of Select=00:00:00;00"},
                                  {7, "Offset Number=0"},
                                  {7, "# of Numerical Select Buttons=1"},
                                  {7, "Forced Selected Button #=1"},
                                  {7, "Forced Activated Button #=Nonexistent"},
                                  {6, "}"},
                                  {6, "Stream Number=0"},
                                  {5, "}"},
                              });
    // Compares the whole highlight stream byte for byte.
    EXPECT_EQ(check.NodeBytes(*track->Child("Highlight Stream")), Block(lines));
    // Between the sub-picture streams and the scenes.
    std::vector<std::string> keys;
    for (const auto& child : track->children) {
        keys.push_back(child->key);
    }
    // Gives a key's position among the track's children, or the count of children when the key is
    // absent.
    const auto at = [&keys](const std::string& key) {
        return std::find(keys.begin(), keys.end(), key) - keys.begin();
    };
    // The head sits right after the sub-picture streams and right before the scenes.
    EXPECT_EQ(at("Highlight Stream"), at("Sub-Picture Streams") + 1);
    EXPECT_EQ(at("Scenes"), at("Highlight Stream") + 1);
}

// A motion menu's track takes the highlights of every cell of the stream that carries them,
// under one head; a track of any other kind only its own cell's. Nothing is written for a
// VOB ID whose highlights are on no stream, nor for a bitmap without an asset name.
TEST_F(HighlightStreamTest, ATrackCarriesTheHighlightsOfItsCellsInTheStreamThatHasThem) {
    // The video manager's highlights are on stream 2. VOB ID 1 is a two-cell motion menu, VOB ID 2
    // a two-cell still menu, and VOB ID 3 a one-cell motion menu.
    VTS_Properties& vmg = AddMenus({{"Video", 2}, {"StillMenu", 2}, {"Video", 1}}, 2);
    for (int o : {1, 2}) {
        for (int c : {1, 2}) {
            // Stream 1's bitmaps have highlights too: only stream 2 counts.
            AddHighlight(Bitmap(vmg, o, 1, c, "s1"));
            // Stream 2's named bitmaps, VMG_11 to VMG_22, one per VOB ID and cell.
            AddHighlight(Bitmap(vmg, o, 2, c, "VMG_" + std::to_string(o) + std::to_string(c)));
        }
    }
    // A second stream 2 bitmap in cell 2 without an asset name: it has a highlight, yet nothing is
    // written for it.
    AddHighlight(Bitmap(vmg, 1, 2, 2, ""));
    AddHighlight(Bitmap(vmg, 3, 1, 1, "VMG_31"));
    // With its stream cleared, VOB ID 3's highlight is on no stream.
    vmg.Vob_Id().Item(3).SubStreamUsed = 0;

    const ScriptCheck check = Checked(WriteTracks());
    const auto starts = [&check](const std::string& track) {
        std::vector<std::string> times;
        for (const ScriptNode* play : Plays(Track(check, track))) {
            times.push_back(play->Get("Start Time To Video"));
        }
        return times;
    };
    // The motion track holds cells 1 and 2 at Time(1) and Time(2), one second and two seconds, and
    // nothing for the unnamed bitmap.
    EXPECT_EQ(starts("VID_001_t"), (std::vector<std::string>{"00:00:01;00", "00:00:02;00"}));
    EXPECT_EQ(Track(check, "VID_001_t")->Children("Highlight Stream").size(), 1u);
    // Still tracks start at zero: the names of the buttons tell the cells apart.
    for (int c : {1, 2}) {
        // Each still cell has its own track, named with its cell, such as VID_002_001_t.
        const std::string track = "VID_002_00" + std::to_string(c) + "_t";
        ASSERT_EQ(Plays(Track(check, track)).size(), 1u) << track;
    }
    // VOB ID 3 writes no highlight stream.
    EXPECT_EQ(Track(check, "VID_003_t")->Child("Highlight Stream"), nullptr);
}

TEST_F(HighlightStreamTest, AStillTrackShowsItsHighlightFromItsFirstFrameForOneFrame) {
    struct Case {
        std::string vobType;
        std::string cellType;
        std::string standard;
        std::string start, duration;
    };
    // Still-menu cells, whether in a still menu or a combo, start at zero and last one frame in
    // the target's format. A combo's motion cell and a slide show keep the bitmap's 1 s start and
    // 2 s duration.
    const std::vector<Case> cases = {
        {"StillMenu", "StillMenu", "PAL", "00:00:00;00", "00:00:00;01"},
        {"StillMenu", "StillMenu", "NTSC", "00:00:00:00", "00:00:00:01"},
        {"Combo", "StillMenu", "PAL", "00:00:00;00", "00:00:00;01"},
        // A combo's motion cell keeps the bitmap's own times.
        {"Combo", "Video", "PAL", "00:00:01;00", "00:00:02;00"},
        {"SlideShow", "SlideShow", "PAL", "00:00:01;00", "00:00:02;00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vobType + " " + c.cellType + " " + c.standard);
        StartJobModel();
        // The bitmap's times below are built with FrameSeparator as it stands after the target is
        // set.
        Target(c.standard);
        VTS_Properties& vmg = AddMenus({{c.vobType, 1}});
        // The cell type is set on its own, so a Combo VOB ID can hold either a still cell or a
        // motion cell.
        vmg.Vob_Id().Item(1).CELL_ID().Item(1).VobType = c.cellType;
        BMP_Properties& bitmap = Bitmap(vmg, 1, 1, 1, "VMG_1");
        bitmap.Track_Start_Time_To_Video = "00:00:01" + FrameSeparator + "00";
        bitmap.Track_Duration = "00:00:02" + FrameSeparator + "00";
        AddHighlight(bitmap);
        const ScriptCheck check = Checked(WriteTracks());
        // The VOB ID has one cell, so the first track is the one holding the bitmap.
        const std::vector<const ScriptNode*> tracks = Tracks(check);
        ASSERT_FALSE(tracks.empty());
        const std::vector<const ScriptNode*> plays = Plays(tracks.front());
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(plays[0]->Get("Start Time To Video"), c.start);
        EXPECT_EQ(plays[0]->Get("Duration"), c.duration);
    }
}

// Two highlights of one bitmap: the modes of the first on both, each its own colours, the
// same button names (the highlight is not part of them).
TEST_F(HighlightStreamTest, TwoHighlightsOfABitmapShareTheFirstOnesModesAndTheButtonNames) {
    VTS_Properties& vmg = AddMenus({{"Video", 1}});
    BMP_Properties& bitmap = Bitmap(vmg, 1, 1, 1, "VMG_1");
    // The first highlight's modes are the ones written on both plays.
    HIGHLIGHT_STREAM_Properties& first = AddHighlight(bitmap, "Wide", "Letter", "Pan");
    // The second highlight's own modes are not written.
    HIGHLIGHT_STREAM_Properties& second = AddHighlight(bitmap, "Normal", "Normal", "Normal");
    // Selection colour 4 is written as "5" and 9 as "10", so each play keeps its own colours.
    first.COLOR_GROUP().Item(1).Selection_Color_E2 = 4;
    second.COLOR_GROUP().Item(1).Selection_Color_E2 = 9;
    // Only the second highlight has a second colour set, so only its play has "Button Color 2".
    second.COLOR_GROUP().Add();
    for (HIGHLIGHT_STREAM_Properties* h : {&first, &second}) {
        // One button each. Both are named btn_1_1, because the highlight's index is not part of
        // the name.
        AddButton(*h, {1, 1, 1, 1}, {{0, 0, 1, 1}});
    }

    const ScriptCheck check = Checked(WriteTracks());
    const std::vector<const ScriptNode*> plays = Plays(Track(check, "VID_001_t"));
    ASSERT_EQ(plays.size(), 2u);
    for (const ScriptNode* play : plays) {
        EXPECT_EQ(
            play->Get("Button Mode 1") + play->Get("Button Mode 2") + play->Get("Button Mode 3"),
            "WideLetterPan");
        EXPECT_EQ(Buttons(*play).front()->Get("Name"), "VID_001_001_btn_1_1");
    }
    EXPECT_EQ(plays[0]->Child("Button Color 1")->Child("Selection Color")->Get("Color 1(E2)"), "5");
    EXPECT_EQ(plays[1]->Child("Button Color 1")->Child("Selection Color")->Get("Color 1(E2)"),
              "10");
    EXPECT_EQ(plays[0]->Child("Button Color 2"), nullptr);
    EXPECT_NE(plays[1]->Child("Button Color 2"), nullptr);
}

// E2, E1 and P share their average when the option Equalize is on, raised by the contrast
// boost once; the background is never raised.
TEST_F(HighlightStreamTest, ContrastsFollowTheEqualizeOptionAndTheBoost) {
    struct Case {
        // The two options, then the four contrasts given to both the selection and the action set.
        std::int16_t equalize, highContrast, e2, e1, p, bg;
        std::vector<std::string> percent;  // E2, E1, P, Bg
    };
    // Equalize with 15, 0, 0 averages to 5, and 5 of 15 gives 33 % for E2, E1 and P, while the
    // background's 15 stays 100 %. Without Equalize each value maps alone: 15 gives 100 % and 0
    // gives 0 %. In the boosted cases the background keeps its own share, as 8 gives 53 %.
    const std::vector<Case> cases = {
        {1, 0, 15, 0, 0, 15, {"33 %", "33 %", "33 %", "100 %"}},
        {0, 0, 15, 0, 0, 15, {"100 %", "0 %", "0 %", "100 %"}},
        {1, 1, 8, 8, 8, 8, {"60 %", "60 %", "60 %", "53 %"}},
        // The average drops its fraction: (7 + 8 + 8) / 3 = 7.67 gives 7.
        {1, 0, 7, 8, 8, 0, {"47 %", "47 %", "47 %", "0 %"}},
        {0, 1, 8, 2, 14, 8, {"60 %", "13 %", "100 %", "53 %"}},
        {0, 6, 1, 0, 3, 2, {"100 %", "100 %", "100 %", "13 %"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "Equalize " << c.equalize << ", HighContrast " << c.highContrast << ", "
                     << c.e2 << " " << c.e1 << " " << c.p << " " << c.bg);
        StartJobModel();
        // The options are set on each case's fresh job model before anything is written.
        Options().Equalize = c.equalize;
        Options().HighContrast = c.highContrast;
        VTS_Properties& vmg = AddMenus({{"Video", 1}});
        HIGHLIGHT_STREAM_Properties& h = AddHighlight(Bitmap(vmg, 1, 1, 1, "VMG_1"));
        COLOR_GROUP_Properties& g = h.COLOR_GROUP().Item(1);
        // The selection and action sets get the same contrasts, and both must come out as
        // expected.
        g.Selection_Contrast_E2 = g.Action_Contrast_E2 = c.e2;
        g.Selection_Contrast_E1 = g.Action_Contrast_E1 = c.e1;
        g.Selection_Contrast_P = g.Action_Contrast_P = c.p;
        g.Selection_Contrast_Bg = g.Action_Contrast_Bg = c.bg;
        const ScriptCheck check = Checked(WriteTracks());
        const std::vector<const ScriptNode*> plays = Plays(Track(check, "VID_001_t"));
        ASSERT_EQ(plays.size(), 1u);
        for (const char* set : {"Selection Contrast", "Action Contrast"}) {
            const ScriptNode* lines = plays[0]->Child("Button Color 1")->Child(set);
            EXPECT_EQ(
                (std::vector<std::string>{lines->Get("Color 1(E2)"), lines->Get("Color 2(E1)"),
                                          lines->Get("Color 3(P)"), lines->Get("Color 4(Bg)")}),
                c.percent)
                << set;
        }
    }
}

TEST_F(HighlightStreamTest, ButtonsAreNamedByTitleSetVobCellAndBitmapAndNeighboursByNumber) {
    // Twelve VOB IDs make the twelfth VOB ID's track VID_012_t.
    VTS_Properties& vmg = AddMenus({{"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1},
                                    {"Video", 1}});
    // With the flag cleared, VMG_first, which has no highlight, gets no dummy, so the track has
    // exactly one play.
    vmg.Vob_Id().Item(12).HighLight_Present = false;
    Bitmap(vmg, 12, 1, 1, "VMG_first");
    // The second bitmap of the cell; a neighbour that does not exist is still named.
    AddButton(AddHighlight(Bitmap(vmg, 12, 1, 1, "VMG_second")), {7, 1, 1, 1}, {{0, 0, 1, 1}});
    // Adds VTS1 to VTS9 with no VOB IDs, so the next title set is VTS10.
    for (int n = 2; n <= 10; ++n) {
        AddMenus({});
    }
    VTS_Properties& ten = AddMenus({{"StillMenu", 3}});
    // A still cell 3 of VTS10 gives track VTS_10_001_003_t. Its left neighbour 2 is named btn_1_2.
    AddButton(AddHighlight(Bitmap(ten, 1, 1, 3, "VTS10_1")), {2, 1, 1, 1}, {{0, 0, 1, 1}});

    const ScriptCheck check = Checked(WriteTracks());
    const auto neighbours = [](const ScriptNode& button) {
        return button.Get("Name") + " " + button.Get("Left Button") + " " +
               button.Get("Right Button") + " " + button.Get("Up Button") + " " +
               button.Get("Down Button");
    };
    std::vector<const ScriptNode*> plays = Plays(Track(check, "VID_012_t"));
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(neighbours(*Buttons(*plays[0]).front()),
              "VID_012_001_btn_2_1 VID_012_001_btn_2_7 VID_012_001_btn_2_1 VID_012_001_btn_2_1 "
              "VID_012_001_btn_2_1");
    plays = Plays(Track(check, "VTS_10_001_003_t"));
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(neighbours(*Buttons(*plays[0]).front()),
              "VTS_10_001_003_btn_1_1 VTS_10_001_003_btn_1_2 VTS_10_001_003_btn_1_1 "
              "VTS_10_001_003_btn_1_1 VTS_10_001_003_btn_1_1");
}

// Under a standard conversion the vertical edges follow the frame height; the horizontal
// ones stay.
TEST_F(HighlightStreamTest, RectanglesAreRepeatedPerDisplayModeAndScaledUnderConversion) {
    struct Case {
        // Whether a standard conversion is on, and the disc's source frame rate.
        std::int16_t conversion;
        std::int16_t sourceRate;
        std::vector<std::string> rectangles;
    };
    // Without conversion the rectangle stays as given. From a 25 rate, vertical edges scale by
    // 480/576, so 120 becomes 100 and 360 becomes 300. From a 30 rate they scale by 576/480, so
    // 120 becomes 144 and 360 becomes 432. Each case writes three copies.
    const std::vector<Case> cases = {
        {0, 25, {"100 120 200 360", "100 120 200 360", "100 120 200 360"}},
        {1, 25, {"100 100 200 300", "100 100 200 300", "100 100 200 300"}},
        {1, 30, {"100 144 200 432", "100 144 200 432", "100 144 200 432"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "Conversion " << c.conversion << ", source rate " << c.sourceRate);
        StartJobModel();
        Options().Conversion = c.conversion;
        // DiscFrameRate is set per case after the job model starts.
        DiscFrameRate = c.sourceRate;
        VTS_Properties& vmg = AddMenus({{"Video", 1}});
        HIGHLIGHT_STREAM_Properties& h = AddHighlight(Bitmap(vmg, 1, 1, 1, "VMG_1"));
        AddButton(h, {1, 1, 1, 1}, {{100, 120, 200, 360}});
        const ScriptCheck check = Checked(WriteTracks());
        const std::vector<const ScriptNode*> plays = Plays(Track(check, "VID_001_t"));
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(Rectangles(*Buttons(*plays[0]).front()), c.rectangles);
    }
    // Three areas, one per block; a fourth is never written.
    StartJobModel();
    Options().Conversion = 0;
    VTS_Properties& vmg = AddMenus({{"Video", 1}});
    HIGHLIGHT_STREAM_Properties& h = AddHighlight(Bitmap(vmg, 1, 1, 1, "VMG_1"));
    // Four areas are given, but only the first three are expected as rectangles.
    AddButton(h, {1, 1, 1, 1}, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    const ScriptCheck check = Checked(WriteTracks());
    EXPECT_EQ(Rectangles(*Buttons(*Plays(Track(check, "VID_001_t")).front()).front()),
              (std::vector<std::string>{"1 2 3 4", "5 6 7 8", "9 10 11 12"}));
}

// A highlight whose button-group count is 0 while it has buttons (damaged discs give them):
// its buttons are written without rectangles and the log says so, where asking for the
// last of no rectangles ended the program after all the encoding. A highlight without
// buttons writes an empty list.
TEST_F(HighlightStreamTest, AButtonWithoutAreaIsWrittenWithoutRectanglesAndLogged) {
    // A two-cell motion menu: cell 1 holds buttons without areas, and cell 2 holds a highlight
    // without buttons.
    VTS_Properties& vmg = AddMenus({{"Video", 2}});
    HIGHLIGHT_STREAM_Properties& h = AddHighlight(Bitmap(vmg, 1, 1, 1, "VMG_1"));
    // Two buttons, both without a rectangle. The first names button 2 as its left neighbour.
    AddButton(h, {2, 2, 1, 2}, {});
    AddButton(h, {1, 1, 1, 2}, {});
    // A highlight with no buttons at all.
    AddHighlight(Bitmap(vmg, 1, 1, 2, "VMG_2"));

    std::string text;
    // Writing must not throw for buttons without areas.
    ASSERT_NO_THROW(text = WriteTracks());
    const ScriptCheck check = Checked(text);
    const std::vector<const ScriptNode*> plays = Plays(Track(check, "VID_001_t"));
    ASSERT_EQ(plays.size(), 2u);
    const std::vector<const ScriptNode*> buttons = Buttons(*plays[0]);
    ASSERT_EQ(buttons.size(), 2u);
    for (const ScriptNode* button : buttons) {
        EXPECT_TRUE(Rectangles(*button).empty());
        // Auto action is left off, so it is written as "No".
        EXPECT_EQ(button->Get("Auto Action Mode"), "No");
        // With no rectangles, the neighbours are the last fields of each button.
        EXPECT_EQ(button->children.back()->key, "Down Button");
    }
    EXPECT_EQ(buttons[0]->Get("Left Button"), "VID_001_001_btn_1_2");
    const std::string log = LogLines();
    // The log line is indented by two tabs, and there is one line per area-less button.
    EXPECT_NE(log.find("\t\tButton VID_001_001_btn_1_1 has no highlight area: written without "
                       "rectangles\n"),
              std::string::npos);
    EXPECT_NE(log.find("\t\tButton VID_001_001_btn_1_2 has no highlight area"), std::string::npos);
    // The buttonless highlight writes only the list head and its braces.
    EXPECT_EQ(check.NodeBytes(*plays[1]->Child("Buttons")),
              Block({{7, "Buttons=List"}, {7, "{"}, {7, "}"}}));
}

TEST_F(HighlightStreamTest, ForcedButtonsAndTheScreenFollowTheHighlightAndTheTarget) {
    for (const std::string standard : {"PAL", "NTSC"}) {
        SCOPED_TRACE(standard);
        StartJobModel();
        Target(standard);
        VTS_Properties& vmg = AddMenus({{"Video", 2}});
        // Without forced buttons both are written "Nonexistent". Offset and numerical count are
        // written as given.
        HIGHLIGHT_STREAM_Properties& none = AddHighlight(Bitmap(vmg, 1, 1, 1, "VMG_1"));
        none.Numerical = 3;
        none.Button_Offset = 4;
        // Forced buttons 2 and 3 are written as numbers.
        HIGHLIGHT_STREAM_Properties& forced = AddHighlight(Bitmap(vmg, 1, 1, 2, "VMG_2"));
        forced.Forced_Selected_Button = 2;
        forced.Forced_Activated_Button = 3;
        const ScriptCheck check = Checked(WriteTracks());
        const std::vector<const ScriptNode*> plays = Plays(Track(check, "VID_001_t"));
        ASSERT_EQ(plays.size(), 2u);
        EXPECT_EQ(plays[0]->Get("Forced Selected Button #"), "Nonexistent");
        EXPECT_EQ(plays[0]->Get("Forced Activated Button #"), "Nonexistent");
        EXPECT_EQ(plays[0]->Get("Offset Number"), "4");
        EXPECT_EQ(plays[0]->Get("# of Numerical Select Buttons"), "3");
        EXPECT_EQ(plays[1]->Get("Forced Selected Button #"), "2");
        EXPECT_EQ(plays[1]->Get("Forced Activated Button #"), "3");
        // End Time of Select is zero in the target's format.
        EXPECT_EQ(plays[1]->Get("End Time of Select"), "00:00:00" + FrameSeparator + "00");
        // The screen height and resolution follow the target: 576 for PAL and 480 for NTSC.
        EXPECT_EQ(plays[1]->Child("Screen Size")->Get("Y"), standard == "PAL" ? "576" : "480");
        EXPECT_EQ(plays[1]->Get("Resolution"), standard);
    }
}

// A motion menu that has highlights gets, for a bitmap without any, a highlight of one
// button that shows nothing and leads to itself.
TEST_F(HighlightStreamTest, AMotionMenusBitmapWithoutHighlightGetsTheDummyLineForLine) {
    for (const std::string standard : {"PAL", "NTSC"}) {
        SCOPED_TRACE(standard);
        StartJobModel();
        Target(standard);
        // The two empty title sets make the third VTS2, as in the full highlight test.
        AddMenus({});
        AddMenus({});
        VTS_Properties& titleSet = AddMenus({{"Video", 3}});
        // The first bitmap has no highlight, so it gets a dummy named btn_1.
        Bitmap(titleSet, 1, 1, 3, "VTS2_0_1_0001");
        // The second bitmap has no asset name and no highlight, yet it still gets a dummy that
        // starts at 5 s 10 frames.
        BMP_Properties& second = Bitmap(titleSet, 1, 1, 3, "");
        second.Track_Start_Time_To_Video = "00:00:05" + FrameSeparator + "10";

        const ScriptCheck check = Checked(WriteTracks());
        const ScriptNode* track = Track(check, "VTS_2_001_t");
        ASSERT_NE(track, nullptr);
        const std::vector<const ScriptNode*> plays = Plays(track);
        ASSERT_EQ(plays.size(), 2u);
        const std::string s = FrameSeparator;
        const bool ntsc = standard == "NTSC";
        // The dummy's duration is the bitmap's Time(4). Under NTSC the dummy is written with
        // drop-frame timecode.
        std::vector<std::pair<int, std::string>> lines = {
            {6, "Item=Highlight Play"},
            {6, "{"},
            {7, "Data="},
            {7, "Start Time To Video=00:00:05" + s + "10"},
            {7, "Resolution=" + standard},
            {7, ntsc ? "Drop Type=Drop frame" : "Drop Type=Non-drop frame"},
            {7, "Start Time=00:00:00" + s + "00"},
            {7, "Duration=00:00:04" + s + "00"},
            {7, "Button Mode 1="},
            {7, "Button Mode 2="},
            {7, "Button Mode 3="},
        };
        // Three colour sets, each with colour 1 at 0 % contrast in both selection and action.
        for (int k = 1; k <= 3; ++k) {
            lines.push_back({7, "Button Color " + std::to_string(k) + "=Button Color"});
            lines.push_back({7, "{"});
            for (const std::string set : {"Selection", "Action"}) {
                lines.insert(lines.end(), {{8, set + " Color=Color"},
                                           {8, "{"},
                                           {9, "Color 1(E2)=1"},
                                           {9, "Color 2(E1)=1"},
                                           {9, "Color 3(P)=1"},
                                           {9, "Color 4(Bg)=1"},
                                           {8, "}"},
                                           {8, set + " Contrast=Contrast"},
                                           {8, "{"},
                                           {9, "Color 1(E2)=0 %"},
                                           {9, "Color 2(E1)=0 %"},
                                           {9, "Color 3(P)=0 %"},
                                           {9, "Color 4(Bg)=0 %"},
                                           {8, "}"}});
            }
            lines.push_back({7, "}"});
        }
        // The dummy's button is named by the bitmap alone, with no button number.
        const std::string name = "VTS_2_001_003_btn_2";
        lines.insert(lines.end(), {{7, "Buttons=List"},
                                   {7, "{"},
                                   {8, "Item=Button"},
                                   {8, "{"},
                                   {9, "Name=" + name},
                                   {9, "Button Number=1"},
                                   {9, "Color Index=1"},
                                   {9, "Auto Action Mode=No"}});
        // Three identical 3,3 to 5,5 rectangles.
        for (int r = 1; r <= 3; ++r) {
            lines.insert(lines.end(), {{9, "Highlight Area No." + std::to_string(r) + "=Rectangle"},
                                       {9, "{"},
                                       {10, "X1=3"},
                                       {10, "Y1=3"},
                                       {10, "X2=5"},
                                       {10, "Y2=5"},
                                       {9, "}"}});
        }
        lines.insert(lines.end(), {{9, "Left Button=" + name},
                                   {9, "Right Button=" + name},
                                   {9, "Up Button=" + name},
                                   {9, "Down Button=" + name},
                                   {8, "}"},
                                   {7, "}"},
                                   {7, "Screen Size=Size"},
                                   {7, "{"},
                                   {8, "X=720"},
                                   {8, ntsc ? "Y=480" : "Y=576"},
                                   {7, "}"},
                                   {7, "End Time of Select=00:00:00" + s + "00"},
                                   {7, "Offset Number=0"},
                                   {7, "# of Numerical Select Buttons=1"},
                                   {7, "Forced Selected Button #=Nonexistent"},
                                   {7, "Forced Activated Button #=Nonexistent"},
                                   {6, "}"}});
        EXPECT_EQ(check.NodeBytes(*plays[1]), Block(lines));
        // The first bitmap, also without a highlight, got its own.
        EXPECT_EQ(Buttons(*plays[0]).front()->Get("Name"), "VTS_2_001_003_btn_1");
        EXPECT_EQ(track->Children("Highlight Stream").size(), 1u);
        // The log notes each dummy being generated.
        EXPECT_NE(LogLines().find("Generating Dummy Highlight\n"), std::string::npos);
    }
}

// Only a motion menu marked as having highlights gets dummies; a bitmap without a start time
// gets none, but the head it asked for stays.
TEST_F(HighlightStreamTest, DummiesAreForMotionMenusWithHighlightsOnly) {
    // VOB IDs 1, 3 and 4 are motion menus and VOB ID 2 is a still menu. VOB ID 4 has two cells.
    VTS_Properties& vmg = AddMenus({{"Video", 1}, {"StillMenu", 1}, {"Video", 1}, {"Video", 2}});
    for (int o = 1; o <= 3; ++o) {
        // Bitmaps without highlights in VOB IDs 1 to 3.
        Bitmap(vmg, o, 1, 1, "VMG_" + std::to_string(o));
    }
    // With the flag cleared, VOB ID 3's bitmap gets no dummy.
    vmg.Vob_Id().Item(3).HighLight_Present = false;
    // One real highlight and one dummy share the head.
    AddHighlight(Bitmap(vmg, 4, 1, 1, "VMG_41"));
    // Bitmap 1 of cell 2 has no start time, so it gets no dummy.
    Bitmap(vmg, 4, 1, 2, "VMG_42").Track_Start_Time_To_Video.clear();
    // Bitmap 2 of cell 2 gets the dummy that shares VOB ID 4's head with VMG_41's real highlight.
    Bitmap(vmg, 4, 1, 2, "VMG_43");

    const ScriptCheck check = Checked(WriteTracks());
    // VOB ID 1 is flagged and motion, so its bitmap gets one dummy play.
    EXPECT_EQ(Plays(Track(check, "VID_001_t")).size(), 1u);
    EXPECT_EQ(Track(check, "VID_002_001_t")->Child("Highlight Stream"), nullptr);
    EXPECT_EQ(Track(check, "VID_003_t")->Child("Highlight Stream"), nullptr);
    const ScriptNode* track = Track(check, "VID_004_t");
    const std::vector<const ScriptNode*> plays = Plays(track);
    ASSERT_EQ(plays.size(), 2u);
    // The dummy is named by cell 002 and bitmap 2.
    EXPECT_EQ(Buttons(*plays[1]).front()->Get("Name"), "VID_004_002_btn_2");
    EXPECT_EQ(track->Children("Highlight Stream").size(), 1u);
    EXPECT_EQ(track->Child("Highlight Stream")->Get("Stream Number"), "0");
}

// The dummy reads its bitmap in the stream that carries the highlights. Reading the first
// stream at the same cell and bitmap ended the program when that stream had fewer of them,
// or took the times of another stream's bitmap.
TEST_F(HighlightStreamTest, TheDummyTakesItsBitmapFromTheStreamThatCarriesTheHighlights) {
    // Three cells whose highlights are on stream 2.
    VTS_Properties& vmg = AddMenus({{"Video", 3}}, 2);
    // Stream 1 has a single bitmap, in cell 1.
    Bitmap(vmg, 1, 1, 1, "VMG_s1");
    AddHighlight(Bitmap(vmg, 1, 2, 1, "VMG_s2_1"));
    // Stream 2's bitmap in cell 3 has no highlight, so its dummy must take this start time.
    BMP_Properties& later = Bitmap(vmg, 1, 2, 3, "VMG_s2_3");
    later.Track_Start_Time_To_Video = "00:00:07;12";

    std::string text;
    ASSERT_NO_THROW(text = WriteTracks());
    const ScriptCheck check = Checked(text);
    const std::vector<const ScriptNode*> plays = Plays(Track(check, "VID_001_t"));
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1]->Get("Start Time To Video"), "00:00:07;12");
    // The dummy is named by cell 003 and bitmap 1 of stream 2.
    EXPECT_EQ(Buttons(*plays[1]).front()->Get("Name"), "VID_001_003_btn_1");
}

// Under a conversion to PAL the dummy's times are converted as the bitmap's sub-picture play
// converts them; the kinds it used before had the frame field rescaled, so a highlight and
// its sub-picture drifted apart.
TEST_F(HighlightStreamTest, TheDummysTimesAreTheBitmapsSubPicturePlayTimes) {
    // Once without and once with the conversion to PAL.
    for (const std::int16_t conversion : {0, 1}) {
        SCOPED_TRACE(conversion);
        StartJobModel();
        Options().Conversion = conversion;
        VTS_Properties& vmg = AddMenus({{"Video", 1}});
        // The cell has sub-pictures, so each bitmap also gets a sub-picture play to compare
        // against.
        vmg.Vob_Id().Item(1).CELL_ID().Item(1).Cell_Sub_Present = true;
        AddHighlight(Bitmap(vmg, 1, 1, 1, "VMG_1"));
        BMP_Properties& bitmap = Bitmap(vmg, 1, 1, 1, "VMG_2");
        // The bitmap's times are given with ':' as the frame separator.
        bitmap.Track_Start_Time_To_Video = "00:00:01:20";
        bitmap.Track_Duration = "00:00:03:15";

        const ScriptCheck check = Checked(WriteTracks());
        const ScriptNode* track = Track(check, "VID_001_t");
        const std::vector<const ScriptNode*> plays = Plays(track);
        ASSERT_EQ(plays.size(), 2u);
        const ScriptNode* subPicture = nullptr;
        // Searches the first sub-picture stream's plays for the one showing VMG_2.
        for (const ScriptNode* play : track->Child("Sub-Picture Streams")
                                          ->Child("Item")
                                          ->Children("Item", "Sub-Picture Play")) {
            if (play->Get("Data") == "VMG_2") {
                subPicture = play;
            }
        }
        ASSERT_NE(subPicture, nullptr);
        EXPECT_EQ(plays[1]->Get("Start Time To Video"), subPicture->Get("Start Time To Video"));
        EXPECT_EQ(plays[1]->Get("Duration"), subPicture->Get("Duration"));
        // In both cases the frame field stays 15, written after ';'.
        EXPECT_EQ(plays[1]->Get("Duration"), "00:00:03;15");
    }
}

}  // namespace
}  // namespace velundra::testing
