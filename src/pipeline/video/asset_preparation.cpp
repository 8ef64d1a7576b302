/*
 * Prepares the current title set's video assets for encoding. NewDVD2AVIProc walks the title set's
 * VOB ids: a "Video" VOB id goes whole to PrepareVideoVob, and the cells of Combo, StillMenu and
 * SlideShow ids go one by one to PrepareCells. Each asset gets its frames and rate from the
 * processVideo stage. It then gets either a recorded encoder plan (RecordPlan, then its control
 * list from makeEcl) or its source stream kept in NEW_M2V (KeepSource), and its audio is scanned
 * through ProcessAC3. Every outside call goes through the AssetStages passed in, which
 * JobAssetStages fills with the job's own tools. Paths are built under the shared TitleFolder.
 */
#include "pipeline/video/asset_preparation.h"

#include <filesystem>

#include "core/bits.h"
#include "core/currency.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/responsive_io.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "job/demux_files.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/audio/audio_batches.h"
#include "pipeline/audio/audio_scan.h"
#include "pipeline/video/indexer_runs.h"
#include "pipeline/video/make_ecl.h"
#include "pipeline/video/pulldown_update.h"
#include "pipeline/video/video_asset.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// The recovery-log stage of this preparation. When StageAlreadyDone reports it, index runs, stream
// copies and pulldown passes are skipped, while frames, rates and plans are still recorded into
// the model.
constexpr std::int16_t kProcessAssetsStage = 5;

// Paths inside the current title folder; ShortSub builds them on GetShortPath's form of the folder
// and is used for the paths handed to the encoder output, the pulldown pass and the audio scan.
std::string Sub(workdir::TitleSub sub) { return workdir::InTitleFolder(TitleFolder, sub); }
std::string ShortSub(workdir::TitleSub sub) {
    return workdir::InTitleFolder(GetShortPath(TitleFolder), sub);
}

// The VVV or CCC name of a VOB id or cell number, narrowed to the 16-bit type CreateVOBName takes.
std::string Number(std::int64_t n) { return CreateVOBName(static_cast<std::int16_t>(n)); }

// Shows the VOB id and cell being worked on, then lets pending window events run so the display is
// current before the next step.
void ShowVobAndCell(const std::string& vob, const std::string& cell) {
    platform::View().SetText(platform::ViewText::Vob, vob);
    platform::View().SetText(platform::ViewText::Cell, cell);
    platform::View().ProcessPendingEvents();
}

// Size of a stream found under any letter case; the default Currency when no regular file is
// found.
Currency SizeOf(const std::string& path) {
    const std::optional<std::filesystem::path> found = platform::FindIgnoringCase(path);
    if (!found || !std::filesystem::is_regular_file(*found)) {
        return {};
    }
    return Currency::FromInteger(static_cast<std::int64_t>(std::filesystem::file_size(*found)));
}

// Rate recorded for a still cell: 25 for PAL, 29.97 for any other standard text.
double StillRate() { return VideoStandard == "PAL" ? 25 : 29.97; }

// The plan of one asset (a VOB id's or a cell's fields), for the job's encoder.
template <typename Asset>
bool RecordPlan(Asset& asset, const std::string& name, const std::string& rejigPath) {
    // With RejigFlag the asset goes to Rejig with its demuxed stream path and is counted in the
    // run's VideoCount, and false tells the caller to write no control list or script. Otherwise
    // the control list path, the .mpv (.Conversion.mpv when the standard is converted) and true
    // follow.
    if (RejigFlag) {
        asset.Rejig_Encoded = true;
        asset.Rejig_File_Path = rejigPath;
        ++Run().VideoCount;
        return false;
    }
    asset.CCE_Encoded = true;
    asset.CCE_ECL = Sub(workdir::TitleSub::Frameserving) + "/" + name + ".ecl";
    asset.CCE_AVS = ShortSub(workdir::TitleSub::Frameserving) + "/" + name +
                    (ConvertsStandard() ? ".Conversion.mpv" : ".mpv");
    return true;
}

