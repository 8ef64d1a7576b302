#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "scenarist/script_file.h"

// The sub-picture streams and the highlight stream of a segment of the content section:
// VOB ID n of DiscVTS item p.
namespace velundra::muxman {

// One "Item=Sub-Picture Stream" per sub-picture stream of the VOB ID that has a bitmap in a
// cell carrying sub-pictures (numbered from 1 without gaps), one play per bitmap.
void WriteSubPictureStreams(ScriptFile& script, std::int16_t p, std::int16_t n);
// "Item=Highlight Stream" with one play per highlight of the bitmaps of the stream the
// highlights were matched to (SubStreamUsed), after the dead-button pass on each.
void WriteHighlightStream(ScriptFile& script, std::int16_t p, std::int16_t n);

// The frame where cell c of the VOB ID ends in its segment: its own end for a "Video" VOB ID
// (one stream), the ends of cells 1 ... c added up for any other (one stream per cell). 0
// when a cell's end time is missing.
std::int32_t GetCellEndFrame(std::int16_t p, std::int16_t n, std::int16_t c, std::int16_t rate);
// The duration from start, cut at the end of cell c, at the target rate.
std::string GetCappedDuration(std::string_view start, std::string_view duration, std::int16_t p,
                              std::int16_t n, std::int16_t c);
// Start plus duration, cut at the end of cell c.
std::string GetCappedEndTime(std::string_view start, std::string_view duration, std::int16_t p,
                             std::int16_t n, std::int16_t c);
// A contrast raised by the option HighContrast (levels 1 to 5 multiply it, 6 makes it
// opaque), at most 15.
std::int16_t ApplyHighContrast(std::int16_t contrast);

}  // namespace velundra::muxman
