#include "scenarist/scenario_parts.h"

namespace velundra {

// The placeholder chain (one program, one cell playing the domain's dummy menu scene) that
// a unit gets after its chains while no program was written for the DiscVTS item; numbered
// state.k, one after the unit's last chain. Not written yet.
void WriteDummyMenuPgc(ScriptFile& /*script*/, LayoutState& /*state*/) {}

// The menu tracks of the DiscVTS item's VOB IDs when it is in the batch, and its dummy menu
// track when a dummy chain or cell plays the dummy menu scene. Not written yet: the list
// stays empty.
void WriteMenuTrackItems(ScriptFile& /*script*/, const LayoutState& /*state*/) {}

}  // namespace velundra
