#include "core/log_writers.h"
#include "model/model.h"
#include "scenarist/data_folder.h"
#include "scenarist/scenario_parts.h"
#include "scenarist/script_names.h"

namespace velundra {
namespace {

// The cell's sub-picture details: those of the first sub-picture stream of the VOB ID that
// has any, when that stream describes the cell; nullptr when the cell has no menus.
CELL_DETAILS_Properties* MenuDetails(VOB_ID_Properties& vob, std::int16_t cellId) {
    for (SUB_STREAM_Properties& stream : vob.SUB_STREAM()) {
        CELL_DETAILS& details = stream.CELL_DETAILS();
        if (details.Count() == 0) {
            continue;
        }
        return details.Find(cellId).get();
    }
    return nullptr;
}

// Button m of the menu: its command as the scenario writes it, and the node it leads to.
void WriteButtonCommand(ScriptFile& script, const LayoutState& state,
                        const BUTTON_DETAILS_Properties& button, std::string_view scene,
                        std::int32_t n, std::int32_t m) {
    script.Node(state.Depth(13), "Item", "Command");
    NodeKeys(script, state.Depth(14), ButtonCommandName(scene, n, m), 0, 0);
    CommandItem item = ResolveCommand(button.Button_Action, state);
    if (MainLogOn()) {
        WLOG("\t\tButtonCommand=" + item.command);
        WLOG("\t\tButtonCommand ActionToAction=" + item.target);
    }
    MakeNopWhenUnresolved(item);
    script.Key(state.Depth(14), "Command", item.command);
    script.Key(state.Depth(14), "To Action", item.target);
    script.Close(state.Depth(13));
}

}  // namespace

void WriteCellMenus(ScriptFile& script, LayoutState& state, std::int16_t vobId, std::int16_t cellId,
                    std::string_view scene) {
    VOB_ID_Properties& vob = DiscVTS().Item(state.v).Vob_Id().Item(vobId);
    CELL_DETAILS_Properties* details = MenuDetails(vob, cellId);
    if (details == nullptr) {
        return;
    }
    const std::int16_t bitmaps = Count16(details->bmp().Count());
    for (std::int16_t n = 1; n <= bitmaps; ++n) {
        HIGHLIGHT_STREAM& highlights = details->bmp().Item(n).HIGHLIGHT_STREAM();
        const std::int16_t streams = Count16(highlights.Count());
        for (std::int16_t h = 1; h <= streams; ++h) {
            // The menus of one bitmap share its column; each later bitmap's menus move on.
            if (n > 1) {
                state.NextColumn();
            }
            script.Node(state.Depth(11), "Item", "Menu");
            NodeKeys(script, state.Depth(12), CellMenuName(scene, n), state.leftPoint, 400);
            script.Line(state.Depth(12), "Linked Highlight=");
            script.Node(state.Depth(12), "Command List", "List");
            BUTTON_DETAILS& buttons = highlights.Item(h).BUTTON_DETAILS();
            const std::int16_t count = Count16(buttons.Count());
            for (std::int16_t m = 1; m <= count; ++m) {
                WriteButtonCommand(script, state, buttons.Item(m), scene, n, m);
            }
            script.Close(state.Depth(12));
            script.Close(state.Depth(11));
        }
    }
}

}  // namespace velundra
