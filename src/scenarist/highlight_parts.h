#pragma once

#include <cstdint>

#include "scenarist/script_file.h"

namespace velundra {

struct HIGHLIGHT_STREAM_Properties;
struct TrackContext;

// The pieces of a track's highlight stream (highlight_stream.cpp walks the bitmaps and writes
// the stream head, each "Item=Highlight Play" with its times, modes, colour sets and display
// fields, and the stream's close). Depths: the stream head 5, items 6, their fields 7,
// buttons 8, button fields 9, rectangle fields 10.

// Where a bitmap stands in the model: DiscVTS position, VOB ID, sub-picture stream, cell
// position and bitmap position, all from 1.
struct BitmapPlace {
    std::int16_t vts{0};
    std::int16_t vob{0};
    std::int16_t stream{0};
    std::int16_t cell{0};
    std::int16_t bitmap{0};
};

struct BMP_Properties;

// The bitmap at that place.
BMP_Properties& BitmapAt(const BitmapPlace& place);

// "Buttons=List" of a highlight item of the bitmap at `place`: every button of the highlight
// with its number, colour set, auto action, three rectangles (vertical positions scaled for
// the target standard) and the names of its four neighbours.
void WriteHighlightButtons(ScriptFile& script, const BitmapPlace& place,
                           HIGHLIGHT_STREAM_Properties& highlight);

// One fixed "Item=Highlight Play" for a bitmap of a motion menu that has no highlight of its
// own: the bitmap's times, one button of no size that leads to itself. Nothing when the
// bitmap has no start time.
void GenerateDummyHighLight(ScriptFile& script, const BitmapPlace& place);

}  // namespace velundra
