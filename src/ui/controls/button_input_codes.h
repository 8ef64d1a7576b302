#pragma once

#include <Qt>

namespace velundra::ui {

// The shift state as the button's events count it: 1 Shift, 2 Ctrl, 4 Alt.
int ShiftOf(Qt::KeyboardModifiers modifiers);
// The mouse buttons held: 1 left, 2 right, 4 middle.
int ButtonsHeld(Qt::MouseButtons buttons);

}  // namespace velundra::ui
