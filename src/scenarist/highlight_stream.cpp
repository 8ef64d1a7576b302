#include <cmath>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/contrast.h"
#include "scenarist/data_folder.h"
#include "scenarist/highlight_parts.h"
#include "scenarist/script_run_values.h"
#include "scenarist/track_parts.h"

namespace velundra {
namespace {

constexpr Proc kConvertButtonMode{"Scenarist_Build", "ConvertButtonMode"};

// "Wide, Letter, Pan" as the authoring application lists display modes: Wide/Letter/Pan.
std::string SlashedModes(std::string_view modes) {
    std::string text;
    std::size_t from = 0;
    for (std::size_t at = modes.find(", "); at != std::string_view::npos;
         at = modes.find(", ", from)) {
        text.append(modes.substr(from, at - from)).append("/");
        from = at + 2;
    }
    return text.append(modes.substr(from));
}

// The three button modes of the bitmap's first highlight: every highlight item of a bitmap
// writes those.
void ConvertButtonMode(ScriptFile& script, const BitmapPlace& place) {
    OnErrorEnd(kConvertButtonMode, [&] {
        HIGHLIGHT_STREAM_Properties& first = BitmapAt(place).HIGHLIGHT_STREAM().Item(1);
        script.Key(7, "Button Mode 1", SlashedModes(first.ButtonMode_1));
        script.Key(7, "Button Mode 2", SlashedModes(first.ButtonMode_2));
        script.Key(7, "Button Mode 3", SlashedModes(first.ButtonMode_3));
    });
}

std::string ContrastPercent(std::int16_t percent) {
    return std::to_string(percent) + " %";
}

// Contrasts as percentages. With the option Equalize the three button pixel kinds share the
// average of their contrasts, boosted once; the background is never boosted.
void WriteContrasts(ScriptFile& script, std::int16_t e2, std::int16_t e1, std::int16_t p,
                    std::int16_t bg) {
    std::string e2Line, e1Line, pLine;
    if (Options().Equalize == 0) {
        e2Line = ContrastPercent(ConvertContrast(e2, 0));
        e1Line = ContrastPercent(ConvertContrast(e1, 0));
        pLine = ContrastPercent(ConvertContrast(p, 0));
    } else {
        auto average = static_cast<std::int16_t>(std::floor((e2 + e1 + p) / 3.0));
        e2Line = e1Line = pLine = ContrastPercent(ConvertContrast(average, 0));
    }
    script.Key(9, "Color 1(E2)", e2Line);
    script.Key(9, "Color 2(E1)", e1Line);
    script.Key(9, "Color 3(P)", pLine);
    script.Key(9, "Color 4(Bg)", ContrastPercent(ConvertContrast(bg, 1)));
}

// Palette indices from 0 are written from 1.
void WriteColours(ScriptFile& script, std::int16_t e2, std::int16_t e1, std::int16_t p,
                  std::int16_t bg) {
    script.Key(9, "Color 1(E2)", e2 + 1);
    script.Key(9, "Color 2(E1)", e1 + 1);
    script.Key(9, "Color 3(P)", p + 1);
    script.Key(9, "Color 4(Bg)", bg + 1);
}

void WriteColourSet(ScriptFile& script, std::int16_t k, const COLOR_GROUP_Properties& g) {
    script.Line(7, "Button Color " + std::to_string(k) + "=Button Color");
    script.Open(7);
    script.Node(8, "Selection Color", "Color");
    WriteColours(script, g.Selection_Color_E2, g.Selection_Color_E1, g.Selection_Color_P,
                 g.Selection_Color_Bg);
    script.Close(8);
    script.Node(8, "Selection Contrast", "Contrast");
    WriteContrasts(script, g.Selection_Contrast_E2, g.Selection_Contrast_E1, g.Selection_Contrast_P,
                   g.Selection_Contrast_Bg);
    script.Close(8);
    script.Node(8, "Action Color", "Color");
    WriteColours(script, g.Action_Color_E2, g.Action_Color_E1, g.Action_Color_P, g.Action_Color_Bg);
    script.Close(8);
    script.Node(8, "Action Contrast", "Contrast");
    WriteContrasts(script, g.Action_Contrast_E2, g.Action_Contrast_E1, g.Action_Contrast_P,
                   g.Action_Contrast_Bg);
    script.Close(8);
    script.Close(7);
}

std::string ForcedButton(std::int16_t number) {
    return number != 0 ? std::to_string(number) : std::string("Nonexistent");
}

void WriteDisplayFields(ScriptFile& script, const HIGHLIGHT_STREAM_Properties& highlight) {
    script.Node(7, "Screen Size", "Size");
    script.Key(8, "X", 720);
    script.Key(8, "Y", TargetStandard == "NTSC" ? 480 : 576);
    script.Close(7);
    // The source's end of selection is never carried over: selection lasts the whole play.
    script.Key(7, "End Time of Select", FixedTime("00"));
    script.Key(7, "Offset Number", highlight.Button_Offset);
    script.Key(7, "# of Numerical Select Buttons", highlight.Numerical);
    script.Key(7, "Forced Selected Button #", ForcedButton(highlight.Forced_Selected_Button));
    script.Key(7, "Forced Activated Button #", ForcedButton(highlight.Forced_Activated_Button));
}

// One track's highlight stream; the head is written before the first item that needs it.
class HighlightStream {
public:
    HighlightStream(ScriptFile& script, const TrackContext& track)
        : script_(script), track_(track) {}

