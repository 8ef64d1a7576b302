#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "formats/frame_server.h"

namespace velundra {

// The class of the stream ProcessVideo handled last (one of the six class names).
extern std::string VideoType;

// What ProcessVideo answers: the frame server's count and rate of the script the encoder
// will read (none when it could not be opened), or 1 for a forced call.
using ProcessVideoResult = std::variant<std::optional<FramesAndRate>, std::int32_t>;

// Turns one indexed menu stream into encoder input: classifies it (or, forced, takes the
// disc standard's interlaced class), sets ProgressiveFlag, PalOrFilm and the field-order
// options, writes and finishes its script(s) and asks the frame server for its frames and
// rate, rewriting the script once in its fallback form when the frame server answers with
// its error clip. indexPath is TSF\FRAMESERVING\VVV.d2v, streamName VVV; cell 0 is the whole
// VOB id, otherwise the scripts are those of VVV_CCC.
ProcessVideoResult ProcessVideo(const std::string& indexPath, const std::string& streamName,
                                std::int16_t cell, bool forced);

}  // namespace velundra
