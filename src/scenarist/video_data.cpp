/*
 * Writes the "Video Assets" folder of the data-folder section. WalkBatchVobs hands each VOB ID of
 * the batch to WriteVob, which makes one motion asset of a "Video" VOB ID and one asset per cell
 * of any other, still or motion by the cell's kind. WriteDummy then adds one dummy still per title
 * set of the whole disc and one for titles. OpenAsset opens every asset, its fields go at depth
 * kField, and it closes at depth 4.
 */
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/timecode.h"
#include "model/model.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"
#include "scenarist/asset_files.h"
#include "scenarist/data_folder.h"
#include "scenarist/script_names.h"
#include "scenarist/script_run_values.h"
#include "scenarist/script_time.h"
#include "scenarist/section_writers.h"

namespace velundra {
namespace {

// Depth of every asset field; the asset itself closes one level up, at 4.
constexpr std::int16_t kField = 5;

// Motion is a whole "Video" VOB ID; ComboMotion and ComboStill are the cells of a "Combo" VOB ID,
// chosen by the cell's own VobType; Still is each cell of any other VOB ID.
enum class Kind { Motion, ComboMotion, ComboStill, Still };

bool Moving(Kind kind) {
    return kind == Kind::Motion || kind == Kind::ComboMotion;
}

// A still plays ten seconds less one frame.
void StillEndTime(ScriptFile& script) {
    // The NTSC line stops at frame 29, the last of a 30-frame second; any other target stops at
    // frame 24.
    script.Line(kField, TargetStandard == "NTSC" ? "Data End Time=00:00:09:29"
                                                 : "Data End Time=00:00:09;24");
}

// The first line-21 pair carries the caption file. Rejig keeps the captions an NTSC stream
// carries in itself, so its runs switch line 21 on without a file.
void Line21(ScriptFile& script, const Video_Properties& video, const std::string& captionFile) {
    // Follows the source standard (VideoStandard), not the target one.
    const bool rejigNtsc = VideoStandard == "NTSC" && RejigFlag;
    if (video.Line_21_Switch_1) {
        script.Line(kField, "Line21 Switch1=Yes");
        script.Key(kField, "Line21 File1", platform::ToolPath(captionFile));
    } else {
        script.Line(kField, rejigNtsc ? "Line21 Switch1=Yes" : "Line21 Switch1=No");
        script.Line(kField, "Line21 File1=");
    }
    // The second pair never carries a file; only its switch can be on.
    script.Line(kField,
                video.Line_21_Switch_2 || rejigNtsc ? "Line21 Switch2=Yes" : "Line21 Switch2=No");
    script.Line(kField, "Line21 File2=");
}

// One asset of the walk. A motion asset's end time is the last cell's, a combo motion
// cell's its own; captions come from the VOB ID or the cell likewise.
void WriteAsset(ScriptFile& script, Kind kind, const std::string& name,
                const std::filesystem::path& file, const Video_Properties& video,
                const std::string& dataEndTime, const std::string& captionFile) {
    // Drop type and resolution follow the target standard; height and size follow the source
    // standard.
    const bool ntscTarget = TargetStandard == "NTSC";
    const bool ntsc = VideoStandard == "NTSC";
    OpenAsset(script, Moving(kind) ? "Video" : "Encoded Still");
    PlaceHolderLine(script, kField);
    script.Line(kField, "Comment=");
    script.Key(kField, "Name", name);
    script.Key(kField, "Resolution", TargetStandard);
    if (Moving(kind)) {
        // Still kinds are always written non-drop, whatever the target.
        script.Line(kField, ntscTarget ? "Drop Type=Drop frame" : "Drop Type=Non-drop frame");
    } else {
        script.Line(kField, "Drop Type=Non-drop frame");
    }
    script.Key(kField, "Data Start Time", FixedTime("00"));
    if (Moving(kind)) {
        std::string endTime = dataEndTime;
        script.Key(kField, "Data End Time", CorrectTime(endTime, "DET"));
    } else {
        StillEndTime(script);
    }
    script.Key(kField, "File", platform::ToolPath(file.string()));
    // Takes the first three characters of Size: "720 x 480" gives "720".
    script.Key(kField, "Width", std::string_view(video.Size).substr(0, 3));
    script.Line(kField, ntsc ? "Height=480" : "Height=576");
    script.Line(kField, "Is Encoded=Yes");
    script.Key(kField, "Encode Type", video.Mpeg_Type);
    script.Line(kField, ntsc ? "Size=720 x 480" : "Size=720 x 576");
    script.Key(kField, "Aspect Ratio", video.Display_Mode);
    script.Lines({{kField, "Picture Structure=Frame Structure"},
                  {kField, "GOP Size=15 frames"},
                  {kField, "GOP Structure=N/A"}});
    // The rate lines stand in a different order for each kind; the authoring application
    // has always been given them so.
    switch (kind) {
        case Kind::Motion:
            script.Lines({{kField, "Bit rate=9800000"},
                          {kField, "Average Bitrate=6000000"},
                          {kField, "Minimum Bitrate=4000000"}});
            break;
        case Kind::ComboMotion:
            script.Lines({{kField, "Average Bitrate=6000000"},
                          {kField, "Minimum Bitrate=4000000"},
                          {kField, "Bit rate=9800000"}});
            break;
        // Both still kinds carry the peak rate 4587200, where the motion kinds carry 9800000.
        case Kind::ComboStill:
            script.Lines({{kField, "Average Bitrate=6000000"},
                          {kField, "Minimum Bitrate=4000000"},
                          {kField, "Bit rate=4587200"}});
            break;
        case Kind::Still:
            script.Lines({{kField, "Bit rate=4587200"},
                          {kField, "Average Bitrate=6000000"},
                          {kField, "Minimum Bitrate=4000000"}});
            break;
    }
    // Only motion kinds get a rate type, an icon time and the line-21 pairs.
    if (Moving(kind)) {
        script.Line(kField, "Bitrate Type=Variable");
        script.Key(kField, "Icon Time", FixedTime("00"));
        Line21(script, video, captionFile);
    }
    script.Close(4);
}

// The still behind a dummy menu or title track, whatever the batch: declared in every script.
void WriteDummy(ScriptFile& script, const std::string& name, const std::filesystem::path& file,
                const Video_Properties* video) {
    // Height and size follow the target standard here, unlike in WriteAsset.
    const bool ntsc = TargetStandard == "NTSC";
    // Pan-scan is kept when there is no video or its mode is pan-scan. "4 : 3" stays as it is, and
    // any other mode becomes "16 : 9".
    std::string aspect = "4 : 3 (Pan-scan)";
    if (video != nullptr && video->Display_Mode != "4 : 3 (Pan-scan)") {
        aspect = video->Display_Mode == "4 : 3" ? "4 : 3" : "16 : 9";
    }
    OpenAsset(script, "Encoded Still");
    // A fixed Place Holder=No instead of PlaceHolderLine; the width and encode type below are
    // fixed too, not taken from video.
    script.Lines({{kField, "Place Holder=No"}, {kField, "Comment="}});
    script.Key(kField, "Name", name);
    script.Key(kField, "File", platform::ToolPath(file.string()));
    script.Key(kField, "Aspect Ratio", aspect);
    script.Key(kField, "Resolution", TargetStandard);
    script.Line(kField, "Drop Type=Non-drop frame");
    script.Key(kField, "Data Start Time", FixedTime("00"));
    StillEndTime(script);
    script.Line(kField, "Width=720");
    script.Line(kField, ntsc ? "Height=480" : "Height=576");
    script.Lines({{kField, "Is Encoded=Yes"}, {kField, "Encode Type=MPEG 2"}});
    script.Line(kField, ntsc ? "Size=720 x 480" : "Size=720 x 576");
    script.Lines({{kField, "Picture Structure=Frame Structure"},
                  {kField, "GOP Size=15 frames"},
                  {kField, "GOP Structure=N/A"},
                  {kField, "Bit rate=4587200"},
                  {kField, "Average Bitrate=6000000"},
                  {kField, "Minimum Bitrate=4000000"}});
    script.Close(4);
}

// v goes only into names and the log; o picks the VOB ID of titleSet.
void WriteVob(ScriptFile& script, std::int16_t v, VTS_Properties& titleSet, std::int16_t o) {
    VOB_ID_Properties& vob = titleSet.Vob_Id().Item(o);
    WLOG("\tVTS=" + std::to_string(v) + ", Vob=" + std::to_string(o));
    // Menu video entry 1 must exist; its attributes go into every asset of the title set.
    const Video_Properties& video = titleSet.Video().Item(1);
    const std::string& folder = titleSet.OutputDir;
    CELL_ID& cells = vob.CELL_ID();
    // A "Video" VOB ID becomes a single asset over its whole stream file;
    // cells.Item(cells.Count()) needs at least one cell.
    if (vob.Vob_Type == "Video") {
        const CELL_ID_Properties& last = cells.Item(cells.Count());
        WriteAsset(script, Kind::Motion, VideoAssetName(v, o), VideoStreamFile(folder, o), video,
                   last.Data_End_Time, vob.Line_21_FilePath_1);
        return;
    }
    // Any Vob_Type other than "Video" and "Combo" makes every cell a still.
    const bool combo = vob.Vob_Type == "Combo";
    const std::int16_t count = Count16(cells.Count());
    for (std::int16_t c = 1; c <= count; ++c) {
        const CELL_ID_Properties& cell = cells.Item(c);
        Kind kind = Kind::Still;
        if (combo) {
            WLOG("\t\tCellId=" + std::to_string(c));
            kind = cell.VobType == "Video" ? Kind::ComboMotion : Kind::ComboStill;
        }
        // Each cell gets its own name, stream file, end time and caption file.
        WriteAsset(script, kind, CellAssetName(v, o, c), CellStreamFile(folder, o, c), video,
                   cell.Data_End_Time, cell.Line_21_FilePath_1);
    }
}

}  // namespace

// Opens the data-folder section and its list of asset folders and writes the video folder;
// GenerateAudioData continues the list and GenerateSubData closes the list and the section.
void GenerateVideoData(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateVideoData"}, [&] {
        WLOG("Generating VideoData");
        script.Lines({
            {0, "Object=Data Folder"},
            {0, "{"},
            {1, "Name=Data"},
            {1, "Data=List"},
            {1, "{"},
        });
        OpenAssetFolder(script, "Video Assets");
        WalkBatchVobs([&](std::int16_t v, VTS_Properties& titleSet, std::int16_t o) {
            WriteVob(script, v, titleSet, o);
        });
        // Dummies cover every title set of DiscVTS, not only those of the batch.
        const std::int16_t titleSets = Count16(DiscVTS().Count());
        for (std::int16_t v = 1; v <= titleSets; ++v) {
            VTS_Properties& titleSet = DiscVTS().Item(v);
            // A title set without menu video gets a dummy built on the shared title dummy file,
            // with the default pan-scan aspect.
            if (titleSet.Video().Count() > 0) {
                WriteDummy(script, TitleSetDummyName(v), TitleSetDummyFile(titleSet.OutputDir),
                           &titleSet.Video().Item(1));
            } else {
                WriteDummy(script, TitleSetDummyName(v), TitleDummyFile(WorkingDirectory), nullptr);
            }
        }
        // The dummy behind title tracks, written once after the title sets' dummies.
        WriteDummy(script, std::string(kTitleDummyName), TitleDummyFile(WorkingDirectory), nullptr);
        // Closes only the video folder; the Data list stays open.
        CloseAssetFolder(script);
    });
}

}  // namespace velundra
