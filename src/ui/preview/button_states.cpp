/*
 * Finds sub-pictures in the model and manages the table of button state records, from the
 * placeholder NewButtonStates creates to the write-back of edits in ApplyButtonStates.
 */
#include "ui/preview/button_states.h"

#include "model/model.h"
#include "platform/tracer.h"

namespace velundra::ui {
namespace {

constexpr Proc kApply{"PreviewM2v", "ApplyButtonStates"};

}  // namespace

BMP_Properties* FindSubPicture(std::int16_t vts, std::int16_t vob, std::int16_t stream,
                               std::int16_t cell, std::int32_t bmp) {
    // Each level is looked up only if the one above was found, and a miss at any level gives
    // nullptr.
    const auto titleSet = DiscVTS().Find(vts);
    const auto vobRecord = titleSet ? titleSet->Vob_Id().Find(vob) : nullptr;
    const auto streamRecord = vobRecord ? vobRecord->SUB_STREAM().Find(stream) : nullptr;
    const auto cellRecord = streamRecord ? streamRecord->CELL_DETAILS().Find(cell) : nullptr;
    const auto picture = cellRecord ? cellRecord->bmp().Find(bmp) : nullptr;
    return picture.get();
}

// One default record fills index 0; its VtsIndex of 0 makes ApplyButtonStates skip it.
ButtonStates NewButtonStates() { return ButtonStates(1); }

std::optional<std::size_t> FindButtonRecords(const ButtonStates& states, std::int16_t vts,
                                             std::int16_t vob, std::int16_t cell,
                                             std::int16_t stream, std::int32_t bmp) {
    // A linear scan returns the first live match, which is where that sub-picture's records start.
    for (std::size_t i = 0; i < states.size(); ++i) {
        const ButtonState& s = states[i];
        if (!s.IsDiscarded && s.VtsIndex == vts && s.VobIndex == vob && s.CellIndex == cell &&
            s.StreamIndex == stream && s.BmpIndex == bmp) {
            return i;
        }
    }
    return std::nullopt;
}

void ApplyButtonStates(const ButtonStates& states) {
    for (const ButtonState& s : states) {
        if (s.VtsIndex <= 0 || s.IsDiscarded) {
            continue;
        }
        OnErrorSkip(kApply, [&] {
            BMP_Properties* picture =
                FindSubPicture(s.VtsIndex, s.VobIndex, s.StreamIndex, s.CellIndex, s.BmpIndex);
            if (picture == nullptr) {
                return;
            }
            // Only the first highlight stream is written, and ButtonNo selects the button within
            // it.
            const auto highlight = picture->HIGHLIGHT_STREAM().Find(1);
            const auto button = highlight ? highlight->BUTTON_DETAILS().Find(s.ButtonNo) : nullptr;
            if (button) {
                button->Auto_Action = s.IsAuto;
                button->Dummy = s.IsRemoved;
            }
        });
    }
}

}  // namespace velundra::ui