    void Write() {
        VOB_ID_Properties& vob = track_.Vob();
        BitmapPlace place{track_.VtsIndex, track_.VobIndex, vob.SubStreamUsed, 0, 0};
        CELL_DETAILS& cells = vob.SUB_STREAM().Item(place.stream).CELL_DETAILS();
        const std::int16_t cellCount = Count16(cells.Count());
        for (place.cell = 1; place.cell <= cellCount; ++place.cell) {
            if (!track_.WholeVob() && place.cell != track_.TrackIndex) {
                continue;
            }
            bmp& bitmaps = cells.Item(place.cell).bmp();
            const std::int16_t bitmapCount = Count16(bitmaps.Count());
            for (place.bitmap = 1; place.bitmap <= bitmapCount; ++place.bitmap) {
                WriteBitmap(bitmaps.Item(place.bitmap), place, vob.HighLight_Present);
            }
        }
        if (open_) {
            script_.Key(6, "Stream Number", 0);
            script_.Close(5);
        }
    }

private:
    void Head() {
        if (!open_) {
            script_.Node(5, "Highlight Stream", "Highlight Stream");
            open_ = true;
        }
    }

    void WriteBitmap(BMP_Properties& bitmap, const BitmapPlace& place, bool vobHasHighlights) {
        const std::int16_t highlights = Count16(bitmap.HIGHLIGHT_STREAM().Count());
        for (std::int16_t h = 1; h <= highlights; ++h) {
            if (!bitmap.Cell_FileName.empty()) {
                WriteItem(bitmap, bitmap.HIGHLIGHT_STREAM().Item(h), place);
            }
        }
        // A motion menu's bitmap without highlights of its own gets one that shows nothing.
        if (track_.VobKind == "Video" && bitmap.HIGHLIGHT_STREAM().Count() == 0 &&
            vobHasHighlights) {
            Head();
            GenerateDummyHighLight(script_, place);
        }
    }

    void WriteItem(BMP_Properties& bitmap, HIGHLIGHT_STREAM_Properties& highlight,
                   const BitmapPlace& place) {
        Head();
        script_.Node(6, "Item", "Highlight Play");
        script_.Line(7, "Data=");
        const bool still = track_.ShowsStill();
        if (still) {
            script_.Key(7, "Start Time To Video", FixedTime("00"));
        } else {
            script_.Key(7, "Start Time To Video", BitmapStartTime(bitmap));
        }
        script_.Key(7, "Resolution", TargetStandard);
        script_.Line(7, track_.DropTypeLine);
        if (still) {
            script_.Key(7, "Duration", FixedTime("01"));
        } else {
            script_.Key(7, "Duration", BitmapDuration(bitmap));
        }
        script_.Key(7, "Start Time", FixedTime("00"));
        ConvertButtonMode(script_, place);
        const std::int16_t sets = Count16(highlight.COLOR_GROUP().Count());
        for (std::int16_t k = 1; k <= sets; ++k) {
            WriteColourSet(script_, k, highlight.COLOR_GROUP().Item(k));
        }
        WriteHighlightButtons(script_, place, highlight);
        WriteDisplayFields(script_, highlight);
        script_.Close(6);
    }

    ScriptFile& script_;
    const TrackContext& track_;
    bool open_{false};
};

}  // namespace

BMP_Properties& BitmapAt(const BitmapPlace& place) {
    return DiscVTS()
        .Item(place.vts)
        .Vob_Id()
        .Item(place.vob)
        .SUB_STREAM()
        .Item(place.stream)
        .CELL_DETAILS()
        .Item(place.cell)
        .bmp()
        .Item(place.bitmap);
}

// The track's highlight stream: for each bitmap of the stream that carries the menu's
// highlights (every cell's for a "Video" track, the track's own cell's otherwise), its
// highlight plays with their button modes, colour sets, buttons and display fields, or a
// dummy highlight; the stream is left out when there is nothing to write in it.
void WriteHighlightStream(ScriptFile& script, const TrackContext& track) {
    HighlightStream(script, track).Write();
}

}  // namespace velundra
