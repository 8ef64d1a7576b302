#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velundra {

// The sub-picture script the converter writes (PGC_<k>0x<s + 20>.sst), as its readers take
// it. A line's position is its place in the file from 0; positions 0 to 15 are the header.
// Prefix tests compare the first characters exactly, case and all.
//
//   Tape_Type<TAB>NON_DROP                 tape line: field 1 is the bitmaps' Drop
//   Pixel_Area<TAB>(2 479)                 pixel area: top, bottom (bottom three digits)
//   Display_Area<TAB>(0 2 719 479)         display area: X1 Y1 X2 Y2 (Y2 three digits)
//   Contrast<TAB>(15 15 15 0)              contrasts E1 P Bg E2, at any position
//   Color<TAB> (1 2 3 0)                   colours E1 P Bg E2, from position 16 on
//   0001<TAB>00:00:01:00<TAB>99:99:99:99<TAB>PGC_10x20_0001_V1_C1_Highlight.bmp
//                                          an event, from position 16 on; "#0001" is one
//                                          commented out; "Highlight" anywhere in the
//                                          line makes it a highlight event
inline constexpr std::size_t kScriptHeaderLines = 16;

enum class ScriptLineKind { Tape, PixelArea, DisplayArea, Contrast, Colour, Event, Other };

// The kind of the line at a position, as the sub-picture loader sorts them: the tape,
// area and contrast lines anywhere, colour lines and events from position 16 on, every
// other line (empty ones, other header lines) Other.
ScriptLineKind ScriptLineKindAt(std::string_view line, std::size_t position);

// The cell loader's and the rewrite's test: a line at position 16 or later that is not empty
// and begins with neither "Color" nor "Contr" is an event; every other one a header line.
bool IsEventLine(std::string_view line, std::size_t position);

// Header values; none when the line does not hold them in that form.
std::string ReadTape(std::string_view line);
struct PixelArea {
    std::int16_t top{0};
    std::int16_t bottom{0};
};
std::optional<PixelArea> ReadPixelArea(std::string_view line);
struct DisplayArea {
    std::int16_t x1{0};
    std::int16_t y1{0};
    std::int16_t x2{0};
    std::int16_t y2{0};
};
std::optional<DisplayArea> ReadDisplayArea(std::string_view line);
// A colour or contrast line's four values, in the order the line gives them.
struct PixelValues {
    std::int16_t e1{0};
    std::int16_t p{0};
    std::int16_t bg{0};
    std::int16_t e2{0};
};
std::optional<PixelValues> ReadContrast(std::string_view line);
std::optional<PixelValues> ReadColour(std::string_view line);

// An event line's four TAB-separated fields; none with fewer.
struct ScriptEvent {
    std::string number;  // as read, "#" and all
    std::string start;
    std::string end;     // kOpenEnd for an open end
    std::string bitmap;  // the bitmap's file name, with its four-character extension
    bool commentedOut{false};
    bool highlight{false};
};
std::optional<ScriptEvent> ReadScriptEvent(std::string_view line);

// The bitmap's name without its last four characters (its extension).
std::string BitmapBaseName(std::string_view bitmap);
// The fields of a bitmap's base name split at "_": field 1 and 2 whole, the VOB id after the
// first character of field 3 and the cell id after the first character of field 4 (none
// when they are not numbers). None for a name of fewer than five fields.
struct BitmapNameFields {
    std::string field1;
    std::string field2;
    std::optional<std::int16_t> vobId;
    std::optional<std::int16_t> cellId;
};
std::optional<BitmapNameFields> ReadBitmapName(std::string_view baseName);

}  // namespace velundra
