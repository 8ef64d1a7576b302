// The arithmetic of the preview's playback and the script editor's text rules, as tables.
#include <gtest/gtest.h>

#include "ui/preview/playback_rules.h"
#include "ui/preview/script_editor.h"

namespace velundra::ui {
namespace {

// ScaleSlider's maximum is seconds times rate rounded to the nearest whole, halves to even, and
// the tick is a tenth of that unrounded product. For example, 2.5 s at 25 gives 62.5, so the
// maximum is 62 and the tick comes from 6.25 and is 6. A still of 0.04 s still gets a maximum and
// tick of 1.
TEST(PlaybackRules, SliderScaleSeeksAndToolTip) {
    struct Scale {
        double seconds;
        bool still;
        int rate;
        int maximum;
        int tick;
    };
    for (const Scale& c : {Scale{10, false, 25, 250, 25}, Scale{10, false, 30, 300, 30},
                           Scale{10.01, false, 30, 300, 30}, Scale{0.04, true, 25, 1, 1},
                           Scale{2.5, false, 25, 62, 6},   // 62.5 and 6.2: halves to even
                           Scale{0.1, false, 25, 2, 0}}) {
        const SliderScale scale = ScaleSlider(c.seconds, c.still, c.rate);
        EXPECT_EQ(scale.maximum, c.maximum) << c.seconds;
        EXPECT_EQ(scale.tickFrequency, c.tick) << c.seconds;
    }

    struct Seek {
        int value;
        int rate;
        double seconds;
    };
    // SeekSeconds divides the value by the rate and rounds half to even: 137/25 = 5.48 gives 5,
    // 75/30 = 2.5 gives 2, and 105/30 = 3.5 gives 4.
    for (const Seek& c : {Seek{137, 25, 5}, Seek{12, 25, 0}, Seek{13, 25, 1}, Seek{75, 30, 2},
                          Seek{105, 30, 4}, Seek{0, 30, 0}}) {
        EXPECT_EQ(SeekSeconds(c.value, c.rate), c.seconds) << c.value << "/" << c.rate;
    }
    // SliderFrame is the inverse product: 5.5 s at 25 is 137.5, which rounds to 138.
    EXPECT_EQ(SliderFrame(0.5, 25), 12);  // 12.5 to even
    EXPECT_EQ(SliderFrame(5.5, 25), 138);
    EXPECT_EQ(FrameToolTip(0.5, 25), "Frame# 12.5");
    EXPECT_EQ(FrameToolTip(2, 30), "Frame# 60");
    // The tooltip shows the unrounded frame, at most 15 significant digits.
    EXPECT_EQ(FrameToolTip(1.0 / 3, 25), "Frame# 8.33333333333333");
}

// The full area is 9060 by 5564 twips, and each switch halves or doubles it. Halving rounds half
// to even, so doubling back from 2782 gives 5564 again.
TEST(PlaybackRules, VideoAreaHalvesAndDoublesInTwips) {
    const VideoArea full;
    const VideoArea half = SwitchVideoArea(full);
    EXPECT_EQ(half.widthTwips, 4530);
    EXPECT_EQ(half.heightTwips, 2782);  // 2782.5 to even
    EXPECT_TRUE(half.halfSize);
    const VideoArea back = SwitchVideoArea(half);
    EXPECT_EQ(back.widthTwips, 9060);
    EXPECT_EQ(back.heightTwips, 5564);
    EXPECT_FALSE(back.halfSize);
    // These pixel counts match 15 twips per pixel rounded to the nearest: 5564/15 = 370.9 gives
    // 371, and 2782/15 = 185.5 gives 185.
    EXPECT_EQ(TwipsToPixels(9060), 604);
    EXPECT_EQ(TwipsToPixels(5564), 371);
    EXPECT_EQ(TwipsToPixels(2782), 185);

    const std::string caption = "Half Size PREVIEW Window";
    const std::string toFull = SwitchSizeCaption(caption, false);
    EXPECT_EQ(toFull, "Full Size PREVIEW Window");
    EXPECT_EQ(SwitchSizeCaption(toFull, true), caption);
    // Every "Half" in the caption becomes "Full" when the second argument is false, and every
    // "Full" becomes "Half" when it is true.
    EXPECT_EQ(SwitchSizeCaption("Half or Half", false), "Full or Full");
}

// A zero third argument gives no cell suffix, and both non-zero values shown give "_001". A fourth
// argument of 1 inserts ".Conversion".
TEST(ScriptEditorRules, NamesOfTheScriptAndItsTestCopy) {
    EXPECT_EQ(ScriptFileName("/j/VIDEO_TS", "001", 0, 0), "/j/VIDEO_TS/FRAMESERVING/001.avs");
    EXPECT_EQ(ScriptFileName("/j/VIDEO_TS", "002", 3, 0), "/j/VIDEO_TS/FRAMESERVING/002_001.avs");
    EXPECT_EQ(ScriptFileName("/j/V", "002", 1, 1), "/j/V/FRAMESERVING/002_001.Conversion.avs");
    EXPECT_EQ(ScriptFileName("/j/V", "001", 0, 1), "/j/V/FRAMESERVING/001.Conversion.avs");
    EXPECT_EQ(TestScriptName("/j/V/FRAMESERVING/001.avs"), "/j/V/FRAMESERVING/001.avs.t.avs");
}

TEST(ScriptEditorRules, WhatTheEditorShowsAndWhatASavedTextBecomes) {
    const std::string footer = "AddAudio()\r\nConvertToYUY2(interlaced=true)";
    struct Case {
        const char* what;
        std::string file;
        std::int16_t conversion;
        std::int16_t quenc;
        std::string shown;
        bool writeBack;
    };
    // Blank lines are always dropped. Without the marker, the footer is appended and written back,
    // with YUY2 turned into YV12 under QuEnc. Conversion 1 appends nothing. A line holding
    // "#Completed" hides itself, blocks the footer and the write-back, and the match is
    // case-sensitive.
    const Case cases[] = {
        {"incomplete, QuEnc", "A()\r\n\r\nB()\r\n", 0, 1,
         "A()\r\nB()\r\nAddAudio()\r\nConvertToYV12(interlaced=true)", true},
        {"incomplete, another encoder", "A()\r\nB()", 0, 0, "A()\r\nB()\r\n" + footer, true},
        {"incomplete in a conversion job", "A()\r\nB()\r\n", 1, 1, "A()\r\nB()\r\n", false},
        // A value only an edited registry holds converts nothing.
        {"incomplete, conversion 2", "A()\r\nB()", 2, 0, "A()\r\nB()\r\n" + footer, true},
        {"complete, with blank lines", "A()\r\n\r\nB()\r\n\r\n#Completed - DO NOT ALTER THIS LINE!!!!!!\r\n",
         0, 1, "A()\r\nB()\r\n", false},
        {"a marker anywhere in a line", "A() #Completed by hand\r\nB()\r\n", 0, 0, "B()\r\n", false},
        {"the marker's letter case counts", "A()\r\n#COMPLETED\r\n", 1, 0,
         "A()\r\n#COMPLETED\r\n", false}};
    for (const Case& c : cases) {
        const EditorScript script = ScriptForEditor(c.file, c.conversion, c.quenc, footer);
        EXPECT_EQ(script.text, c.shown) << c.what;
        EXPECT_EQ(script.writeBack, c.writeBack) << c.what;
    }

    const std::string marker = "#Completed - DO NOT ALTER THIS LINE!!!!!!\r\n";
    // ScriptFileText ends an unterminated text with CR LF before it adds the marker line.
    EXPECT_EQ(ScriptFileText("A()\r\nB()"), "A()\r\nB()\r\n" + marker);
    // A text ending with CR LF leaves an empty line before the marker, which a new load drops,
    // and the marker is never doubled.
    const std::string saved = ScriptFileText("A()\r\nB()\r\n");
    EXPECT_EQ(saved, "A()\r\nB()\r\n\r\n" + marker);
    // The reloaded text loses the empty line and the marker, so saving it again gives the same
    // bytes.
    const EditorScript again = ScriptForEditor(saved, 0, 0, footer);
    EXPECT_EQ(again.text, "A()\r\nB()\r\n");
    EXPECT_FALSE(again.writeBack);
    EXPECT_EQ(ScriptFileText(again.text), saved);
}

}  // namespace
}  // namespace velundra::ui
