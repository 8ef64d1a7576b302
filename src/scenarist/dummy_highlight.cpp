/*
 * Writes a placeholder "Item=Highlight Play" for a motion-menu bitmap that has no highlight of its
 * own. GenerateDummyHighLight looks up the bitmap at the given place and returns without output
 * when it has no start time. Otherwise it writes the bitmap's start and duration, empty button
 * modes, three invisible colour sets from WriteDummyColourSet, and one button named by
 * DummyButtonName. The item is written at depth 6, inside a stream head the caller has already
 * opened.
 */
#include <string>

#include "core/log_writers.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/data_folder.h"
#include "scenarist/highlight_parts.h"
#include "scenarist/script_names.h"
#include "scenarist/script_run_values.h"
#include "scenarist/track_parts.h"

namespace velundra {
namespace {

// Procedure reported to OnErrorEnd when writing the dummy highlight fails.
constexpr Proc kGenerateDummyHighLight{"Scenarist_Build", "GenerateDummyHighLight"};

// Colour 1 and no contrast: the dummy's button never shows.
void WriteDummyColourSet(ScriptFile& script, int k) {
    // Each set gives all four pixel kinds palette index 1 and 0 % contrast, so whatever colour
    // index 1 holds, nothing is drawn.
    script.Line(7, "Button Color " + std::to_string(k) + "=Button Color");
    script.Open(7);
    for (const char* set : {"Selection", "Action"}) {
        script.Node(8, std::string(set) + " Color", "Color");
        script.Lines({{9, "Color 1(E2)=1"},
                      {9, "Color 2(E1)=1"},
                      {9, "Color 3(P)=1"},
                      {9, "Color 4(Bg)=1"}});
        script.Close(8);
        script.Node(8, std::string(set) + " Contrast", "Contrast");
        script.Lines({{9, "Color 1(E2)=0 %"},
                      {9, "Color 2(E1)=0 %"},
                      {9, "Color 3(P)=0 %"},
                      {9, "Color 4(Bg)=0 %"}});
        script.Close(8);
    }
    script.Close(7);
}

}  // namespace

// The bitmap is read in the stream that carries the VOB ID's highlights, the one the caller
// walks: the first stream may have fewer cells or bitmaps, or time another bitmap.
void GenerateDummyHighLight(ScriptFile& script, const BitmapPlace& place) {
    OnErrorEnd(kGenerateDummyHighLight, [&] {
        BMP_Properties& bitmap = BitmapAt(place);
        // A bitmap without a start time to video has no span to time an item against, so not even
        // the item's braces are written.
        if (bitmap.Track_Start_Time_To_Video.empty()) {
            return;
        }
        WLOG("Generating Dummy Highlight");
        // Any standard other than "NTSC" is treated as PAL here: non-drop frame and a 576-line
        // screen.
        const bool ntsc = TargetStandard == "NTSC";
        const std::string name = DummyButtonName(place.vts, place.vob, place.cell, place.bitmap);
        script.Lines({{6, "Item=Highlight Play"}, {6, "{"}, {7, "Data="}});
        script.Key(7, "Start Time To Video", BitmapStartTime(bitmap));
        script.Key(7, "Resolution", TargetStandard);
        script.Line(7, ntsc ? "Drop Type=Drop frame" : "Drop Type=Non-drop frame");
        script.Key(7, "Start Time", FixedTime("00"));
        script.Key(7, "Duration", BitmapDuration(bitmap));
        // Button modes stay empty because there is no first highlight to read them from, unlike
        // ConvertButtonMode for a real item.
        script.Lines({{7, "Button Mode 1="}, {7, "Button Mode 2="}, {7, "Button Mode 3="}});
        for (int k = 1; k <= 3; ++k) {
            WriteDummyColourSet(script, k);
        }
        script.Lines({{7, "Buttons=List"}, {7, "{"}, {8, "Item=Button"}, {8, "{"}});
        script.Key(9, "Name", name);
        script.Lines({{9, "Button Number=1"}, {9, "Color Index=1"}, {9, "Auto Action Mode=No"}});
        // The same small 3,3 to 5,5 rectangle fills all three display-mode areas.
        for (int r = 1; r <= 3; ++r) {
            script.Line(9, "Highlight Area No." + std::to_string(r) + "=Rectangle");
            script.Lines(
                {{9, "{"}, {10, "X1=3"}, {10, "Y1=3"}, {10, "X2=5"}, {10, "Y2=5"}, {9, "}"}});
        }
        // Every neighbour is the button itself, so arrow keys stay on it.
        for (const char* key : {"Left Button", "Right Button", "Up Button", "Down Button"}) {
            script.Key(9, key, name);
        }
        script.Lines({{8, "}"}, {7, "}"}, {7, "Screen Size=Size"}, {7, "{"}, {8, "X=720"}});
        script.Line(8, ntsc ? "Y=480" : "Y=576");
        script.Close(7);
        // Selection ends at zero and no button is forced.
        script.Key(7, "End Time of Select", FixedTime("00"));
        script.Lines({{7, "Offset Number=0"},
                      {7, "# of Numerical Select Buttons=1"},
                      {7, "Forced Selected Button #=Nonexistent"},
                      {7, "Forced Activated Button #=Nonexistent"},
                      {6, "}"}});
    });
}

}  // namespace velundra
