/*
 * Turns the model's highlight areas for the shown sub-picture into window geometry and colours for
 * the overlay. ScaleToWindow and WindowRect map source coordinates into the frame.
 * BuildButtonRecords makes one state record per button. On a sub-picture's first showing,
 * PlanSubPicture appends those records to the state table, then takes each button's colour from
 * the table by position. LinkArrows and ArrowLines turn the plan's link records into arrow lines.
 */
#include "ui/preview/button_overlay_plan.h"

#include <cmath>

#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "core/vertical_position.h"
#include "model/model.h"

namespace velundra::ui {
namespace {

// nearbyint uses the current rounding mode, which by default sends halves to the even neighbour:
// 2.5 gives 2.
std::int16_t Nearest(double value) { return static_cast<std::int16_t>(std::nearbyint(value)); }

// Every button's first area only: the reader gives each button one.
ButtonRect FirstAreaRect(BUTTON_DETAILS_Properties& button, const OverlayFrame& frame) {
    const auto area = button.HIGH_LIGHT_AREA().Find(1);
    return area ? WindowRect(*area, frame) : ButtonRect{};
}

LinkRecord MakeLink(const BUTTON_DETAILS_Properties& button, const ButtonRect& rect) {
    return LinkRecord{button.Up,     button.Down,   button.Left,   button.Right,
                      rect.WinX1,    rect.WinY1,    rect.WinX2,    rect.WinY2};
}

}  // namespace

// Example: horizontally, 360 in a 640-wide frame gives 360 x 640 / 720 = 320.
std::int16_t ScaleToWindow(std::int16_t value, bool horizontal, const OverlayFrame& frame) {
    if (horizontal) {
        return Nearest(static_cast<double>(value) * frame.width / 720.0);
    }
    const double base = TargetIsPal() ? 576.0 : 480.0;
    return ScaleVerticalPosition(Nearest(static_cast<double>(value) * frame.height / base));
}

// For WinX1 100 and WinX2 160 the marker point is 100 + 60 / 3 = 120, a third of the way across.
ButtonRect WindowRect(const HIGH_LIGHT_AREA_Properties& area, const OverlayFrame& frame) {
    ButtonRect r;
    r.WinX1 = ScaleToWindow(area.X1, true, frame);
    r.WinX2 = ScaleToWindow(area.X2, true, frame);
    r.WinY1 = ScaleToWindow(area.Y1, false, frame);
    r.WinY2 = ScaleToWindow(area.Y2, false, frame);
    r.MarkX = Nearest(r.WinX1 + (r.WinX2 - r.WinX1) / 3.0);
    r.MarkY = Nearest(r.WinY1 + (r.WinY2 - r.WinY1) / 3.0);
    return r;
}

// Both extents must be under 15, so a 14 by 20 button is not small.
bool IsSmallButton(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    return x2 - x1 < 15 && y2 - y1 < 15;
}

std::vector<ButtonState> BuildButtonRecords(const ShownSubPicture& shown, const OverlayFrame& frame) {
    std::vector<ButtonState> records;
    BMP_Properties* picture = FindSubPicture(shown.VtsIndex, shown.VobIndex, shown.StreamIndex,
                                             shown.CellIndex, shown.BmpIndex);
    if (picture == nullptr) {
        return records;
    }
    for (auto& highlight : picture->HIGHLIGHT_STREAM()) {
        // The count restarts at each highlight stream, so ButtonNo is the position within its own
        // stream, from 1.
        std::int16_t count = 0;
        for (auto& button : highlight.BUTTON_DETAILS()) {
            const ButtonRect rect = FirstAreaRect(button, frame);
            const auto area = button.HIGH_LIGHT_AREA().Find(1);
            ButtonState s;
            s.VtsIndex = shown.VtsIndex;
            s.VobIndex = shown.VobIndex;
            s.CellIndex = shown.CellIndex;
            s.BmpIndex = static_cast<std::int16_t>(shown.BmpIndex);
            s.StreamIndex = shown.StreamIndex;
            s.WinX1 = rect.WinX1;
            s.WinX2 = rect.WinX2;
            s.WinY1 = rect.WinY1;
            s.WinY2 = rect.WinY2;
            s.MarkX = rect.MarkX;
            s.MarkY = rect.MarkY;
            s.IsAuto = button.Auto_Action;
            s.ButtonNo = ++count;
            s.DrawColour = button.Auto_Action ? kAutoButtonColour : kNormalButtonColour;
            if (area) {
                s.SrcX1 = area->X1;
                s.SrcX2 = area->X2;
                s.SrcY1 = area->Y1;
                s.SrcY2 = area->Y2;
            }
            s.CommandText = button.Button_Action;
            // WasAuto stays the model's value from build time, while IsAuto is what
            // ApplyButtonStates writes back.
            s.WasAuto = button.Auto_Action;
            records.push_back(std::move(s));
        }
    }
    return records;
}

OverlayPlan PlanSubPicture(ButtonStates& states, const ShownSubPicture& shown,
                           const OverlayFrame& frame) {
    OverlayPlan plan;
    const std::optional<std::size_t> existing =
        FindButtonRecords(states, shown.VtsIndex, shown.VobIndex, shown.CellIndex,
                          shown.StreamIndex, shown.BmpIndex);
    // For new records, states.size() taken before appending is the index where the first of them
    // lands.
    plan.firstRecord = existing ? *existing : states.size();
    if (!existing) {
        for (ButtonState& record : BuildButtonRecords(shown, frame)) {
            states.push_back(std::move(record));
        }
    }
    BMP_Properties* picture = FindSubPicture(shown.VtsIndex, shown.VobIndex, shown.StreamIndex,
                                             shown.CellIndex, shown.BmpIndex);
    if (picture == nullptr) {
        return plan;
    }
    // Unlike ButtonNo, k runs on across highlight streams without restarting.
    std::size_t k = 0;
    for (auto& highlight : picture->HIGHLIGHT_STREAM()) {
        // altered returns to its single 0 entry at the start of each highlight stream.
        plan.altered.assign(1, 0);
        for (auto& button : highlight.BUTTON_DETAILS()) {
            const ButtonRect rect = FirstAreaRect(button, frame);
            const std::size_t index = plan.firstRecord + k;
            const std::uint32_t colour =
                index < states.size() ? states[index].DrawColour : kNormalButtonColour;
            ++k;
            // A button without an area keeps its number but has no place to be drawn.
            if (button.HIGH_LIGHT_AREA().Count() > 0) {
                plan.buttons.push_back({rect, colour});
            }
            // Freshly built records list nothing here. With existing records where buttons 1 and 3
            // are not red, altered grows to {0, 1} and then to {0, 1, 0, 3}.
            if (existing && colour != kNormalButtonColour) {
                plan.altered.resize(k + 1, 0);
                plan.altered[k] = static_cast<std::int16_t>(k);
            }
            // Every button gets a link record, even one not drawn, so a link number always equals
            // its position in links.
            plan.links.push_back(MakeLink(button, rect));
        }
    }
    return plan;
}

std::vector<LinkArrow> LinkArrows(const std::vector<LinkRecord>& links, const LinkFlags& flags) {
    std::vector<LinkArrow> arrows;
    const auto midX = [](const LinkRecord& r) { return r.WinX1 + (r.WinX2 - r.WinX1) / 2.0f; };
    const auto midY = [](const LinkRecord& r) { return r.WinY1 + (r.WinY2 - r.WinY1) / 2.0f; };
    for (std::size_t i = 1; i <= links.size(); ++i) {
        const LinkRecord& from = links[i - 1];
        // A button whose Up is 0 or less gets no arrows at all, not even for its other links.
        if (from.Up <= 0) {
            continue;
        }
        // Rejecting numbers that are not positive, that name the button itself or that pass the
        // last record keeps the index below in range.
        const auto target = [&](std::int16_t number) -> const LinkRecord* {
            if (number <= 0 || static_cast<std::size_t>(number) == i ||
                static_cast<std::size_t>(number) > links.size()) {
                return nullptr;
            }
            return &links[static_cast<std::size_t>(number) - 1];
        };
        // An up arrow runs from the middle of this button's top edge to the middle of the target's
        // bottom edge; the other three directions pair the facing edges in the same way.
        if (const LinkRecord* to = flags.up ? target(from.Up) : nullptr) {
            arrows.push_back({{midX(from), float(from.WinY1), midX(*to), float(to->WinY2)}, kUpLinkColour});
        }
        if (const LinkRecord* to = flags.down ? target(from.Down) : nullptr) {
            arrows.push_back({{midX(from), float(from.WinY2), midX(*to), float(to->WinY1)}, kDownLinkColour});
        }
        if (const LinkRecord* to = flags.left ? target(from.Left) : nullptr) {
            arrows.push_back({{float(from.WinX1), midY(from), float(to->WinX2), midY(*to)}, kLeftLinkColour});
        }
        if (const LinkRecord* to = flags.right ? target(from.Right) : nullptr) {
            arrows.push_back({{float(from.WinX2), midY(from), float(to->WinX1), midY(*to)}, kRightLinkColour});
        }
    }
    return arrows;
}

std::array<ArrowLine, 3> ArrowLines(const ArrowLine& shaft, float size) {
    float dx = shaft.x2 - shaft.x1;
    float dy = shaft.y2 - shaft.y1;
    // A zero component becomes 1 so the length is never zero, which tilts an axis-aligned shaft
    // slightly.
    if (dx == 0) {
        dx = 1;
    }
    if (dy == 0) {
        dy = 1;
    }
    const float length = std::sqrt(dx * dx + dy * dy);
    const float ux = dx / length * size;
    const float uy = dy / length * size;
    // Example: shaft (0,0) to (30,40) with size 5 has length 50, ux 3 and uy 4, so the barbs end
    // at (23,39) and (31,33), each 5 x sqrt 2 long.
    return {shaft,
            ArrowLine{shaft.x2, shaft.y2, shaft.x2 - ux - uy, shaft.y2 + ux - uy},
            ArrowLine{shaft.x2, shaft.y2, shaft.x2 + uy - ux, shaft.y2 - ux - uy}};
}

}  // namespace velundra::ui
