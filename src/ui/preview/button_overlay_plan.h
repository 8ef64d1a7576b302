#pragma once

// What the button overlay draws for the sub-picture on show, worked out without a widget:
// window rectangles and marker squares from the model's highlight areas, each button's
// colour from its state record, and the link arrows between buttons.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/preview/button_states.h"
#include "ui/preview/subpicture_times.h"

namespace velundra {
struct HIGH_LIGHT_AREA_Properties;
}

namespace velundra::ui {

// The inner size of the video area in pixels.
struct OverlayFrame {
    int width{0};
    int height{0};
};

// One highlight-area coordinate from source pixels to window pixels: across 720 source
// columns; down 576 lines for a PAL target (NTSC converted, or PAL kept), else 480, then
// moved as a converted job moves its buttons.
std::int16_t ScaleToWindow(std::int16_t value, bool horizontal, const OverlayFrame& frame);

// A button's window rectangle and its marker square (the top-left third).
struct ButtonRect {
    std::int16_t WinX1{0}, WinX2{0}, WinY1{0}, WinY2{0};
    std::int16_t MarkX{0}, MarkY{0};
};
ButtonRect WindowRect(const HIGH_LIGHT_AREA_Properties& area, const OverlayFrame& frame);
// A button under 15 pixels both ways is filled whole and hit anywhere; a larger one only in
// its marker square.
bool IsSmallButton(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);

// One button drawn by one showing, numbered from 1 in drawing order; its links name those
// numbers.
struct LinkRecord {
    std::int16_t Up{0}, Down{0}, Left{0}, Right{0};
    std::int16_t WinX1{0}, WinY1{0}, WinX2{0}, WinY2{0};
};

struct DrawnButton {
    ButtonRect rect;
    std::uint32_t colour{0};
};

struct OverlayPlan {
    std::vector<DrawnButton> buttons;
    std::vector<LinkRecord> links;
    // Entry 0 is always 0; a showing from existing records lists each button not drawn red
    // at the index of its number.
    std::vector<std::int16_t> altered{0};
    // Index in the state table of the sub-picture's first record.
    std::size_t firstRecord{0};
};

// The records of a sub-picture built from the model, states as the model holds them.
std::vector<ButtonState> BuildButtonRecords(const ShownSubPicture& shown, const OverlayFrame& frame);

// What to draw for the sub-picture on show: from its live records when the table has them,
// otherwise from records built now and appended to the table.
OverlayPlan PlanSubPicture(ButtonStates& states, const ShownSubPicture& shown,
                           const OverlayFrame& frame);

struct LinkFlags {
    bool up{true}, down{true}, left{true}, right{true};
};

struct ArrowLine {
    float x1{0}, y1{0}, x2{0}, y2{0};
};
struct LinkArrow {
    ArrowLine shaft;
    std::uint32_t colour{0};
};
// The arrows from each button to the buttons its links name, in the order Up, Down, Left,
// Right; none for a button whose Up is 0 or less, a link to itself or to no drawn button.
std::vector<LinkArrow> LinkArrows(const std::vector<LinkRecord>& links, const LinkFlags& flags);

// The shaft and the two barbs at its end, each barb size x sqrt 2 long at 45 degrees.
std::array<ArrowLine, 3> ArrowLines(const ArrowLine& shaft, float size);

}  // namespace velundra::ui