// Keeps the source stream of an asset that is not re-encoded: copied into NEW_M2V, or
// passed through the pulldown update, once.
void KeepSource(const AssetStages& stages, workdir::TitleSub from, const std::string& sourceName,
                const std::string& targetName, const std::string& fileName, bool logged) {
    if (logged) {
        WLOG("\tUnder threshold or No encoding option selected - original copied");
    }
    const std::string target = Sub(workdir::TitleSub::NewM2v) + "/" + targetName;
    // Done once: skipped on a restart past stage 5 or when NEW_M2V already holds the target, so a
    // rerun never copies or pulls down the same stream twice.
    if (StageAlreadyDone(kProcessAssetsStage) || FileExists(target)) {
        return;
    }
    // ProcessAssets 0 copies the stream as it is; any other value sends it through the pulldown
    // update with short paths and the title-set index.
    if (Options().ProcessAssets == 0) {
        const std::string source = Sub(from) + "/" + sourceName;
        // A stop leaves no stream behind; the run driver's stop test follows the stage.
        CopyLettingEventsRun(platform::FindIgnoringCase(source).value_or(source), target);
    } else {
        stages.updateMpv(ShortSub(from) + "/" + sourceName,
                         ShortSub(workdir::TitleSub::NewM2v) + "/" + targetName, fileName,
                         CurrentTitleSetIndex);
    }
}

void LogVideo(const AssetStages::Video& video) {
    // std::to_string prints six decimals; trailing zeros and then a bare point are cut, so
    // 29.970000 logs as 29.97 and 25.000000 as 25.
    std::string fps = std::to_string(video.fps);
    fps.erase(fps.find_last_not_of('0') + 1);
    if (!fps.empty() && fps.back() == '.') {
        fps.pop_back();
    }
    WLOG("\tVideo Frames=" + std::to_string(video.frames) + ", FPS=" + fps);
}

template <typename Asset>
void RecordVideo(Asset& asset, const AssetStages::Video& video) {
    asset.Frames = video.frames;
    asset.Fps = video.fps;
    LogVideo(video);
    // Only a rate exactly equal to 23.976 flags the asset for the pulldown update.
    if (video.fps == 23.976) {
        asset.Pulldown = true;
        WLOG("\tFlagged for pulldown");
    }
}

// Re-encoding is due when the asset has more frames than Default_Encode and re-encoding is not
// switched off; with Default_Encode 100, 101 frames qualify and 100 do not.
bool OverThreshold(std::int32_t frames) {
    const Settings_Properties& o = Options();
    return frames > o.Default_Encode && !NoReEncoding();
}

void IndexCell(const AssetStages& stages, const std::string& name) {
    // The cell's index project is made once; a restart past stage 5 reuses the one already
    // written.
    if (!StageAlreadyDone(kProcessAssetsStage)) {
        stages.indexCell(Sub(workdir::TitleSub::DemuxedCellId) + "/" + name + ".M2V", name);
    }
}

void PrepareVideoVob(const AssetStages& stages, VOB_ID_Properties& vob, std::int16_t v) {
    const std::string vvv = Number(v);
    const std::string stream = Sub(workdir::TitleSub::Demuxed) + "/" + vvv + ".m2v";
    // cFileSize is set only when the demuxed stream exists; otherwise it keeps its earlier value.
    if (FileExists(stream)) {
        vob.cFileSize = SizeOf(stream);
    }
    WLOG("VOBTYPE: Video");
    // Cell 0 asks for the whole VOB id's frames and rate, not a still.
    RecordVideo(vob, stages.processVideo(Sub(workdir::TitleSub::Frameserving) + "/" + vvv + ".d2v",
                                         vvv, 0, false));
    bool encode = false;
    // A standard conversion forces re-encoding whatever the frame count.
    if (OverThreshold(vob.Frames) || ConvertsStandard()) {
        encode = RecordPlan(vob, vvv, Sub(workdir::TitleSub::Demuxed) + "/" + vvv);
    } else {
        KeepSource(stages, workdir::TitleSub::Demuxed, vvv + ".M2V", vvv + ".m2v", vvv + ".m2v",
                   true);
    }
    // The audio is scanned whether the video is re-encoded or kept.
    ProcessAC3(stages, ShortSub(workdir::TitleSub::Demuxed), v, 0);
    // Only a recorded encoder plan, not a Rejig hand-over, gets a control list and a script path.
    if (encode) {
        stages.makeEcl(Sub(workdir::TitleSub::Frameserving) + "/" + vvv, v, false, 0);
        vob.QuencAVS = Sub(workdir::TitleSub::Frameserving) + "/" + vvv + ".avs";
    }
}

// The dummy mark of a cell is kept with the IFO's cell table.
bool IsDummyCell(VTS_Properties& titleSet, std::int64_t v, std::int64_t c) {
    // With no video entry in the IFO model no cell counts as dummy; a v or c past the first video
    // entry's tables also counts as a real cell, so only cells the IFO marks are skipped.
    if (titleSet.Video().Count() == 0) {
        return false;
    }
    VobId& ifoVobs = titleSet.Video().Item(1).VobId();
    return v <= ifoVobs.Count() && c <= ifoVobs.Item(v).CellId().Count() &&
           ifoVobs.Item(v).CellId().Item(c).DummyCell;
}

