#include "core/log_writers.h"
#include "core/settings.h"
#include "model/model.h"
#include "scenarist/data_folder.h"
#include "scenarist/script_names.h"
#include "scenarist/script_time.h"
#include "scenarist/track_parts.h"

namespace velundra {
namespace {

// The palette of the last program chain (in walk order) that plays the cell; 0, the
// default palette, when none does.
std::int16_t ScenePalette(VTS_Properties& titleSet, std::int16_t vobId, std::int16_t cellId) {
    std::int16_t palette = 0;
    for (Language_Properties& unit : titleSet.Language()) {
        for (PGC_Number_Properties& chain : unit.PGC_Number()) {
            for (PG_Properties& program : chain.PG()) {
                for (const Cell_Ref_Properties& ref : program.cell_ref()) {
                    if (ref.Vob_Id == vobId && ref.CELL_ID == cellId) {
                        palette = chain.Palette_Number;
                    }
                }
            }
        }
    }
    return palette;
}

void WriteScene(ScriptFile& script, const TrackContext& track, std::int16_t k) {
    // The cell the scene stands for: scene k of a "Video" track, the track's own otherwise.
    const std::int16_t cellId = track.WholeVob() ? k : track.TrackIndex;
    CELL_ID_Properties& cell = track.Vob().CELL_ID().Item(cellId);
    script.Lines({{6, "Item=Scene"}, {6, "{"}});
    script.Key(7, "Name", SceneName(track.TrackName(), k));
    const std::int16_t palette = ScenePalette(track.TitleSet(), track.VobIndex, cellId);
    if (palette != 0) {
        script.Key(7, "Color Palette", "Palette_" + std::to_string(palette));
        WLOG("Palette=" + std::to_string(palette));
    } else {
        script.Line(7, "Color Palette=DefaultPalette");
        WLOG("Palette=Default");
    }
    script.Line(7, "Angle Type=Seamless");
    if (track.WholeVob() && k != 1) {
        std::string start = cell.Track_Scene_StartTime;
        script.Key(7, "Scene Time", CorrectTime(start, "SCN"));
    } else {
        script.Key(7, "Scene Time", FixedTime("00"));
    }
    if (Options().Strip_UOP == 0 && cell.UOPs().Count() > 0) {
        script.Node(7, "UOP", "");
        for (const UOPs_Properties& uop : cell.UOPs()) {
            script.Line(8, uop.Command);
        }
        script.Close(7);
    }
    GenerateSceneExtra(script);
}

}  // namespace

void GenerateSceneExtra(ScriptFile& script) {
    script.Close(6);
}

// One scene per cell of a "Video" track, one for any other track: the pieces the scenario's
// cells link to, each with its palette, its start on the track and the user operations the
// source disc prohibits there.
void WriteScenes(ScriptFile& script, const TrackContext& track) {
    script.Node(5, "Scenes", "List");
    for (std::int16_t k = 1; k <= track.SceneCount; ++k) {
        WriteScene(script, track, k);
    }
    script.Close(5);
}

}  // namespace velundra
