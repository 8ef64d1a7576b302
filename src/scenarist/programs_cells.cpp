#include "scenarist/scenario_parts.h"

namespace velundra {

// The programs of menu chain k, each with its cells (every cell linking the scene of the
// track folder that plays it, or the domain's dummy menu scene) and each live cell with its
// menus and their button commands; it sets state.ProgramWritten and state.DummySceneUsed
// and moves the left point for every program and cell after the first. Not written yet:
// the chain's program list stays empty, which the authoring application accepts.
void WritePrograms(ScriptFile& /*script*/, LayoutState& /*state*/) {}

}  // namespace velundra
