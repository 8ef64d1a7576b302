#pragma once

// The user's edits of the menu buttons on the overlay: which button a click hits, what each
// popup choice does to its record, copying a state to the same place in other sub-pictures,
// and restoring states from the model.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/preview/button_overlay_plan.h"
#include "ui/preview/button_states.h"
#include "ui/preview/subpicture_times.h"

namespace velundra::ui {

// Popup choice codes: the item indices of the button popup.
enum PopupCode : std::int16_t {
    kNoChoice = 0,
    kRestoreButton = 1,
    kRemoveButton = 2,
    kMakeAutoAction = 3,
    kCopyThisToCell = 4,
    kCopyThisToVob = 5,
    kCopyAlteredToCell = 6,
    kCopyAlteredToVob = 7,
};

// Red, green and magenta: the colours a click can hit; arrows and background are not.
bool IsButtonColour(std::uint32_t rgb);

struct ButtonHit {
    std::size_t record{0};
    // The button's count among the live records of the sub-picture on show.
    std::int16_t number{0};
};
// The first live record of the sub-picture on show under the point.
std::optional<ButtonHit> HitTest(const ButtonStates& states, const ShownSubPicture& shown, int x,
                                 int y);

// Lists a hit button once.
void NoteAltered(std::vector<std::int16_t>& altered, std::int16_t number);

// Codes 1 to 3 on the hit record; answers the new colour.
std::uint32_t ApplyButtonChoice(ButtonState& record, std::int16_t code);

struct CopyContext {
    std::int16_t threshold{5};  // source pixels either way
    OverlayFrame frame;
};
// Copies the state of button buttonNo of the sub-picture on show to every button within
// the tolerance of its place in the sub-pictures of the cell on show, or of every cell of
// the stream with wholeVob; sub-pictures not yet shown get their records built here.
void SetAllButtons(ButtonStates& states, const ShownSubPicture& shown, std::int16_t buttonNo,
                   bool wholeVob, const CopyContext& context);

// "SUB", "CELL", "VOB", "VTS" or "DVD": drops the edited states of that scope so that the
// next showing rebuilds them from the model. Asks for a redraw.
void ResetButtons(ButtonStates& states, ShownSubPicture& shown, std::string_view scope);
// The scope of restore item 0 to 4; none for any other index.
std::optional<std::string_view> RestoreScope(int index);

}  // namespace velundra::ui
