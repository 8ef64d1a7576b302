/*
 * Keeps the menu-button state records that the overlay edits. HitTest and ApplyButtonChoice serve
 * one click on the sub-picture on show. SetAllButtons copies one button's state to buttons at the
 * same place across the cell or the whole stream, building records for sub-pictures that have none
 * yet. ResetButtons discards records by scope so they are rebuilt. OfSubPicture is the shared
 * filter: live records whose title set, VOB, cell, stream and bitmap indices all match.
 */
#include "ui/preview/button_editing.h"

#include <algorithm>
#include <cstdlib>

#include "model/model.h"
#include "platform/tracer.h"

namespace velundra::ui {
namespace {

constexpr Proc kSetAll{"PreviewM2v", "SetAllButtons"};
constexpr Proc kReset{"PreviewM2v", "ResetButtons"};

bool Within(std::int16_t a, std::int16_t b, std::int16_t threshold) {
    // The int16 values are promoted to int before subtracting, so the difference cannot overflow.
    // With threshold 5, 100 against 105 passes and 100 against 106 fails.
    return std::abs(a - b) <= threshold;
}

bool SamePlace(const ButtonState& a, const ButtonState& b, std::int16_t threshold) {
    // Only the source-picture coordinates are compared, each edge separately; window coordinates
    // play no part.
    return Within(a.SrcX1, b.SrcX1, threshold) && Within(a.SrcX2, b.SrcX2, threshold) &&
           Within(a.SrcY1, b.SrcY1, threshold) && Within(a.SrcY2, b.SrcY2, threshold);
}

bool OfSubPicture(const ButtonState& s, std::int16_t vts, std::int16_t vob, std::int16_t cell,
                  std::int16_t stream, std::int32_t bmp) {
    return !s.IsDiscarded && s.VtsIndex == vts && s.VobIndex == vob && s.CellIndex == cell &&
           s.StreamIndex == stream && s.BmpIndex == bmp;
}

void TakeState(ButtonState& to, const ButtonState& from) {
    // Only the edited state travels. Place, button number and WasAuto stay with the target.
    to.IsRemoved = from.IsRemoved;
    to.IsAuto = from.IsAuto;
    to.DrawColour = from.DrawColour;
}

}  // namespace

bool IsButtonColour(std::uint32_t rgb) {
    // The top byte is masked off, so a pixel read with alpha still compares equal to the plain RGB
    // constants.
    rgb &= 0xFFFFFFU;
    return rgb == kNormalButtonColour || rgb == kRemovedButtonColour || rgb == kAutoButtonColour;
}

std::optional<ButtonHit> HitTest(const ButtonStates& states, const ShownSubPicture& shown, int x,
                                 int y) {
    // The count covers only matching live records up to the hit, giving a 1-based number. For
    // example, with matches at indices 3, 5 and 8 and the click inside 5, the result is {5, 2}.
    std::int16_t count = 0;
    for (std::size_t i = 0; i < states.size(); ++i) {
        const ButtonState& s = states[i];
        // The stream is compared too: two streams of one cell can place buttons apart.
        if (!OfSubPicture(s, shown.VtsIndex, shown.VobIndex, shown.CellIndex, shown.StreamIndex,
                          shown.BmpIndex)) {
            continue;
        }
        ++count;
        // Small buttons are hit over their whole rectangle, others only from the top-left corner
        // to the mark point, the same area DrawButton fills.
        const bool small = IsSmallButton(s.WinX1, s.WinY1, s.WinX2, s.WinY2);
        const int right = small ? s.WinX2 : s.MarkX;
        const int bottom = small ? s.WinY2 : s.MarkY;
        if (x >= s.WinX1 && x <= right && y >= s.WinY1 && y <= bottom) {
            return ButtonHit{i, count};
        }
    }
    return std::nullopt;
}

void NoteAltered(std::vector<std::int16_t>& altered, std::int16_t number) {
    // Linear search; first-seen order is kept.
    if (std::find(altered.begin(), altered.end(), number) == altered.end()) {
        altered.push_back(number);
    }
}

std::uint32_t ApplyButtonChoice(ButtonState& record, std::int16_t code) {
    // Restore returns to the auto state the record started with. Other codes change nothing and
    // answer the current colour.
    switch (code) {
        case kRestoreButton:
            record.IsRemoved = false;
            record.IsAuto = record.WasAuto;
            record.DrawColour = record.WasAuto ? kAutoButtonColour : kNormalButtonColour;
            break;
        case kRemoveButton:
            record.IsRemoved = true;
            record.IsAuto = false;
            record.DrawColour = kRemovedButtonColour;
            break;
        case kMakeAutoAction:
            record.IsAuto = true;
            record.IsRemoved = false;
            record.DrawColour = kAutoButtonColour;
            break;
        default:
            break;
    }
    return record.DrawColour;
}

void SetAllButtons(ButtonStates& states, const ShownSubPicture& shown, std::int16_t buttonNo,
                   bool wholeVob, const CopyContext& context) {
    OnErrorEnd(kSetAll, [&] {
        // Below 1 means no sub-picture is on show.
        if (shown.VtsIndex < 1) {
            return;
        }
        // The source is the first live record of the shown sub-picture with this number.
        const auto source = std::find_if(states.begin(), states.end(), [&](const ButtonState& s) {
            return s.ButtonNo == buttonNo && OfSubPicture(s, shown.VtsIndex, shown.VobIndex,
                                                          shown.CellIndex, shown.StreamIndex,
                                                          shown.BmpIndex);
        });
        if (source == states.end()) {
            return;
        }
        // Copied now: appending records below may move the table.
        const ButtonState from = *source;
        VOB_ID_Properties& vob = DiscVTS().Item(shown.VtsIndex).Vob_Id().Item(shown.VobIndex);
        CELL_DETAILS& cells = vob.SUB_STREAM().Item(shown.StreamIndex).CELL_DETAILS();
        const std::int64_t firstCell = wholeVob ? 1 : shown.CellIndex;
        const std::int64_t lastCell = wholeVob ? cells.Count() : shown.CellIndex;
        for (std::int64_t c = firstCell; c <= lastCell; ++c) {
            const std::int64_t pictures = cells.Item(c).bmp().Count();
            for (std::int64_t b = 1; b <= pictures; ++b) {
                ShownSubPicture target = shown;
                target.CellIndex = static_cast<std::int16_t>(c);
                target.BmpIndex = static_cast<std::int32_t>(b);
                // Sub-pictures with records copy to every record at the same place, whatever its
                // number. The source record itself matches and simply takes its own state again.
                if (FindButtonRecords(states, target.VtsIndex, target.VobIndex, target.CellIndex,
                                      target.StreamIndex, target.BmpIndex)) {
                    for (ButtonState& s : states) {
                        if (OfSubPicture(s, target.VtsIndex, target.VobIndex, target.CellIndex,
                                         target.StreamIndex, target.BmpIndex) &&
                            SamePlace(s, from, context.threshold)) {
                            TakeState(s, from);
                        }
                    }
                    continue;
                }
                // Matched by the copied button's number, not the last one clicked: copying
                // every altered button would otherwise give each the last click's number.
                for (ButtonState& s : BuildButtonRecords(target, context.frame)) {
                    if (s.ButtonNo == buttonNo && SamePlace(s, from, context.threshold)) {
                        TakeState(s, from);
                    }
                    states.push_back(std::move(s));
                }
            }
        }
    });
}

void ResetButtons(ButtonStates& states, ShownSubPicture& shown, std::string_view scope) {
    OnErrorEnd(kReset, [&] {
        // The redraw is requested even for an unknown scope, which then changes nothing.
        shown.RedrawRequested = true;
        if (scope != "SUB" && scope != "CELL" && scope != "VOB" && scope != "VTS" && scope != "DVD") {
            return;
        }
        if (scope == "DVD") {
            // DVD keeps just the first record and drops the rest outright instead of marking them
            // discarded; an empty table gains one default record.
            states.resize(1);
            return;
        }
        for (ButtonState& s : states) {
            if (s.VtsIndex < 1 || s.IsDiscarded) {
                continue;
            }
            // Scopes narrow step by step: VTS matches the title set, VOB adds the VOB, CELL adds
            // the cell, and SUB adds stream and bitmap. CELL therefore clears every stream of the
            // cell.
            bool inScope = s.VtsIndex == shown.VtsIndex;
            if (scope != "VTS") {
                inScope = inScope && s.VobIndex == shown.VobIndex;
            }
            if (scope == "CELL" || scope == "SUB") {
                inScope = inScope && s.CellIndex == shown.CellIndex;
            }
            if (scope == "SUB") {
                inScope = inScope && s.StreamIndex == shown.StreamIndex && s.BmpIndex == shown.BmpIndex;
            }
            if (inScope) {
                s.IsDiscarded = true;
            }
        }
    });
}

std::optional<std::string_view> RestoreScope(int index) {
    // The index order follows the restore items: 0 is SUB through 4 is DVD.
    static constexpr std::string_view kScopes[] = {"SUB", "CELL", "VOB", "VTS", "DVD"};
    if (index < 0 || index > 4) {
        return std::nullopt;
    }
    return kScopes[index];
}

}  // namespace velundra::ui
