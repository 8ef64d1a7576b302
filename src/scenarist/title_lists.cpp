#include "scenarist/scenario_parts.h"

namespace velundra {

// The video manager has no titles; its item ends with a scene of no domain. The frame
// writes the closing brace of the item.
void WriteVideoManagerTail(ScriptFile& script) {
    script.Lines({
        {2, "Source Picture Letterboxed=Not Letterboxed"},
        {2, "Dual Scene=Dual Scene"},
        {2, "{"},
        {3, "Scene Domain=Unknown Domain"},
        {3, "Scene Video Space="},
        {3, "Scene="},
        {2, "}"},
    });
}

// The dummy title tracks of the track folder that the title set's titles play, as far as
// TitleArray reaches. Not written yet: the list stays empty.
void WriteTitleTrackItems(ScriptFile& /*script*/, const LayoutState& /*state*/) {}

// The title set's titles, each with its chains, programs, one cell per program playing a
// dummy title track, and its part-of-title list. Not written yet: the list stays empty.
void WriteTitles(ScriptFile& /*script*/, LayoutState& /*state*/) {}

}  // namespace velundra
