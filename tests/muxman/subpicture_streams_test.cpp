// The sub-picture and highlight streams of a segment: stream numbering, plays cut at their
// cell's end, colours and contrasts, and the buttons left after the dead-button pass.
#include <gtest/gtest.h>

#include "muxman/subpicture_streams.h"
#include "muxman_test_support.h"
#include "platform/process_runner.h"

namespace velundra::testing {
namespace {

using namespace muxman;

class SubPictureStreamsTest : public MuxmanTest {
protected:
    // The video manager's VOB ID 1 of the type, two cells that carry sub-pictures, the
    // second ending at 00:00:20:00 (frame 501 of a "Video" VOB ID).
    VOB_ID_Properties& Vob(const std::string& type) {
        VTS_Properties& vmg = AddItem({{type, 2}});
        VOB_ID_Properties& vob = vmg.Vob_Id().Item(1);
        // Every cell is marked as carrying sub-pictures, so it is the bitmaps themselves that
        // decide what gets written.
        for (CELL_ID_Properties& cell : vob.CELL_ID()) {
            cell.Cell_Sub_Present = true;
        }
        // A stop-enabled play in this cell is cut at this time. From a start of 00:00:15:00, that
        // leaves 00:00:05:01.
        vob.CELL_ID().Item(2).ActualSceneEndTimeWithOutDrop = "00:00:20:00";
        return vob;
    }