void PrepareCells(const AssetStages& stages, VTS_Properties& titleSet, VOB_ID_Properties& vob,
                  std::int16_t v) {
    const std::string vvv = Number(v);
    // Combo VOB ids mix video and still cells; the other kinds handed here, StillMenu and
    // SlideShow, are treated as stills throughout.
    const bool combo = vob.Vob_Type == "Combo";
    const std::string d2v = Sub(workdir::TitleSub::Frameserving) + "/" + vvv + ".d2v";
    CELL_ID& cells = vob.CELL_ID();
    const std::int64_t count = cells.Count();
    for (std::int64_t c = 1; c <= count; ++c) {
        const auto cellNumber = static_cast<std::int16_t>(c);
        if (IsDummyCell(titleSet, v, c)) {
            continue;
        }
        CELL_ID_Properties& cell = cells.Item(c);
        const std::string name = vvv + "_" + Number(c);
        const std::string stream = Sub(workdir::TitleSub::DemuxedCellId) + "/" + name + ".M2V";
        // The two branches differ only in the order of their log lines; each adds the cell
        // stream's size to the VOB id's cFileSize.
        if (combo) {
            if (FileExists(stream)) {
                vob.cFileSize = vob.cFileSize + SizeOf(stream);
            }
            WLOG("VOBTYPE: COMBO ; CELLTYPE: " + cell.VobType);
            ShowVobAndCell(vvv, std::to_string(c));
            WLOG("\tCell - " + std::to_string(c));
        } else {
            ShowVobAndCell(vvv, std::to_string(c));
            WLOG("\tCell - " + std::to_string(c));
            WLOG("VOBTYPE: STILL; CELLTYPE: " + cell.VobType);
            if (FileExists(stream)) {
                vob.cFileSize = vob.cFileSize + SizeOf(stream);
            }
        }
        IndexCell(stages, name);
        // A cell is a still unless it is a Video cell of a Combo VOB id.
        const bool still = !combo || cell.VobType != "Video";
        std::int32_t frames = 1;
        if (!still) {
            RecordVideo(cell, stages.processVideo(d2v, vvv, cellNumber, false));
            frames = cell.Frames;
        } else {
            // A still inside a Combo clears the shared ProgressiveFlag option before its
            // processVideo call; the option is not restored here.
            if (combo) {
                Options().ProgressiveFlag = 0;
            }
            // A still's processVideo answer is dropped: its frames are fixed at 1 and its rate at
            // StillRate().
            stages.processVideo(d2v, vvv, cellNumber, true);
            cell.Frames = 1;
            cell.Fps = StillRate();
        }
        const Settings_Properties& o = Options();
        // Combo cells: more frames than the threshold (a still counts as 1), EncodeStills 1 for a
        // still, or a conversion. StillMenu and SlideShow cells: a conversion or EncodeStills 1
        // only, never the threshold. For example, a Combo still with EncodeStills 0,
        // Default_Encode 5 and no conversion is kept.
        const bool encodeIt = combo ? OverThreshold(frames) || (o.EncodeStills == 1 && still) ||
                                          ConvertsStandard(o.Conversion)
                                    : ConvertsStandard(o.Conversion) || o.EncodeStills == 1;
        bool encode = false;
        if (encodeIt) {
            encode = RecordPlan(cell, name, stream);
        } else if (combo) {
            KeepSource(stages, workdir::TitleSub::DemuxedCellId, name + ".M2V", name + ".m2v",
                       name + ".m2v", true);
        } else {
            // Kept stills skip the threshold log line, and their NEW_M2V name keeps the upper-case
            // .M2V.
            WLOG("\tEncoding Stills skipped");
            KeepSource(stages, workdir::TitleSub::DemuxedCellId, name + ".M2V", name + ".M2V",
                       name + ".m2v", false);
        }
        // Audio is scanned for Combo cells other than StillMenu cells, and for every cell of a
        // SlideShow VOB id; StillMenu VOB ids get none.
        if ((combo && cell.VobType != "StillMenu") || vob.Vob_Type == "SlideShow") {
            ProcessAC3(stages, ShortSub(workdir::TitleSub::DemuxedCellId), v, cellNumber);
        }
        if (encode) {
            stages.makeEcl(Sub(workdir::TitleSub::Frameserving) + "/" + name, v, still, cellNumber);
            cell.QuencAVS = Sub(workdir::TitleSub::Frameserving) + "/" + name + ".avs";
        }
    }
}

}  // namespace

