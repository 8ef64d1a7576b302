#include "scenarist/track_parts.h"

namespace velundra {

// The track's highlight stream: for each bitmap of the stream that carries the menu's
// highlights, its highlight plays with their button modes, colour sets, buttons and display
// fields, or a dummy highlight. Not written yet: the track has no highlight stream.
void WriteHighlightStream(ScriptFile& /*script*/, const TrackContext& /*track*/) {}

}  // namespace velundra
