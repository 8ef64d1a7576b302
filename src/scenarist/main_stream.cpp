#include "core/log_writers.h"
#include "model/model.h"
#include "scenarist/data_folder.h"
#include "scenarist/script_names.h"
#include "scenarist/script_run_values.h"
#include "scenarist/script_time.h"
#include "scenarist/track_parts.h"

namespace velundra {
namespace {

struct StreamHead {
    std::string_view stream;
    std::string_view play;
};

StreamHead HeadOf(TrackKind kind) {
    switch (kind) {
        case TrackKind::Video:
            return {"Video Stream=Main Video Stream", "Item=Main Video Play"};
        case TrackKind::SlideShow:
            return {"Still Stream=Slide Show Stream", "Item=Slide Show Play"};
        case TrackKind::StillMenu:
            break;
    }
    return {"Still Stream=Slide Menu Stream", "Item=Still Menu Play"};
}

// A still menu shows for one frame; a "Video" VOB ID plays to the end of its last cell, any
// other track for its own cell's length (a still cell of a combo VOB ID too).
std::string Duration(const TrackContext& track) {
    if (track.VobKind == "StillMenu") {
        return FixedTime("01");
    }
    CELL_ID& cells = track.Vob().CELL_ID();
    std::string duration =
        cells.Item(track.WholeVob() ? cells.Count() : track.TrackIndex).Track_Duration;
    return CorrectTime(duration, "D");
}

}  // namespace

// The video or still stream the track plays: its asset in the data folder, from its start.
// The stream always matches the track's head, so a track of a kind the analysis did not
// name still gets a stream that opens and closes.
void WriteMainStream(ScriptFile& script, const TrackContext& track) {
    const StreamHead head = HeadOf(track.Kind());
    if (track.UnknownKind()) {
        WLOG("\tVOB type \"" + track.VobKind + "\", cell type \"" + track.CellKind +
             "\" unknown: written as " + std::string(head.stream));
    }
    script.Line(5, head.stream);
    script.Open(5);
    script.Line(6, head.play);
    script.Open(6);
    script.Key(7, "Data",
               track.WholeVob() ? VideoAssetName(track.VtsIndex, track.VobIndex)
                                : CellAssetName(track.VtsIndex, track.VobIndex, track.TrackIndex));
    script.Key(7, "Start Time To Video", FixedTime("00"));
    script.Key(7, "Resolution", TargetStandard);
    script.Line(7, track.DropTypeLine);
    script.Key(7, "Start Time", FixedTime("00"));
    script.Key(7, "Duration", Duration(track));
    script.Close(6);
    script.Line(6, "Stream Number=0");
    script.Close(5);
}

}  // namespace velundra
