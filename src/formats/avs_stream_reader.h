#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

// What playback needs of a script: the stream files of its source line in order, the frames
// of them it keeps (its Trims applied) and the streams' own rate. Any other effect is left to
// the encoder: playback shows the source frames. A file that is not a script is its own
// stream. None when the script cannot be opened, has no source line, or its index or a
// stream cannot be read.
struct ScriptSource {
    std::vector<std::string> streams;
    std::int64_t first{0};   // the first frame kept, counted over all the streams
    std::int64_t frames{0};  // how many frames are kept
    std::int32_t rateNum{0};
    std::int32_t rateDen{1};
};
std::optional<ScriptSource> ResolveScriptSource(const std::string& path);

}  // namespace velundra
