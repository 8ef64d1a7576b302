/*
 * Writes the "Buttons=List" of one highlight item. WriteHighlightButtons opens the list at depth 7
 * and hands each BUTTON_DETAILS entry to WriteButton. WriteButton writes the button's name,
 * number, colour index, auto action, its rectangles through WriteRectangle and its four
 * neighbours. Every name comes from ButtonName with the bitmap's place and a button number.
 */
#include <algorithm>
#include <string>

#include "core/log_writers.h"
#include "core/vertical_position.h"
#include "model/model.h"
#include "scenarist/data_folder.h"
#include "scenarist/highlight_parts.h"
#include "scenarist/script_names.h"

namespace velundra {
namespace {

// x values are written as stored; y values go through ScaleVerticalPosition for the target
// standard.
void WriteRectangle(ScriptFile& script, std::int16_t r, const HIGH_LIGHT_AREA_Properties& area) {
    script.Line(9, "Highlight Area No." + std::to_string(r) + "=Rectangle");
    script.Open(9);
    script.Key(10, "X1", area.X1);
    script.Key(10, "Y1", ScaleVerticalPosition(area.Y1));
    script.Key(10, "X2", area.X2);
    script.Key(10, "Y2", ScaleVerticalPosition(area.Y2));
    script.Close(9);
}

void WriteButton(ScriptFile& script, const BitmapPlace& place, std::int16_t k,
                 BUTTON_DETAILS_Properties& button) {
    // All names, neighbours' included, share this place, so a number always means a button of this
    // bitmap.
    const auto name = [&place](std::int32_t n) {
        return ButtonName(place.vts, place.vob, place.cell, place.bitmap, n);
    };
    script.Lines({{8, "Item=Button"}, {8, "{"}});
    script.Key(9, "Name", name(k));
    script.Key(9, "Button Number", k);
    script.Key(9, "Color Index", button.Color_Index);
    script.Line(9, button.Auto_Action ? "Auto Action Mode=Yes" : "Auto Action Mode=No");
    // One rectangle per display mode of the menu; a button with fewer repeats its last.
    const std::int16_t areas = Count16(button.HIGH_LIGHT_AREA().Count());
    if (areas == 0) {
        // A highlight whose button-group count is 0 while it names buttons (damaged discs
        // have them): there is no rectangle to repeat.
        WLOG("\t\tButton " + name(k) + " has no highlight area: written without rectangles");
    } else {
        // Example: with 2 areas, rectangles 1 and 2 use areas 1 and 2, and rectangle 3 repeats
        // area 2.
        for (std::int16_t r = 1; r <= 3; ++r) {
            WriteRectangle(script, r, button.HIGH_LIGHT_AREA().Item(std::min(r, areas)));
        }
    }
    // Neighbour numbers go to ButtonName as stored, without a check against the button count.
    script.Key(9, "Left Button", name(button.Left));
    script.Key(9, "Right Button", name(button.Right));
    script.Key(9, "Up Button", name(button.Up));
    script.Key(9, "Down Button", name(button.Down));
    script.Close(8);
}

}  // namespace

void WriteHighlightButtons(ScriptFile& script, const BitmapPlace& place,
                           HIGHLIGHT_STREAM_Properties& highlight) {
    script.Node(7, "Buttons", "List");
    const std::int16_t buttons = Count16(highlight.BUTTON_DETAILS().Count());
    // Buttons are numbered from 1 in list order; that k is both the Button Number and the number
    // in the name.
    for (std::int16_t k = 1; k <= buttons; ++k) {
        WriteButton(script, place, k, highlight.BUTTON_DETAILS().Item(k));
    }
    script.Close(7);
}

}  // namespace velundra