AssetStages JobAssetStages() {
    AssetStages stages;
    stages.audioCheck = [] { AudioCheck(); };
    stages.indexCell = [](const std::string& stream, const std::string& name) {
        // DGDecode 0 indexes the cell with the DVD2AVI run; any other value uses the DGDecode run.
        if (Options().DGDecode == 0) {
            RunDVD2AVI(stream, name, true);
        } else {
            RunDGDecode(stream, name);
        }
    };
    stages.scanAudio = [](const std::string& folder, const std::string& vvv, std::int16_t cell) {
        ScanAudioArray(folder, vvv, cell);
    };
    stages.processVideo = [](const std::string& d2v, const std::string& vvv, std::int16_t cell,
                             bool still) {
        // ProcessVideo answers either a forced frame count, with the rate left at 0, or an
        // optional frames and rate; an empty answer gives 0 frames at rate 0.
        const ProcessVideoResult result = ProcessVideo(d2v, vvv, cell, still);
        AssetStages::Video video;
        if (const auto* forced = std::get_if<std::int32_t>(&result)) {
            video.frames = *forced;
        } else if (const auto& answer = std::get<std::optional<FramesAndRate>>(result)) {
            video.frames = answer->frames;
            video.fps = answer->rate;
        }
        return video;
    };
    stages.makeEcl = [](const std::string& base, std::int16_t vob, bool still, std::int16_t cell) {
        std::string fileBase = base;
        MakeECL(fileBase, vob, still, false, cell);
    };
    stages.updateMpv = [](const std::string& source, const std::string& target,
                          const std::string& name, std::int16_t titleSetIndex) {
        UpdateMPV(source, target, name, titleSetIndex);
    };
    stages.softEncoder = [] { SoftEncoder("", "", true, false, true); };
    return stages;
}

void ProcessAC3(const AssetStages& stages, const std::string& folder, std::int16_t vobNumber,
                std::int16_t cellNumber) {
    // An error in the scan goes to OnErrorEnd under this procedure's module and name.
    OnErrorEnd(Proc{"AssetProcess", "ProcessAC3"},
               [&] { stages.scanAudio(folder, CreateVOBName(vobNumber), cellNumber); });
}

void NewDVD2AVIProc(const AssetStages& stages) {
    OnErrorEnd(Proc{"AssetProcess", "NewDVD2AVIProc"}, [&] {
        WLF("Processing VIDEO / AUDIO files");
        // A fresh pass deletes the three batch files an earlier run left in FRAMESERVING; a
        // restart past stage 5 keeps them.
        if (!StageAlreadyDone(kProcessAssetsStage)) {
            for (const char* name : {"DelayCorrector.bat", "Soft.bat", "BeSweet.Conversion.bat"}) {
                const std::string file = Sub(workdir::TitleSub::Frameserving) + "/" + name;
                if (const auto found = platform::FindIgnoringCase(file)) {
                    std::filesystem::remove(*found);
                }
            }
        }
        // The audio check runs once, before any asset's own scan.
        stages.audioCheck();
        LogWindow("Analysing Log & D2V files", false);
        VTS_Properties& titleSet = CurrentTitleSet();
        Vob_Id& vobs = titleSet.Vob_Id();
        const std::int64_t count = vobs.Count();
        for (std::int64_t v = 1; v <= count; ++v) {
            const auto vobNumber = static_cast<std::int16_t>(v);
            ShowVobAndCell(Number(v), "");
            WLOG("VOB-" + std::to_string(v));
            VOB_ID_Properties& vob = vobs.Item(v);
            // Dummy VOB ids and kinds other than the four named are passed over but still advance
            // the progress bar.
            if (!vob.Dummy) {
                if (vob.Vob_Type == "Video") {
                    PrepareVideoVob(stages, vob, vobNumber);
                } else if (vob.Vob_Type == "Combo" || vob.Vob_Type == "StillMenu" ||
                           vob.Vob_Type == "SlideShow") {
                    PrepareCells(stages, titleSet, vob, vobNumber);
                }
            }
            UpdateProgressBars(static_cast<std::int32_t>(v), static_cast<std::int32_t>(vobs.Count()),
                               "DVD2AVI", false, false);
        }
        // The closing SoftEncoder call runs only when the run state's AudioChannels reads YES.
        if (Run().AudioChannels == "YES") {
            stages.softEncoder();
        }
        LogWindow("Analysing Log & D2V files Complete", false);
        LogWindow(" ", false);
    });
}

}  // namespace velundra
