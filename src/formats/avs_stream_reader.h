#pragma once

#include <optional>
#include <string>

#include "formats/frame_server.h"

namespace velundra {

// Our own frame server for the scripts this program writes: it finds the Mpeg2Source line,
// reads the index file it names for the stream files (and whether it forces film), counts the
// stream's frames with libavformat and applies the effects the templates use: Trim, Decimate
// (a cycle of 5 unless given) and forced film. Lines that change nothing countable (plug-in
// loading, colour-space conversions, field matching, deinterlacing, AddAudio) pass.
// A script it cannot interpret, or whose stream cannot be read, gets the error clip, as the
// Windows frame server answers; a script that cannot be opened gets none.
std::optional<FrameServerClip> ReadOwnScript(const std::string& scriptPath);

}  // namespace velundra
