#include "model/model.h"
#include "scenarist/data_folder.h"
#include "scenarist/script_run_values.h"
#include "scenarist/script_time.h"
#include "scenarist/track_parts.h"

namespace velundra {
namespace {

// One stream item of the track: opened at its first play entry, so that a stream without
// a bitmap in the track's cells writes nothing.
struct StreamItem {
    bool open{false};
    std::string displayMode;
    std::string language;
};

void WritePlay(ScriptFile& script, const TrackContext& track, BMP_Properties& bitmap) {
    script.Lines({{7, "Item=Sub-Picture Play"}, {7, "{"}});
    script.Key(8, "Data", bitmap.Cell_FileName);
    if (track.VobKind == "StillMenu") {
        script.Key(8, "Start Time To Video", FixedTime("00"));
    } else {
        script.Key(8, "Start Time To Video", BitmapStartTime(bitmap));
    }
    script.Key(8, "Resolution", TargetStandard);
    script.Line(8, track.DropTypeLine);
    if (track.ShowsStill()) {
        script.Key(8, "Duration", FixedTime("01"));
    } else {
        script.Key(8, "Duration", BitmapDuration(bitmap));
    }
    script.Key(8, "Start Time", FixedTime("00"));
    script.Lines({{8, "Subpicture Repeat=No"}, {8, "Repeat Interval=2"}, {7, "}"}});
}

}  // namespace

std::string BitmapStartTime(const BMP_Properties& bitmap) {
    std::string start = bitmap.Track_Start_Time_To_Video;
    return CorrectTime(start, "SUB");
}

std::string BitmapDuration(const BMP_Properties& bitmap) {
    std::string duration = bitmap.Track_Duration;
    return CorrectTime(duration, "FRAMEPAD");
}

// For each sub-picture stream of the VOB ID, the bitmaps of the track's cells (every cell of
// a "Video" track, the track's own cell otherwise) on the track's time line. Streams are
// numbered in the order they are written.
void WriteSubPictureStreams(ScriptFile& script, const TrackContext& track) {
    script.Node(5, "Sub-Picture Streams", "List");
    VTS_Properties& titleSet = track.TitleSet();
    VOB_ID_Properties& vob = track.Vob();
    std::int16_t written = 0;
    const std::int16_t streams = Count16(vob.SUB_STREAM().Count());
    for (std::int16_t s = 1; s <= streams; ++s) {
        StreamItem item;
        CELL_DETAILS& cells = vob.SUB_STREAM().Item(s).CELL_DETAILS();
        const std::int16_t cellCount = Count16(cells.Count());
        for (std::int16_t k = 1; k <= cellCount; ++k) {
            if (!track.WholeVob() && k != track.TrackIndex) {
                continue;
            }
            if (!vob.CELL_ID().Item(k).Cell_Sub_Present ||
                IfoCell(titleSet, track.VobIndex, k).DummyCell) {
                continue;
            }
            for (BMP_Properties& bitmap : cells.Item(k).bmp()) {
                if (bitmap.Cell_FileName.empty()) {
                    continue;
                }
                item.displayMode = bitmap.Display_Mode;
                item.language = DvdTables().LangCodeToLangNameAnyCase(bitmap.Language);
                if (!item.open) {
                    script.Lines({{6, "Item=Sub-Picture Stream"}, {6, "{"}});
                    item.open = true;
                    ++written;
                }
                WritePlay(script, track, bitmap);
            }
        }
        if (item.open) {
            script.Key(7, "Stream Number", written);
            script.Key(7, "Display Mode", item.displayMode);
            script.Key(7, "Language", item.language);
            script.Close(6);
        }
    }
    script.Close(5);
}

}  // namespace velundra
