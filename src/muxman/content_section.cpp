/*
 * Writes the Content section of the Muxman projects: one segment per VOB id of each DiscVTS item,
 * holding its video plays, audio plays, sub-picture and highlight streams and scene list. Each
 * segment adds its estimated VOB size to its item's Size. With SingleMXP set to 1, every segment
 * goes into the one project the caller passes. Dummy VOB ids are skipped in that project, and it
 * ends with the items' dummy menu segments and the dummy title. Otherwise each VOB id gets its own
 * project, Muxman is run on it at once, and the steps' splice runs after the last one.
 */
#include "muxman/content_section.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "job/muxman_state.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "muxman/item_names.h"
#include "muxman/muxman_common.h"
#include "muxman/navigation_blocks.h"
#include "muxman/project_script.h"
#include "muxman/subpicture_streams.h"
#include "muxman/title_blocks.h"
#include "muxman/vob_size_estimate.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "reader/display_mode.h"

namespace velundra::muxman {
namespace {

namespace fs = std::filesystem;
using std::to_string;
using workdir::TitleSub;

std::string InSub(const VTS_Properties& item, TitleSub sub, const std::string& name) {
    return workdir::InTitleFolder(item.OutputDir, sub) + "/" + name;
}

// The length of an asset the segment names: without it there is no segment to author.
std::int64_t AssetLength(const std::string& path) {
    const auto found = platform::FindIgnoringCase(path);
    std::error_code ec;
    const auto size = found ? fs::file_size(*found, ec) : 0;
    if (!found || ec) {
        throw AuthoringFailure("The asset " + path + " is missing");
    }
    return static_cast<std::int64_t>(size);
}

// Used for assets that may be absent: anything that is not a regular file gives nullopt rather
// than an error.
std::optional<std::int64_t> OptionalAssetLength(const std::string& path) {
    const auto found = platform::FindIgnoringCase(path);
    std::error_code ec;
    if (!found || !fs::is_regular_file(*found, ec)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(fs::file_size(*found, ec));
}

std::string Three(std::int32_t n) {
    return PadThreeDigits(static_cast<std::int16_t>(n));
}

// A frame field taken to the target's rate, hours, minutes and seconds kept: the source
// scene's start falls on the same second of the converted video.
std::string RescaledFrameField(const std::string& time) {
    if (time.size() < 10) {
        return time;
    }
    const int field = std::stoi(time.substr(time.size() - 2));
    long frames = 0;
    if (TargetIsPal()) {
        frames = std::lrint(field * 0.8341675);
        frames = frames >= 25 ? 24 : frames;
    } else {
        frames = std::lrint(field * 1.1988);
        frames = frames >= 30 ? 29 : frames;
    }
    const std::string digits = to_string(frames);
    return time.substr(0, 8) + ":" + (digits.size() == 1 ? "0" + digits : digits);
}

// The start of a "Video" VOB ID's cell within its one stream.
std::string VideoSceneStart(const CELL_ID_Properties& cell) {
    std::string t = Colons(cell.Track_Scene_StartTime);
    if (t == "00:00:00:01") {
        t = "00:00:00:00";
    }
    if (ConvertsStandard()) {
        if (Run().ConvertAudio) {
            // The frames stay, the rate changes: the converted video plays faster or slower.
            const std::int16_t sourceRate = VideoStandard == "PAL" ? 25 : 30;
            t = TimeCode(SST2Frames(t, 0, 0, sourceRate), TargetRate());
        } else {
            t = RescaledFrameField(t);
        }
    }
    return Colons(t);
}

// What the segment writers share: item p of DiscVTS, its VOB id n and that VOB id's record.
struct Segment {
    ScriptFile& script;
    std::int16_t p;
    std::int16_t n;
    VTS_Properties& item;
    VOB_ID_Properties& vob;
};

void VideoStream(const Segment& s, std::int32_t plays, Currency& bytes, std::string& duration) {
    ScriptFile& script = s.script;
    const std::int16_t rate = TargetRate();
    const std::string nnn = Three(s.n);
    script.Line(2, "Item=Video Stream");
    script.Open(2);
    script.Line(3, "Coding Mode=Mpeg - 2");
    script.Line(3, TargetIsPal() ? "Standard=PAL" : "Standard=NTSC");
    script.Line(3, "CC Field 1=No");
    script.Line(3, "CC Field 2=No");
    std::int32_t frameTotal = 0;
    const bool video = s.vob.Vob_Type == "Video";
    for (std::int32_t j = 1; j <= plays; ++j) {
        script.Line(3, "Item=Video Play");
        script.Open(3);
        if (video) {
            const std::string file = InSub(s.item, TitleSub::NewM2v, nnn + ".m2v");
            const std::int64_t length = AssetLength(file);
            script.Key(4, "File", ProjectPath(file));
            script.Line(4, "Duration=Actual");
            CELL_ID& cells = s.vob.CELL_ID();
            duration = cells.Count() > 0 ? cells.Item(cells.Count()).Track_Duration : "";
            bytes = Currency::FromInteger(length);
        } else {
            const std::string file = InSub(s.item, TitleSub::NewM2v, nnn + "_" + Three(j) + ".m2v");
            const std::int64_t length = AssetLength(file);
            script.Key(4, "File", ProjectPath(file));
            bytes += Currency::FromInteger(length);
            const CELL_ID_Properties& cell = s.vob.CELL_ID().Item(j);
            if (cell.VobType == "StillMenu" || s.vob.Vob_Type == "StillMenu") {
                script.Line(4, "Duration=Default");
                frameTotal += StillFrames();
            } else {
                const std::string t = Colons(s.vob.Vob_Type == "SlideShow" ? cell.Track_Duration
                                                                           : cell.Data_End_Time);
                script.Key(4, "Duration", t);
                frameTotal += FramesOf(t, rate).value_or(0);
            }
        }
        script.Close(3);
    }
    if (frameTotal > 0) {
        duration = TimeCode(frameTotal, rate);
    }
    script.Close(2);
}

// One stream block is written per declared audio stream, even when none of its files exist. Files
// are named stream-nnn.ac3 for a "Video" VOB id, or stream-nnn_ccc.ac3 per play otherwise, and
// each file found adds its length to bytes.
void AudioStreams(const Segment& s, std::int32_t plays, Currency& bytes) {
    if (!s.vob.Audio_Present) {
        return;
    }
    ScriptFile& script = s.script;
    const bool video = s.vob.Vob_Type == "Video";
    const std::string nnn = Three(s.n);
    for (std::int32_t a = 1; a <= s.vob.Audio_Stream_Quantity; ++a) {
        script.Line(2, "Item=Audio Stream");
        script.Open(2);
        script.Key(3, "Stream Number", a);
        script.Lines({{3, "Language=en"}, {3, "Language Extension=1"}, {3, "Delay=0"}});
        for (std::int32_t c = 1; c <= plays; ++c) {
            const std::string file =
                video ? InSub(s.item, TitleSub::Demuxed, to_string(a) + "-" + nnn + ".ac3")
                      : InSub(s.item, TitleSub::DemuxedCellId,
                              to_string(a) + "-" + nnn + "_" + Three(c) + ".ac3");
            // A stream the demuxer left no file of is simply not played.
            const auto length = OptionalAssetLength(file);
            if (!length) {
                continue;
            }
            script.Line(3, "Item=Audio Play");
            script.Open(3);
            script.Key(4, "File", ProjectPath(file));
            script.Close(3);
            bytes += Currency::FromInteger(*length);
        }
        script.Close(2);
    }
}

// For types other than "Video", each scene starts where the previous cells end. With EndFrame 50
// and 75, the scenes start at frames 0, 50 and 125.
void SceneList(const Segment& s) {
    ScriptFile& script = s.script;
    const bool video = s.vob.Vob_Type == "Video";
    script.Line(2, "Item=Scene List");
    script.Open(2);
    std::int32_t start = 0;
    std::int32_t i = 0;
    for (const CELL_ID_Properties& cell : s.vob.CELL_ID()) {
        ++i;
        script.Line(3, "Item=Scene");
        script.Open(3);
        script.Key(4, "Name", SceneName(s.p, s.n, i));
        script.Key(4, "Scene Time", video ? VideoSceneStart(cell) : TimeCode(start, TargetRate()));
        script.Key(4, "Uop", cell.UOPStringForMuxman);
        script.Close(3);
        start += cell.EndFrame;
    }
    script.Close(2);
}

// "Video" and "StillMenu" VOB ids have one play; other types have one per cell. Sub-pictures count
// 4096 bytes per TotalSubs. All the sizes, with the duration, feed the VOB size estimate added to
// the item.
void FullSegmentBody(const Segment& s) {
    platform::View().SetText(platform::ViewText::Vob, Three(s.n));
    const std::string& type = s.vob.Vob_Type;
    const auto plays = static_cast<std::int32_t>(
        type == "Video" || type == "StillMenu" ? 1 : s.vob.CELL_ID().Count());
    Currency bytes{};
    std::string duration;
    VideoStream(s, plays, bytes, duration);
    AudioStreams(s, plays, bytes);
    bytes += Currency::FromInteger(static_cast<std::int64_t>(s.vob.TotalSubs) * 4096);
    WriteSubPictureStreams(s.script, s.p, s.n);
    WriteHighlightStream(s.script, s.p, s.n);
    SceneList(s);
    s.item.Size += EstimateVOBSize64(bytes, duration, 0);
}

// AssetLength is called only to stop the authoring when Dummy.m2v is missing. Each cell plays that
// same file, and the scene times come from GetCells for the cell count.
void DummySegmentBody(const Segment& s) {
    ScriptFile& script = s.script;
    const std::string dummy = InSub(s.item, TitleSub::NewM2v, "Dummy.m2v");
    AssetLength(dummy);
    const auto cells = static_cast<std::int32_t>(s.vob.CELL_ID().Count());
    script.Line(2, "Item=Video Stream");
    script.Open(2);
    for (std::int32_t c = 1; c <= cells; ++c) {
        script.Line(3, "Item=Video Play");
        script.Open(3);
        script.Key(4, "File", ProjectPath(dummy));
        script.Line(4, "Duration=Actual");
        script.Close(3);
    }
    script.Close(2);
    const std::vector<std::string> times = GetCells(cells);
    script.Line(2, "Item=Scene List");
    script.Open(2);
    for (std::size_t i = 0; i < times.size(); ++i) {
        script.Line(3, "Item=Scene");
        script.Open(3);
        script.Key(4, "Name", SceneName(s.p, s.n, static_cast<std::int32_t>(i + 1)));
        script.Key(4, "Scene Time", times[i]);
        script.Close(3);
    }
    script.Close(2);
}

// The segment whose one scene the cells of item p play that have no place of their own.
void DummyMenuSegment(ScriptFile& script, std::int16_t p) {
    VTS_Properties& item = DiscVTS().Item(p);
    const std::string dummy = InSub(item, TitleSub::NewM2v, "Dummy.m2v");
    AssetLength(dummy);
    script.Line(1, "Item=Segment");
    script.Open(1);
    script.Key(2, "Name", DummyMenuSegmentName(p));
    script.Key(2, "Display Mode", GetAspect(p));
    script.Line(2, "Item=Video Stream");
    script.Open(2);
    script.Line(3, "Item=Video Play");
    script.Open(3);
    script.Key(4, "File", ProjectPath(dummy));
    script.Line(4, "Duration=Actual");
    script.Close(3);
    script.Close(2);
    script.Line(2, "Item=Scene List");
    script.Open(2);
    script.Line(3, "Item=Scene");
    script.Open(3);
    script.Key(4, "Name", DummyMenuSceneName(p));
    script.Line(4, "Scene Time=00:00:00:00");
    script.Close(3);
    script.Close(2);
    script.Close(1);
}

// A cell of the VOB ID that the IFO makes a dummy plays the item's dummy menu scene.
bool PlaysDummyScene(VTS_Properties& item, std::int16_t n) {
    const auto video = item.Video().Find(1);
    const auto ifoVob = video == nullptr ? nullptr : video->VobId().Find(n);
    if (ifoVob == nullptr) {
        return false;
    }
    for (const CellID_Properties& cell : ifoVob->CellId()) {
        if (cell.DummyCell) {
            return true;
        }
    }
    return false;
}

// Writes the segment of VOB ID n of item p, and what a per-VOB-ID project holds around it.
void WriteVob(ScriptFile& script, std::int16_t p, std::int16_t n, bool wholeDisc) {
    VTS_Properties& item = DiscVTS().Item(p);
    VOB_ID_Properties& vob = item.Vob_Id().Item(n);
    if (!wholeDisc) {
        GenerateSettings(script);
        script.Line(0, "Section=Content");
        script.Open(0);
    }
    platform::View().SetText(platform::ViewText::TitleSet,
                             p == 1 ? std::string("VIDEO_TS") : "VTS" + to_string(p - 1));
    WLOG("Generating Muxman Script for VTS=" + to_string(p - 1) + " VOBID=" + Three(n));
    if (!wholeDisc || !vob.Dummy) {
        script.Line(1, "Item=Segment");
        script.Open(1);
        script.Key(2, "Name", SegmentName(p, n));
        script.Key(2, "Display Mode", GetAspect(p));
        const Segment segment{script, p, n, item, vob};
        if (vob.Dummy) {
            DummySegmentBody(segment);
        } else {
            FullSegmentBody(segment);
        }
        script.Close(1);
    }
    if (wholeDisc) {
        return;
    }
    // Only the whole-disc content holds the dummy menu segments; a per-VOB-ID project whose
    // cells play the dummy scene brings its own.
    if (!vob.Dummy && PlaysDummyScene(item, n)) {
        DummyMenuSegment(script, p);
    }
    script.Close(0);
    GenerateFP(script);
    if (p > 1) {
        GenerateVTS(script, 1, 1, true, false);
        script.Close(1);
    }
    GenerateVTS(script, p, n, false, vob.Dummy);
    script.Close(1);
    script.Close(0);
}

// A VError from opening the script is turned into AuthoringFailure, the failure the other steps
// raise.
ScriptFile OpenProject(const std::string& path) {
    // The highlight reader makes the MUXMAN folder; a job resumed past it may not have it.
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    try {
        return ScriptFile(path);
    } catch (const VError& error) {
        throw AuthoringFailure(error.what());
    }
}

}  // namespace

// In per-VOB-ID mode, an existing script is reused when MuxScripts is set. A true result from
// RunMuxman marks the run failed and returns at once, skipping the remaining VOB ids and the
// splice. In whole-disc mode, the caller's project must already hold the sections that come before
// Content.
void GenerateContent(const MuxmanSteps& steps, ScriptFile* wholeDiscProject) {
    TraceScope scope(Proc{kModule, "GenerateContent"});
    const bool wholeDisc = Options().SingleMXP == 1;
    platform::View().SetText(platform::ViewText::Status, "Authoring");
    LogWindow("Writing Muxman Scripts & Authoring, please wait....", false);
    if (wholeDisc) {
        wholeDiscProject->Line(0, "Section=Content");
        wholeDiscProject->Open(0);
    }
    const auto items = static_cast<std::int16_t>(DiscVTS().Count());
    for (std::int16_t p = 1; p <= items; ++p) {
        VTS_Properties& item = DiscVTS().Item(p);
        const auto vobs = static_cast<std::int16_t>(item.Vob_Id().Count());
        for (std::int16_t n = 1; n <= vobs; ++n) {
            if (wholeDisc) {
                WriteVob(*wholeDiscProject, p, n, true);
                continue;
            }
            const std::string project = workdir::TitleMuxmanProject(item.OutputDir, n);
            if (Run().MuxScripts && FileExists(project)) {
                WLOG("Starting Muxman.exe, script creation disabled");
            } else {
                ScriptFile script = OpenProject(project);
                WriteVob(script, p, n, false);
                script.Finish();
                WLOG("Starting Muxman.exe");
            }
            if (RunMuxman(project, n, p)) {
                MuxRunFailed = true;
                return;
            }
        }
    }
    if (!wholeDisc) {
        steps.splice();
        return;
    }
    // Only items with a Video record, whose menus were read, get a dummy menu segment.
    for (std::int16_t p = 1; p <= items; ++p) {
        if (DiscVTS().Item(p).Video().Count() >= 1) {
            DummyMenuSegment(*wholeDiscProject, p);
        }
    }
    GenerateDummyTitle(*wholeDiscProject);
    wholeDiscProject->Close(0);
}

}  // namespace velundra::muxman
