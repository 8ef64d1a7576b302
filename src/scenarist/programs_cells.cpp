#include "core/log_writers.h"
#include "model/model.h"
#include "scenarist/data_folder.h"
#include "scenarist/scenario_parts.h"
#include "scenarist/script_names.h"

namespace velundra {
namespace {

// Cell c (from 1) of its program: it plays the scene of the track folder that holds its
// video, or the domain's dummy menu scene when its VOB ID or the cell itself has no place
// on the new disc.
void WriteCell(ScriptFile& script, LayoutState& state, PGC_Number_Properties& chain,
               const Cell_Ref_Properties& ref, std::int32_t c) {
    if (c > 1) {
        state.NextColumn();
    }
    VTS_Properties& item = DiscVTS().Item(state.v);
    VOB_ID_Properties& vob = item.Vob_Id().Item(ref.Vob_Id);
    CellID_Properties& ifoCell = IfoCell(item, ref.Vob_Id, ref.CELL_ID);
    const std::string scene = MenuCellSceneName(state.v, ref.Vob_Id, ref.CELL_ID, vob.Vob_Type);
    const std::int16_t d = state.Depth(10);

    script.Node(state.Depth(9), "Item", "Cell");
    NodeKeys(script, d, MenuCellName(scene), state.leftPoint, 320);
    if (!vob.Dummy && !ifoCell.DummyCell) {
        script.Key(d, "Linked Scene", scene);
        script.Node(d, "Menu List", "List");
        WriteCellMenus(script, state, ref.Vob_Id, ref.CELL_ID, scene);
        script.Close(d);
    } else {
        script.Key(d, "Linked Scene", DummyMenuSceneName(state.v));
        state.DummySceneUsed = true;
        script.EmptyList(d, "Menu List");
    }
    // A cell after the first of its program plays on without a gap.
    script.Key(d, "Seamless Flag", c == 1 ? 0 : 1);
    script.Line(d, "Access Restriction Flag=Permitted");
    script.Line(d, "Cell Type=Not specified");

    // The same cell can stand several times in one chain, each time with its own still
    // time and command: the reader kept one slot per occurrence, taken here in play order.
    const CellVisit visit = TakeVisit(ifoCell.PGC_Number().Item(state.k));
    script.Key(d, "Cell Still Time", vob.Dummy ? std::int16_t{0} : visit.cellPause);
    if (visit.cellCommand <= chain.CELL_COMMAND().Count()) {
        script.Key(d, "Cell Command", visit.cellCommand);
    } else {
        // The chain has no such command: the cell is written without one.
        script.Line(d, "Cell Command=0");
        WLF("cell command error");
    }
    script.Close(state.Depth(9));
}

}  // namespace

void WritePrograms(ScriptFile& script, LayoutState& state) {
    VTS_Properties& item = DiscVTS().Item(state.v);
    PGC_Number_Properties& chain = item.Language().Item(state.j).PGC_Number().Item(state.k);
    // A chain that plays nothing of the new disc, or one of a title set another batch's
    // script authors, keeps an empty program list.
    if (item.Video().Count() == 0 || chain.Dummy || !InBatch(state.v)) {
        return;
    }
    const std::int16_t programs = Count16(chain.PG().Count());
    for (std::int16_t p = 1; p <= programs; ++p) {
        state.ProgramWritten = true;
        if (p > 1) {
            state.NextColumn();
        }
        script.Node(state.Depth(7), "Item", "Program");
        NodeKeys(script, state.Depth(8), MenuProgramName(state.v, state.lang, state.k, p),
                 state.leftPoint, 240);
        script.Node(state.Depth(8), "Cell List", "List");
        PG_Properties& program = chain.PG().Item(p);
        const std::int16_t cells = Count16(program.cell_ref().Count());
        for (std::int16_t c = 1; c <= cells; ++c) {
            WriteCell(script, state, chain, program.cell_ref().Item(c), c);
        }
        script.Close(state.Depth(8));
        script.Close(state.Depth(7));
    }
}

}  // namespace velundra
