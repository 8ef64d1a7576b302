#include "core/log_writers.h"
#include "model/model.h"
#include "scenarist/data_folder.h"
#include "scenarist/scenario_parts.h"
#include "scenarist/script_names.h"

namespace velundra {

// The placeholder chain (one program, one cell playing the domain's dummy menu scene) that
// a unit gets after its chains while no program was written for the DiscVTS item, so that
// the domain keeps a menu the authoring application can build; numbered state.k, one after
// the unit's last chain.
void WriteDummyMenuPgc(ScriptFile& script, LayoutState& state) {
    if (state.ProgramWritten) {
        return;
    }
    state.NextColumn();
    const std::int32_t left = state.leftPoint;
    const std::int16_t d = state.Depth(6);
    script.Node(state.Depth(5), "Item", "PGC");
    NodeKeys(script, d, MenuPgcName(state.v, state.lang, state.k), left, 160);
    script.EmptyList(d, "Pre Command");
    script.EmptyList(d, "Post Command");
    script.EmptyList(d, "Cell Command");
    script.Lines({
        {d, "Next PGC="},
        {d, "Prev PGC="},
        {d, "Goup PGC="},
        {d, state.v == 1 ? "Menu ID=Title Menu" : "Menu ID=No Menu"},
        {d, "PG Playback Mode=Sequential Playback"},
        {d, "Repeat Times=0"},
        {d, "PGC Still Time=0"},
    });
    script.Node(d, "Program List", "List");
    script.Node(state.Depth(7), "Item", "Program");
    NodeKeys(script, state.Depth(8), DummyMenuProgramName(state.v, state.lang), left, 240);
    script.Node(state.Depth(8), "Cell List", "List");
    script.Node(state.Depth(9), "Item", "Cell");
    const std::int16_t c = state.Depth(10);
    NodeKeys(script, c, kDummyMenuCellName, left, 320);
    script.Key(c, "Linked Scene", DummyMenuSceneName(state.v));
    script.Lines({
        {c, "Seamless Flag=0"},
        {c, "Access Restriction Flag=Permitted"},
        {c, "Cell Type=Not specified"},
        {c, "Cell Still Time=0"},
        {c, "Cell Command=0"},
    });
    script.Close(state.Depth(9));
    script.Close(state.Depth(8));
    script.Close(state.Depth(7));
    script.Close(state.Depth(6));
    script.Close(state.Depth(5));
    // Its cell plays the dummy menu scene like a dummy cell does: the menu track list must
    // then hold the dummy menu track, also when a later unit of the domain writes programs.
    state.DummyPgcWritten = true;
}

// The menu tracks of the DiscVTS item's VOB IDs when it is in the batch, as the track
// folder of the same script names them, and its dummy menu track when a dummy chain or
// cell plays the dummy menu scene.
void WriteMenuTrackItems(ScriptFile& script, const LayoutState& state) {
    VTS_Properties& item = DiscVTS().Item(state.v);
    const std::int16_t d = state.Depth(3);
    if (item.Video().Count() > 0 && InBatch(state.v)) {
        const std::int16_t vobs = Count16(item.Vob_Id().Count());
        for (std::int16_t m = 1; m <= vobs; ++m) {
            VOB_ID_Properties& vob = item.Vob_Id().Item(m);
            if (vob.Dummy) {
                continue;
            }
            if (vob.Vob_Type == "Video") {
                script.Key(d, "Item", MenuTrackName(state.v, m));
                continue;
            }
            const std::int16_t cells = Count16(vob.CELL_ID().Count());
            for (std::int16_t c = 1; c <= cells; ++c) {
                if (!IfoCell(item, m, c).DummyCell) {
                    script.Key(d, "Item", MenuCellTrackName(state.v, m, c));
                }
            }
        }
    }
    const bool dummyChainListed = state.LanguageWritten && !state.ProgramWritten;
    if (dummyChainListed || state.DummySceneUsed) {
        script.Key(d, "Item", DummyMenuTrackName(state.v));
    } else if (state.DummyPgcWritten) {
        // An earlier unit got a dummy chain before a later one wrote programs: its cell
        // plays the dummy menu scene, whose track the domain must then list.
        WLOG("\tDummy menu track listed for the dummy PGC of an earlier language unit");
        script.Key(d, "Item", DummyMenuTrackName(state.v));
    }
}

}  // namespace velundra