    // Adds one bitmap to stream s, cell c. The fields are filled with values whose written form
    // the tests below spell out.
    static BMP_Properties& Bitmap(VOB_ID_Properties& vob, std::int64_t s, std::int64_t c,
                                  const std::string& language) {
        BMP_Properties& bitmap =
            *DenseItem(DenseItem(vob.SUB_STREAM(), s).CELL_DETAILS(), c).bmp().Add();
        bitmap.Cell_FileName = "picture";
        bitmap.FilePath = "/pictures/" + language + ".bmp";
        bitmap.Language = language;
        bitmap.Display_Mode = "Wide";
        bitmap.Track_Start_Time_To_Video = "00:00:15;00";
        // The start time is given with a semicolon before the frames, yet the expected play reads
        // Start=00:00:15:00. The writer therefore outputs a colon there.
        bitmap.Track_Duration = "00:00:10:00";
        bitmap.ForcedStart = "No";
        bitmap.Display_Area_X1 = 10;
        bitmap.Display_Area_Y1 = 20;
        bitmap.Display_Area_X2 = 709;
        bitmap.Display_Area_Y2 = 475;
        // Only Y2 of the converted area is set. With conversion on, the play is written as Display
        // Area=0,0,0,570, which shows that the converted fields replace all four values.
        bitmap.ConvertedDisplay_Area_Y2 = 570;
        // Colours and contrasts are written in the order E2, E1, P, background. Here that gives
        // Color=3 2 1 0, and Contr=15 0 8 0 because the unset E1 and background contrasts stay 0.
        bitmap.Color_E2 = 3;
        bitmap.Color_E1 = 2;
        bitmap.Color_P = 1;
        bitmap.Contrast_E2 = 15;
        bitmap.Contrast_P = 8;
        return bitmap;
    }
};

TEST_F(SubPictureStreamsTest, StreamsWithoutAWrittenBitmapTakeNoNumber) {
    VOB_ID_Properties& vob = Vob("Video");
    // Stream 1's only bitmap lies in this dummy cell, so stream 1 writes nothing. Stream 2 is then
    // numbered 1.
    DiscVTS().Item(1).Video().Item(1).VobId().Item(1).CellId().Item(1).DummyCell = true;
    Bitmap(vob, 1, 1, "de");  // stream 1 shows only in the dummy cell
    Bitmap(vob, 2, 1, "de");
    Bitmap(vob, 2, 2, "fr").EnableStop = true;
    // A bitmap without a picture file name is skipped: no play for it appears in the expected
    // text.
    Bitmap(vob, 2, 2, "it").Cell_FileName.clear();  // no picture
    Bitmap(vob, 2, 2, "nl");

    const auto play = [&](const std::string& language, const std::string& duration) {
        return std::vector<std::string>{
            L(3, "Item=Sub-Picture Play"),
            L(3, "{"),
            L(4, "File=" + platform::ToolPath("/pictures/" + language + ".bmp")),
            L(4, "Start=00:00:15:00"),
            L(4, "Forced Start=No"),
            L(4, "Time Code=PAL"),
            L(4, "Duration=" + duration),
            L(4, "Origin=0,0"),
            L(4, "Display Area=10,20,709,475"),
            L(4, "Color 1(Pa)=ff0000 = = ="),
            L(4, "Color 2(E1)=000000 = = ="),
            L(4, "Color 3(E2)=ffffff = = ="),
            L(4, "Color=3 2 1 0"),
            L(4, "Contr=15 0 8 0"),
            L(3, "}")};
    };
    // With SingleMXP on, the stream's language is fr, the language of its first written play; with
    // it off, it is en.
    for (const std::int16_t single : {1, 0}) {
        SCOPED_TRACE(single);
        Options().SingleMXP = single;
        std::vector<std::string> want = {
            L(2, "Item=Sub-Picture Stream"), L(2, "{"),
            L(3, "Stream Number=1"),         L(3, single == 1 ? "Language=fr" : "Language=en"),
            L(3, "Language Extension=0"),    L(3, "Display Mode=Wide")};
        // A stop-enabled play is cut at the end of cell 2 (frame 501): 126 frames.
        for (const auto& lines : {play("fr", "00:00:05:01"), play("nl", "00:00:00:00")}) {
            // Only the fr play is stop-enabled and cut at the cell's end. The nl play is expected
            // with a duration of 00:00:00:00.
            want.insert(want.end(), lines.begin(), lines.end());
        }
        want.push_back(L(2, "}"));
        EXPECT_EQ(Written([&](ScriptFile& s) { WriteSubPictureStreams(s, 1, 1); }), Text(want));
    }
    // Converted to PAL, the plays take the areas the conversion made.
    Options().Conversion = 1;
    // The source is NTSC and Conversion is 1, so the plays must be turned into PAL.
    VideoStandard = "NTSC";
    const std::string converted = Written([&](ScriptFile& s) { WriteSubPictureStreams(s, 1, 1); });
    // Both plays, fr and nl, take the converted area, and their time code becomes PAL.
    EXPECT_EQ(CountLines(converted, L(4, "Display Area=0,0,0,570")), 2);
    EXPECT_EQ(CountLines(converted, L(4, "Time Code=PAL")), 2);
    // A value only an edited registry holds converts nothing: the source's areas, in the
    // source's time code, as the rest of the disc is built.
    Options().Conversion = 2;
    // With Conversion at 2 and the source still NTSC, both the areas and the NTSC non-drop time
    // code stay as they are.
    const std::string kept = Written([&](ScriptFile& s) { WriteSubPictureStreams(s, 1, 1); });
    EXPECT_EQ(CountLines(kept, L(4, "Display Area=10,20,709,475")), 2);
    EXPECT_EQ(CountLines(kept, L(4, "Time Code=NTSC non-drop")), 2);
}

TEST_F(SubPictureStreamsTest, AHighlightPlayWritesItsColoursAndTheButtonsLeftLive) {
    // Level 3 multiplies contrasts by 1.35 and rounds down. Selection E2 10 becomes 13, E1 14 is
    // capped at 15, and the 15s are unchanged, giving Selection Contr=13 15 0 15 and Action
    // Contr=15 15 15 0.
    Options().HighContrast = 3;
    VOB_ID_Properties& vob = Vob("Video");
    HIGHLIGHT_STREAM_Properties& highlight = AddHighlight(1, 1, 1, 2, {"Nop", "Nop", "Nop", "Nop"});
    BMP_Properties& bitmap = vob.SUB_STREAM().Item(1).CELL_DETAILS().Item(2).bmp().Item(1);
    bitmap.Track_Start_Time_To_Video = "00:00:15:00";
    bitmap.Track_Duration = "00:00:10:00";
    // The comma-separated mode is written with a slash, as Wide/Letter.
    highlight.ButtonMode_1 = "Wide, Letter";
    // Forced Selected Button is left unset, so the play writes Nonexistent for it.
    highlight.Numerical = 2;
    highlight.Forced_Activated_Button = 2;
    // Colours are written one higher than held, in the order E2, E1, P, background. Selection 0,
    // 15, 3, 1 becomes 1 16 4 2, and Action 1, 2, 3, 4 becomes 2 3 4 5.
    COLOR_GROUP_Properties& group = *highlight.COLOR_GROUP().Add();
    group.Selection_Color_E1 = 15;
    group.Selection_Color_P = 3;
    group.Selection_Color_Bg = 1;
    group.Selection_Contrast_E2 = 10;
    group.Selection_Contrast_E1 = 14;
    group.Selection_Contrast_Bg = 15;
    group.Action_Color_E2 = 1;
    group.Action_Color_E1 = 2;
    group.Action_Color_P = 3;
    group.Action_Color_Bg = 4;
    group.Action_Contrast_E2 = 15;
    group.Action_Contrast_E1 = 15;
    group.Action_Contrast_P = 15;
    BUTTON_DETAILS& buttons = highlight.BUTTON_DETAILS();
    buttons.Item(3).Dummy = true;  // marked by an earlier pass
    *buttons.Item(1).HIGH_LIGHT_AREA().Find(1) = {10, 110, 20, 60};
    buttons.Item(2).Color_Index = 1;
    buttons.Item(2).HIGH_LIGHT_AREA().Add();
    // An auto-action button is written with Auto Action Mode=Yes.
    buttons.Item(4).Auto_Action = true;
    buttons.Item(4).HIGH_LIGHT_AREA().Add();
    buttons.Item(4).HIGH_LIGHT_AREA().Add();

    // Builds one expected Button item. Its arrows are written in the order left, right, up, down,
    // not in the order the arguments are taken.
    const auto button = [](int b, int colour, const char* mode, std::vector<std::string> areas,
                           int left, int right, int up, int down) {
        std::vector<std::string> lines = {L(4, "Item=Button"), L(4, "{"),
                                          L(5, "Name=Button" + std::to_string(b)),
                                          L(5, "Color Index=" + std::to_string(colour)),
                                          L(5, std::string("Auto Action Mode=") + mode)};
        for (const std::string& area : areas) {
            lines.push_back(L(5, area));
        }
        for (const std::string& line : {"Left Button=Button" + std::to_string(left),
                                        "Right Button=Button" + std::to_string(right),
                                        "Up Button=Button" + std::to_string(up),
                                        "Down Button=Button" + std::to_string(down)}) {
            lines.push_back(L(5, line));
        }
        lines.push_back(L(4, "}"));
        return lines;
    };
    // Although the bitmap's track lasts ten seconds, both the duration and the select end time are
    // cut at cell 2's end: 00:00:20:00 minus 00:00:15:00 gives 00:00:05:01.
    std::vector<std::string> want = {L(2, "Item=Highlight Stream"),
                                     L(2, "{"),
                                     L(3, "Item=Highlight Play"),
                                     L(3, "{"),
                                     L(4, "Start=00:00:15:00"),
                                     L(4, "Duration=00:00:05:01"),
                                     L(4, "Select End Time=00:00:05:01"),
                                     L(4, "Button Mode 1=Wide/Letter"),
                                     L(4, "Button Mode 2="),
                                     L(4, "Button Mode 3="),
                                     L(4, "Offset=0"),
                                     L(4, "Numeric Selected Buttons=2"),
                                     L(4, "Forced Selected Button=Nonexistent"),
                                     L(4, "Forced Activated Button=Button2"),
                                     L(4, "Item=Button Color 1"),
                                     L(4, "{"),
                                     L(5, "Selection Color=1 16 4 2"),
                                     L(5, "Selection Contr=13 15 0 15"),
                                     L(5, "Action Color=2 3 4 5"),
                                     L(5, "Action Contr=15 15 15 0"),
                                     L(4, "}")};
    // Button 3 is not written and keeps its number; the arrows that led to it lead on.
    for (const auto& lines :
         {button(1, 0, "No", {"Area 1=10,20,110,60", "Area 2=", "Area 3="}, 4, 2, 4, 2),
          button(2, 1, "No", {"Area 1=0,0,10,0", "Area 2=0,0,0,0", "Area 3="}, 1, 4, 1, 4),
          button(4, 0, "Yes", {"Area 1=0,0,10,0", "Area 2=0,0,0,0", "Area 3=0,0,0,0"}, 2, 1, 2,
                 1)}) {
        want.insert(want.end(), lines.begin(), lines.end());
    }
    want.push_back(L(3, "}"));
    want.push_back(L(2, "}"));
    // Buttons 1, 2 and 4 are written. Button 2's right and down arrows skip the dead button 3 to
    // reach 4, and button 4's right and down arrows wrap round to 1.
    EXPECT_EQ(Written([](ScriptFile& s) { WriteHighlightStream(s, 1, 1); }), Text(want));
}

// For a still menu, the highlight starts at the cell's start, whatever the bitmap's start time is.
TEST_F(SubPictureStreamsTest, AStillMenusHighlightStartsAtTheCellAndEndsWithIt) {
    VOB_ID_Properties& vob = Vob("StillMenu");
    vob.CELL_ID().Item(1).ActualSceneEndTimeWithOutDrop = "00:00:00:11";
    AddHighlight(1, 1, 1, 1, {"Nop"});
    BMP_Properties& bitmap = vob.SUB_STREAM().Item(1).CELL_DETAILS().Item(1).bmp().Item(1);
    bitmap.Track_Duration = "00:00:10:00";
    const std::string text = Written([](ScriptFile& s) { WriteHighlightStream(s, 1, 1); });
    EXPECT_EQ(CountLines(text, L(4, "Start=00:00:00:00")), 1);
    // Cell 1 ends at frame 11, so the highlight lasts 12 frames, frames 0 to 11 inclusive, instead
    // of the track's ten seconds.
    EXPECT_EQ(CountLines(text, L(4, "Duration=00:00:00:12")), 1);
    EXPECT_EQ(CountLines(text, L(4, "Select End Time=00:00:00:12")), 1);
}

TEST_F(SubPictureStreamsTest, HighlightsComeOnlyFromTheStreamTheyWereMatchedTo) {
    VOB_ID_Properties& vob = Vob("Video");
    // Three highlights in cell 1, on streams 1, 2 and 3, with one, two and three buttons. The
    // button count shows which stream was written.
    AddHighlight(1, 1, 1, 1, {"Nop"});
    AddHighlight(1, 1, 2, 1, {"Nop", "Nop"});
    AddHighlight(1, 1, 3, 1, {"Nop", "Nop", "Nop"});
    // Only the highlight of stream 2 is written: one play with two buttons.
    vob.SubStreamUsed = 2;
    const std::string text = Written([](ScriptFile& s) { WriteHighlightStream(s, 1, 1); });
    EXPECT_EQ(CountLines(text, L(3, "Item=Highlight Play")), 1);
    EXPECT_EQ(CountLines(text, L(4, "Item=Button")), 2);
    // With no stream matched, no highlight stream is written at all, not even an empty item.
    vob.SubStreamUsed = 0;
    EXPECT_EQ(Written([](ScriptFile& s) { WriteHighlightStream(s, 1, 1); }), "");
}

TEST_F(MuxmanTest, ContrastsAreRaisedByTheHighContrastLevelUpToOpaque) {
    const std::int16_t contrasts[] = {0, 4, 10, 14};
    // Worked example for level 2: 4 x 1.25 = 5 and 10 x 1.25 = 12.5, which becomes 12. Any result
    // above 15 is capped at 15.
    const std::int16_t levels[][4] = {
        {0, 4, 10, 14},    // 0: as held
        {0, 4, 11, 15},    // 1: x 1.15, rounded down
        {0, 5, 12, 15},    // 2: x 1.25
        {0, 5, 13, 15},    // 3: x 1.35
        {0, 6, 15, 15},    // 4: x 1.5
        {0, 7, 15, 15},    // 5: x 1.75
        {15, 15, 15, 15},  // 6: opaque
    };
    for (std::int16_t level = 0; level <= 6; ++level) {
        Options().HighContrast = level;
        for (int i = 0; i < 4; ++i) {
            // ApplyHighContrast depends only on Options().HighContrast here, so the plain fixture
            // is enough.
            EXPECT_EQ(ApplyHighContrast(contrasts[i]), levels[level][i])
                << "level " << level << ", contrast " << contrasts[i];
        }
    }
}

TEST_F(SubPictureStreamsTest, EqualizedContrastsTakeTheMeanOfThePixelKinds) {
    Vob("Video");
    HIGHLIGHT_STREAM_Properties& highlight = AddHighlight(1, 1, 1, 1, {"Nop"});
    COLOR_GROUP_Properties& group = *highlight.COLOR_GROUP().Add();
    // E1 is left at 0 and still counts in the mean. The background is excluded from the mean and
    // keeps its own 9.
    group.Selection_Contrast_P = 15;
    group.Selection_Contrast_E2 = 4;
    group.Selection_Contrast_Bg = 9;
    Options().Equalize = 1;
    const std::string text = Written([](ScriptFile& s) { WriteHighlightStream(s, 1, 1); });
    EXPECT_EQ(CountLines(text, L(5, "Selection Contr=6 6 6 9")), 1);  // (15 + 0 + 4) / 3
}

}  // namespace
}  // namespace velundra::testing
