/*
 * Writes the DCS stream of a sub-picture bitmap asset: a Display Start item with fixed times,
 * areas, colours and contrast percentages, then a Display Stop item when the cell has no pause,
 * its VOB ID is of type Video and the bitmap has EnableStop. When the standard is converted, the
 * bitmap's converted display area, origin, size and pixel area are used; otherwise the image area
 * is the display area.
 */
#include "scenarist/dcs_stream.h"

#include <limits>
#include <string>

#include "core/error_numbers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/contrast.h"
#include "scenarist/data_folder.h"
#include "scenarist/script_run_values.h"
#include "scenarist/script_time.h"

namespace velundra {
namespace {

struct Rectangle {
    std::int16_t x1, y1, x2, y2;
};

// The last column or line of a converted image, in the model's 16-bit positions.
std::int16_t LastOf(std::int16_t origin, std::int16_t size) {
    // Summed in 32 bits so an out-of-range corner is caught rather than wrapped: origin 100 and
    // size 620 give 719.
    const std::int32_t last = std::int32_t{origin} + size - 1;
    if (last < std::numeric_limits<std::int16_t>::min() ||
        last > std::numeric_limits<std::int16_t>::max()) {
        throw VError(kErrOverflow, "Overflow: sub-picture corner " + std::to_string(last));
    }
    return static_cast<std::int16_t>(last);
}

void Area(ScriptFile& script, std::string_view key, const Rectangle& r) {
    script.Node(7, key, key);
    script.Key(8, "X1", r.x1);
    script.Key(8, "Y1", r.y1);
    script.Key(8, "X2", r.x2);
    script.Key(8, "Y2", r.y2);
    script.Close(7);
}

// The percentage of a contrast nibble as it stands: the HighContrast option is for
// highlights, not for sub-picture assets.
std::string Percent(std::int16_t nibble) {
    // ConvertContrast takes a non-const reference, so it gets a local; flag -1 skips the
    // HighContrast boost, and a nibble outside 0 ... 15 gives "0 %".
    std::int16_t copy = nibble;
    return std::to_string(ConvertContrast(copy, -1)) + " %";
}

void DropType(ScriptFile& script) {
    // Only an NTSC target is written as drop frame; any other target is non-drop.
    script.Line(7, TargetStandard == "NTSC" ? "Drop Type=Drop frame" : "Drop Type=Non-drop frame");
}

}  // namespace

void GenerateDCSStream(ScriptFile& script, const BMP_Properties& bitmap, std::string_view vobType,
                       std::int16_t cellPause) {
    TraceScope trace(Proc{"Scenarist_Build", "GenerateDCSStream"});
    const bool converted = ConvertsStandard();
    const Rectangle display =
        converted ? Rectangle{bitmap.ConvertedDisplay_Area_X1, bitmap.ConvertedDisplay_Area_Y1,
                              bitmap.ConvertedDisplay_Area_X2, bitmap.ConvertedDisplay_Area_Y2}
                  : Rectangle{bitmap.Display_Area_X1, bitmap.Display_Area_Y1,
                              bitmap.Display_Area_X2, bitmap.Display_Area_Y2};
    // The image area's second corner is its last column and line: origin plus size minus 1.
    const Rectangle image =
        converted ? Rectangle{bitmap.ConvertedOriginX, bitmap.ConvertedOriginY,
                              LastOf(bitmap.ConvertedOriginX, bitmap.ConvertedSubSizeX),
                              LastOf(bitmap.ConvertedOriginY, bitmap.ConvertedSubSizeY)}
                  : display;

    script.Line(5, "Data Stream=DCS Stream");
    script.Open(5);
    script.Line(6, "Item=Display Start");
    script.Open(6);
    script.Line(7, "Data=");
    // The start item's times are fixed: a start at frame 00 and a one-frame duration.
    script.Key(7, "Start Time To Video", FixedTime("00"));
    script.Key(7, "Resolution", TargetStandard);
    DropType(script);
    script.Key(7, "Start Time", FixedTime("00"));
    script.Key(7, "Duration", FixedTime("01"));
    script.Key(7, "Forced Start", bitmap.ForcedStart);
    Area(script, "Image Area", image);
    Area(script, "Display Area", display);
    script.Node(7, "Pixel Area", "Pixel Area");
    script.Key(8, "Top", converted ? bitmap.ConvertedPixel_Area_Top : bitmap.Pixel_Area_Top);
    script.Key(8, "Bottom",
               converted ? bitmap.ConvertedPixel_Area_Bottom : bitmap.Pixel_Area_Bottom);
    script.Close(7);
    script.Node(7, "Color", "Color");
    // Script colours 1 ... 4 pair with the bitmap's E2, E1, P and Bg fields in that order; the
    // contrast block keeps the same order.
    script.Key(8, "Color 1(E2)", bitmap.Color_E2);
    script.Key(8, "Color 2(E1)", bitmap.Color_E1);
    script.Key(8, "Color 3(P)", bitmap.Color_P);
    script.Key(8, "Color 4(Bg)", bitmap.Color_Bg);
    script.Close(7);
    script.Node(7, "Contrast", "Contrast");
    script.Key(8, "Color 1(E2)", Percent(bitmap.Contrast_E2));
    script.Key(8, "Color 2(E1)", Percent(bitmap.Contrast_E1));
    script.Key(8, "Color 3(P)", Percent(bitmap.Contrast_P));
    script.Key(8, "Color 4(Bg)", Percent(bitmap.Contrast_Bg));
    script.Close(7);
    script.Close(6);

    if (cellPause == 0 && vobType == "Video" && bitmap.EnableStop) {
        std::string stopTime = bitmap.Stop_Time_To_Video;
        std::string stopDuration = bitmap.Stop_Duration;
        script.Line(6, "Item=Display Stop");
        script.Open(6);
        script.Line(7, "Data=");
        script.Key(7, "Start Time To Video", CorrectTime(stopTime, "SV"));
        script.Key(7, "Resolution", TargetStandard);
        DropType(script);
        script.Key(7, "Start Time", FixedTime("00"));
        script.Key(7, "Duration", CorrectTime(stopDuration, "SD"));
        // The stop item has no areas, colours or contrast; only its stop time and duration come
        // from the bitmap, through CorrectTime.
        script.Close(6);
    }
    // Closes the data stream opened at depth 5, whether or not a stop item was written.
    script.Close(5);
}

}  // namespace velundra
