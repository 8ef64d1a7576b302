#pragma once

#include <cstdint>
#include <string_view>

namespace velundra {
struct HIGHLIGHT_STREAM_Properties;
}

// Links and buttons that lead into stripped menus. A stripped menu VOB is a VOB ID whose
// Dummy and IsMenu are both set: the user replaced it by a dummy, and its menus are gone.
// With the option RemoveLink 1 a button's link whose target lies wholly in such VOBs is
// replaced (command_translation.h); with RemoveButton 1 a button whose link is replaced in
// every cell that shows it is dropped, and its neighbours' arrows move past it.
//
// v is a DiscVTS position, j a language unit's position in it, k a chain's in its unit;
// vobId and cellId name one menu cell. A model item that is not there makes every test
// answer false.
namespace velundra::muxman {

// The cells of chain k (only those of VOB ID vobId, unless it is 0) all lie in stripped VOBs
// and at least one of them in a menu VOB; asked only when RemoveLink is 1 or force is set.
bool CheckLinkRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int16_t vobId,
                      bool force);
bool IsLinkTargetRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int16_t vobId,
                         bool force);
// The cell after (backward: before) the cell vobId/cellId in chain k lies in a stripped
// menu VOB. Asked only when RemoveButton or RemoveLink is 1.
bool IsCellLinkRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int16_t vobId,
                       std::int16_t cellId, bool backward);
// The first cell of the program after (before) the one holding vobId/cellId lies in one.
bool IsPGLinkRemoved(std::int16_t v, std::int16_t j, std::int32_t k, std::int16_t vobId,
                     std::int16_t cellId, bool backward);
// "{ Mov GPRMr, n ; LinkTailPGC, button=b }": the chain's post command that tests GPRMr for
// n links into stripped menus (a chain, a program or a cell of chain k). RemoveLink only.
bool IsConditionalLinkRemoved(std::string_view command, std::int16_t v, std::int16_t j,
                              std::int32_t k);
// The button's command loses its link in every cell of the item that shows cell vobId/cellId
// (or none shows it). RemoveButton only.
bool IsButtonTargetRemoved(std::int16_t v, std::int16_t vobId, std::string_view command,
                           std::int16_t cellId);

// Marks the buttons whose link is removed everywhere as Dummy (RemoveButton 1), moves every
// arrow that points at a dead button on to the next live one (wrapping around the list),
// and drops forced buttons that are dead and numeric-selection counts and offsets beyond the
// buttons kept. Returns the number of live buttons, and 1 when none is left (the highlight is
// still written, with no buttons, no forced button and no numeric selection).
std::int16_t RemoveDeadButtons(std::int16_t v, std::int16_t vobId,
                               HIGHLIGHT_STREAM_Properties& highlight, std::int16_t cellId);
// The next live button from `start` (not start itself) in the direction, wrapping around
// the n buttons; start when none is live.
std::int16_t FindLiveButton(HIGHLIGHT_STREAM_Properties& highlight, std::int16_t n,
                            std::int16_t start, bool backward);

}  // namespace velundra::muxman
