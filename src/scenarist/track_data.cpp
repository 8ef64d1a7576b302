/*
 * Writes the project's track folder section. GenerateTrackData opens the section, writes one
 * folder for each title set in the batch through WriteTitleSet, then a "Dummy Tracks" folder that
 * GenerateDummyTrack fills, and closes all four levels. WriteTitleSet builds one TrackContext for
 * each non-dummy VOB ID and calls WriteTrack once per track. A whole-VOB ID is a single track;
 * otherwise each cell is its own track. WriteTrack fills CellKind, CellSuffix and DropTypeLine in
 * the shared context before the audio, sub-picture, highlight, scene and main stream writers read
 * it. TrackContext's members resolve the kind, name, title set and VOB ID from its indexes.
 */
#include "core/bits.h"
#include "core/log_writers.h"
#include "model/model.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "scenarist/data_folder.h"
#include "scenarist/script_names.h"
#include "scenarist/script_run_values.h"
#include "scenarist/section_writers.h"
#include "scenarist/track_parts.h"

namespace velundra {
namespace {

// The track's item line, its cell suffix and the drop type of its streams.
std::string_view TrackHead(TrackContext& track) {
    // CellSuffix is empty for a whole-VOB track. Otherwise it is "_" plus the three-digit track
    // index, for example "_007" for track 7.
    track.CellSuffix = track.WholeVob() ? "" : "_" + PadThreeDigits(track.TrackIndex);
    switch (track.Kind()) {
        case TrackKind::Video:
            track.DropTypeLine =
                TargetStandard == "NTSC" ? "Drop Type=Drop frame" : "Drop Type=Non-drop frame";
            return "Item=Video Track";
        case TrackKind::SlideShow:
            track.DropTypeLine = "Drop Type=Non-drop frame";
            return "Item=Slide Show Track";
        // A still menu breaks out to the lines after the switch, so any value outside the three
        // cases also gets the still-menu head and non-drop frames.
        case TrackKind::StillMenu:
            break;
    }
    track.DropTypeLine = "Drop Type=Non-drop frame";
    return "Item=Still Menu Track";
}

void WriteTrack(ScriptFile& script, TrackContext& track) {
    platform::View().SetText(platform::ViewText::Vob, CreateVOBName(track.VobIndex));
    platform::View().SetText(platform::ViewText::Cell, PadThreeDigits(track.TrackIndex));
    VTS_Properties& titleSet = track.TitleSet();
    // Only a cell-per-track VOB ID checks for a dummy cell; that track writes nothing, not even
    // its head.
    if (!track.WholeVob() && IfoCell(titleSet, track.VobIndex, track.TrackIndex).DummyCell) {
        return;
    }
    // CellKind has to be set before TrackHead, because Kind() falls back on it when VobKind is not
    // one of the three known kinds. A whole-VOB track, always track 1, takes the type of cell 1.
    track.CellKind = track.Vob().CELL_ID().Item(track.TrackIndex).VobType;
    script.Line(4, TrackHead(track));
    script.Open(4);
    script.Key(5, "Name", track.TrackName());
    script.Line(5, DisplayModeLine(titleSet.Video().Item(1)));
    WriteAudioStreams(script, track);
    WriteSubPictureStreams(script, track);
    // A highlight stream is written only if the VOB ID has sub-picture streams and a positive
    // SubStreamUsed.
    if (track.Vob().SUB_STREAM().Count() > 0 && track.Vob().SubStreamUsed > 0) {
        WriteHighlightStream(script, track);
    }
    WriteScenes(script, track);
    WriteMainStream(script, track);
    script.Close(4);
}

void WriteTitleSet(ScriptFile& script, std::int16_t v) {
    // Palettes are prepared even for a title set with no VOB IDs, before the early return that
    // writes no folder.
    VTS_Properties& titleSet = DiscVTS().Item(v);
    PreparePalettes(titleSet);
    const std::int16_t vobs = Count16(titleSet.Vob_Id().Count());
    if (vobs == 0) {
        return;
    }
    script.Line(2, "Item=Track Folder");
    script.Open(2);
    // Title set 1 is the video manager. Title set v otherwise becomes VTS_(v-1), so v = 3 gives
    // "VTS_2 Tracks".
    script.Key(3, "Name",
               v == 1 ? std::string("VMG Tracks") : "VTS_" + std::to_string(v - 1) + " Tracks");
    script.Node(3, "Tracks", "List");
    for (std::int16_t o = 1; o <= vobs; ++o) {
        VOB_ID_Properties& vob = titleSet.Vob_Id().Item(o);
        if (vob.Dummy) {
            continue;
        }
        WLOG("\tVTS=" + std::to_string(v) + ", Vob=" + std::to_string(o));
        // One context per VOB ID. WriteTrack rewrites its TrackIndex, CellKind, CellSuffix and
        // DropTypeLine for each of the VOB ID's tracks.
        TrackContext track;
        track.VtsIndex = v;
        track.VobIndex = o;
        track.VobKind = vob.Vob_Type;
        track.OutputDir = titleSet.OutputDir;
        const std::int16_t cells = Count16(vob.CELL_ID().Count());
        // A whole-VOB track holds all cells as scenes: 4 cells give 1 track with 4 scenes.
        // Otherwise 4 cells give 4 tracks with 1 scene each.
        track.TrackCount = track.WholeVob() ? 1 : cells;
        track.SceneCount = track.WholeVob() ? cells : 1;
        for (std::int16_t t = 1; t <= track.TrackCount; ++t) {
            track.TrackIndex = t;
            WriteTrack(script, track);
        }
    }
    script.Close(3);
    script.Close(2);
}

}  // namespace

TrackKind TrackContext::Kind() const {
    // A VobKind outside the three known kinds, such as "Combo", defers to the cell's type.
    // Anything but "Video" or "SlideShow" counts as a still menu, an empty CellKind included.
    const bool known = VobKind == "Video" || VobKind == "StillMenu" || VobKind == "SlideShow";
    const std::string& kind = known ? VobKind : CellKind;
    if (kind == "Video") {
        return TrackKind::Video;
    }
    return kind == "SlideShow" ? TrackKind::SlideShow : TrackKind::StillMenu;
}

bool TrackContext::UnknownKind() const {
    if (VobKind == "Video" || VobKind == "StillMenu" || VobKind == "SlideShow") {
        return false;
    }
    // Example: VobKind "Combo" with CellKind "Video" is known. "Combo" with an empty CellKind is
    // unknown, and so is any other VobKind outside the three.
    return VobKind != "Combo" ||
           (CellKind != "Video" && CellKind != "StillMenu" && CellKind != "SlideShow");
}

std::string TrackContext::TrackName() const {
    return WholeVob() ? MenuTrackName(VtsIndex, VobIndex)
                      : MenuCellTrackName(VtsIndex, VobIndex, TrackIndex);
}

VTS_Properties& TrackContext::TitleSet() const {
    return DiscVTS().Item(VtsIndex);
}

VOB_ID_Properties& TrackContext::Vob() const {
    return TitleSet().Vob_Id().Item(VobIndex);
}

// Pan-scan with letterbox gives "Both". The aspect ratio has to match the exact text "16 : 9".
std::string DisplayModeLine(const Video_Properties& video) {
    if (video.Display_Pan_Scan) {
        return video.Display_LetterBoxed ? "Display Mode=Both Panscan and Letterbox"
                                         : "Display Mode=Only Panscan";
    }
    // Wide menus that allow neither form are shown letterboxed on a 4:3 set.
    if (video.Display_LetterBoxed || video.Aspect_Ratio == "16 : 9") {
        return "Display Mode=Only Letterbox";
    }
    return "Display Mode=Not Specified";
}

// The track folder: the batch's menu tracks, one per "Video" VOB ID and one per cell of any
// other, each title set in a folder of its own, then the dummy tracks of the whole disc.
void GenerateTrackData(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateTrackData"}, [&] {
        WLOG("Generating TrackData");
        script.Lines({
            {0, "Object=Track Folder"},
            {0, "{"},
            {1, "Name=Tracks"},
            {1, "Tracks=List"},
            {1, "{"},
        });
        const std::int16_t titleSets = Count16(DiscVTS().Count());
        for (std::int16_t v = 1; v <= titleSets; ++v) {
            // Title sets outside the batch get no folder, but the dummy folder below is always
            // written.
            if (InBatch(v)) {
                WriteTitleSet(script, v);
            }
        }
        script.Lines({
            {2, "Item=Track Folder"},
            {2, "{"},
            {3, "Name=Dummy Tracks"},
            {3, "Tracks=List"},
            {3, "{"},
        });
        GenerateDummyTrack(script);
        script.Lines({
            {3, "}"},
            {2, "}"},
            {1, "}"},
            {0, "}"},
        });
    });
}

}  // namespace velundra
