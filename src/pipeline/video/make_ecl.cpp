/*
 * Appends one encoder control-list item for a VOB or one of its cells to the current batch list in
 * Root/ECLs. MakeECL gathers values from the options, the run state and the model. It picks the
 * layout by CCE version, then settles the GOP, filter preset, aspect, frame rate, encode mode and
 * frame count, and formats the item with EclItemLines. The run state's CCEBatch, CCEInstance and
 * CCEBatchPath carry over between calls and decide when a new list file starts. Along the way it
 * changes options (m, N, CCE_Method), the VOB (Pulldown, ChapterPoint) and the caller's fileBase.
 */
#include "pipeline/video/make_ecl.h"

#include <filesystem>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "formats/ecl_format.h"
#include "model/model.h"
#include "pipeline/video/chapter_points.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace fs = std::filesystem;

namespace velundra {
namespace {

constexpr char kMakeEclModule[] = "CreateECL";

// Procoder wins first, then an empty version gives V267, then Basic. The prefixes are checked in
// the order 2.5, 2.7, 2.67. For example, "2.70.01" gives V27 and "2.66" falls through to V26.
EclLayout ChooseLayout(const Settings_Properties& options, const Temp_Settings_Properties& run) {
    if (options.UseProcoder == 1) {
        return EclLayout::V25;
    }
    if (run.CCEVersion.empty()) {
        return EclLayout::V267;
    }
    WLOG("\tCCEVersion = " + run.CCEVersion);
    const std::string& v = run.CCEVersion;
    if (run.CCEBasic) {
        return EclLayout::Basic;
    }
    if (v.starts_with("2.5")) {
        return EclLayout::V25;
    }
    if (v.starts_with("2.7")) {
        return EclLayout::V27;
    }
    if (v.starts_with("2.67")) {
        return EclLayout::V267;
    }
    return EclLayout::V26;
}

// The GOP options follow the asset; the changed values stay for the rest of the run.
void AdaptGop(Settings_Properties& options, const VOB_ID_Properties& vob) {
    // With a manual GOP, only an M×N product under 6 is replaced. For example, m=1, N=5 gives 5,
    // which becomes 2 and 3.
    if (options.AutoGopSize == 0) {
        const std::int32_t product = options.m * options.N;
        if (product < 6) {
            WLOG("\tCorrecting Gop Length N*M=" + std::to_string(product));
            options.m = 2;
            options.N = 3;
        }
        return;
    }
    options.m = 3;
    if (vob.PalOrFilm) {
        options.N = 4;
        WLOG("\tSetting AUTO GOPSize: M=3, N/M=4 for PAL/FILM");
    } else {
        options.N = 5;
        WLOG("\tSetting AUTO GOPSize: M=3, N/M=5 for NTSC");
    }
}

// Without Detailed the default row is used with the Quantizer as quality. Detailed with quality
// 0–2 takes a preset, 3 takes the options' values, and any other value zeroes every field.
void FilterSet(const Settings_Properties& options, EclItem& item) {
    struct Row {
        std::int32_t hOn, hIdx, fOn, fStrength, dOn, dMax, quality, pictType;
    };
    static constexpr Row kPresets[] = {{1, 8, 1, 4, 0, 8, 16, 0},
                                       {1, 8, 1, 12, 1, 12, 3, 1},
                                       {1, 8, 1, 4, 1, 12, 24, 2}};
    Row row{0, 8, 0, 4, 0, 12, options.Quantizer, 0};
    if (options.Detailed == 1) {
        const std::int16_t q = options.CCE_Quality_Setting;
        if (q >= 0 && q <= 2) {
            row = kPresets[q];
        } else if (q == 3) {
            row = {options.Low_Pass, options.Low_Pass_Filter, options.Vertical,
                   options.Vertical_Filter, options.Dither, options.Dithered, options.Quantizer, 0};
            if (item.layout == EclLayout::Basic) {
                // The Basic edition knows only these quality steps.
                const std::int32_t qz = options.Quantizer;
                // Rounds up to the next step and caps at 24. For example, 14 becomes 16 and 25
                // becomes 24.
                row.quality = qz <= 8 ? 8 : qz <= 12 ? 12 : qz <= 16 ? 16 : qz <= 20 ? 20 : 24;
            }
        } else {
            row = {0, 0, 0, 0, 0, 0, 0, 0};
        }
    }
    item.hFilterOn = row.hOn;
    item.hFilterIndex = row.hIdx;
    item.filterOn = row.fOn;
    item.filterStrength = row.fStrength;
    item.ditherOn = row.dOn;
    item.ditherMax = row.dMax;
    item.qualityPrecision = row.quality;
    item.pictureType = row.pictType;
}

// Only these four display modes set the aspect code and the pan-scan line; any other mode leaves
// the item's defaults.
void Aspect(const std::string& displayMode, EclItem& item) {
    if (displayMode == "4 : 3" || displayMode == "4 : 3 (Pan-scan)") {
        item.aspectCode = 2;
    } else if (displayMode == "16 : 9" || displayMode == "16 : 9 (Pan-scan)") {
        item.aspectCode = 3;
    } else {
        return;
    }
    item.panScanLine = "panscan=0";
}

// The V27 and V25 layouts map differently from the others. For example, method 1 gives 0 on V27
// and 2 on V26, and an unknown method gives 0.
std::int32_t EncodeModeOf(std::int16_t method, EclLayout layout) {
    const bool newer = layout == EclLayout::V27 || layout == EclLayout::V25;
    switch (method) {
    case 0:
        return 1;
    case 1:
        return newer ? 0 : 2;
    case 2:
    case 3:
        return newer ? 2 : 4;
    default:
        return 0;
    }
}

// Adds to whatever the list file already holds.
void AppendLines(const fs::path& file, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += platform::kLineEnd;
    }
    platform::AppendAnsiText(file, text);
}

}  // namespace

void MakeECL(std::string& fileBase, std::int16_t vobIndex, bool nonVideoCell, bool /*spareFlag*/,
             std::int16_t cellIndex) {
    OnErrorEnd(Proc{kMakeEclModule, "MakeECL"}, [&] {
        Settings_Properties& options = Options();
        Temp_Settings_Properties& run = Run();
        VTS_Properties& titleSet = DiscVTS().Item(CurrentTitleSetIndex);
        VOB_ID_Properties& vob = titleSet.Vob_Id().Item(vobIndex);
        const std::int64_t cellCount = vob.CELL_ID().Count();
        const std::string root = DiscVTS().Item(1).Root;

        WLOG("\tCreating ECL");
        EclItem item;
        item.layout = ChooseLayout(options, run);
        item.cceBasic = run.CCEBasic;

        // Subtracts each audio stream's Bitrate from 9800. For example, streams of 448 and 192
        // leave 9160.
        std::int32_t maxBitrate = 9800;
        for (const Audio_Properties& audio : vob.Audio()) {
            maxBitrate -= audio.Bitrate;
        }
        // Has one slot more than there are cells. Cell k's start goes to slot k−1, and the chapter
        // loop reads slots 1..cellCount, so the last slot stays 0 and is never written.
        std::vector<std::int32_t> chapterFrames(static_cast<std::size_t>(cellCount) + 1, 0);

        AdaptGop(options, vob);
        FilterSet(options, item);
        const Video_Properties& video = titleSet.Video().Item(1);
        Aspect(video.Display_Mode, item);

        std::string marker;
        double testRate = 0;
        // A cellIndex below 1 means the whole VOB, which takes the VOB's marker and rate.
        if (cellIndex < 1) {
            marker = "#VOB" + CreateVOBName(vobIndex);
            testRate = vob.Fps;
        } else {
            marker = "#CELL" + CreateVOBName(vobIndex) + "_" + CreateVOBName(cellIndex);
            testRate = vob.CELL_ID().Item(cellIndex).Fps;
        }
        // A standard conversion replaces the rate with the other standard's rate.
        if (ConvertsStandard(options.Conversion)) {
            testRate = VideoStandard == "PAL" ? 29.97 : 25.0;
        }
        // Rates are compared in both fps and thousandths forms. For example, 29.97 falls to
        // frameRateCode 4 with height 480. The 23.976 and 24 rates also clear the VOB's Pulldown
        // on the V27 and Basic layouts.
        if (testRate == 25.0 || testRate == 25000.0) {
            item.frameRateCode = 3;
            item.pictureHeight = 576;
            item.dropFrame = 0;
            item.isPal = 1;
        } else {
            if (testRate == 23976.0 || testRate == 23.976 || testRate == 24.0) {
                if (item.layout == EclLayout::V27 || item.layout == EclLayout::Basic) {
                    vob.Pulldown = false;
                }
                item.frameRateCode = 1;
            } else {
                item.frameRateCode = 4;
            }
            item.pictureHeight = 480;
            item.dropFrame = 1;
            item.isPal = 0;
        }

        if (run.Control) {
            // Control overwrites CCE_Method for the rest of the run: OnePass gives 1, MultiPass
            // gives 2, and otherwise 3.
            options.CCE_Method = run.OnePass ? 1 : run.MultiPass ? 2 : 3;
        }
        item.encodeMode = EncodeModeOf(options.CCE_Method, item.layout);
        WLOG("\tCCE Method=" + std::to_string(options.CCE_Method) +
             ", Video_Type=" + std::to_string(item.encodeMode));
        // Overridden after logging, so the log shows the mode before a non-video cell forces 1.
        if (nonVideoCell) {
            item.encodeMode = 1;
        }

        double assetRate = 0;
        // assetRate is set only inside the loop, so a Video VOB with no cells keeps 0.
        if (vob.Vob_Type == "Video") {
            for (std::int64_t k = 1; k <= cellCount; ++k) {
                chapterFrames[static_cast<std::size_t>(k - 1)] =
                    GetLocation(vob.CELL_ID().Item(k).StartFrame, vob.Fps, vobIndex,
                                static_cast<std::int16_t>(k));
                assetRate = vob.Fps;
            }
        }
        // Still types count as one frame, and a Combo VOB takes its cell's frames and rate.
        std::int32_t assetFrames = vob.Frames;
        if (vob.Vob_Type != "Combo") {
            if (vob.Vob_Type == "SlideShow" || vob.Vob_Type == "StillMenu") {
                assetFrames = 1;
            }
        } else {
            const CELL_ID_Properties& cell = vob.CELL_ID().Item(cellIndex);
            assetFrames =
                cell.VobType == "StillMenu" || cell.VobType == "SlideShow" ? 1 : cell.Frames;
            assetRate = cell.Fps;
        }
        // fileBase is the caller's string, so the ".Conversion" suffix is visible after return.
        if (ConvertsStandard(options.Conversion)) {
            assetFrames = ConvertCellTimes(assetFrames, assetRate, vobIndex, cellIndex);
            fileBase += ".Conversion";
        }

        // Procoder and Basic always get one item per list, as does an ECL_Assets of 0.
        const bool ownList = options.UseProcoder == 1 || run.CCEBasic;
        std::int32_t perList = options.ECL_Assets;
        if (ownList || perList == 0) {
            perList = 1;
        }
        const fs::path eclFolder = fs::path(root) / "ECLs";
        if (!FileExists(eclFolder.string())) {
            fs::create_directories(eclFolder);
        }
        // A new list starts when the count of items already written is a multiple of perList. For
        // example, with perList 3, batch 0 opens CCE1.ecl, batches 1 and 2 append to it, and batch
        // 3 opens CCE2.ecl (3/3+1).
        const bool newList = run.CCEBatch % perList == 0;
        if (newList) {
            run.CCEInstance =
                static_cast<std::int16_t>(run.CCEBatch > 0 ? run.CCEBatch / perList + 1 : 1);
            if (!ownList) {
                run.CCEBatchPath =
                    (eclFolder / ("CCE" + std::to_string(run.CCEInstance) + ".ecl")).string();
            } else {
                // Own lists are named by the title set index minus one and the VOB id, with the
                // cell added for non-Video VOBs.
                std::string name = "CCE.(VTS" +
                                   CreateVOBName(static_cast<std::int16_t>(CurrentTitleSetIndex - 1)) +
                                   ")" + CreateVOBName(vobIndex);
                if (vob.Vob_Type != "Video") {
                    name += "_" + CreateVOBName(cellIndex);
                }
                run.CCEBatchPath = (eclFolder / (name + ".ecl")).string();
            }
        }
        ++run.VideoCount;

        if (run.CCEBasic) {
            WLOG("CCE Basic");
            // Set after the non-video override, so Basic's choice wins: fewer than two frames give
            // 2, otherwise 8.
            item.encodeMode = assetFrames < 2 ? 2 : 8;
        }
        std::vector<std::string> lines;
        // Only a new list gets the head line, with "#000" before it when previews are on.
        if (newList) {
            if (options.PreviewVOBS == 1) {
                lines.emplace_back("#000");
            }
            lines.push_back(EclHeadLine(run.ProductName));
        }
        // Incremented after newList was decided, so the next call counts this item.
        ++run.CCEBatch;
        lines.emplace_back("");
        if (options.PreviewVOBS == 1) {
            lines.push_back("#VTS" + CreateVOBName(CurrentTitleSetIndex));
            lines.push_back(marker);
        }

        item.fileBase = platform::ToolPath(fileBase);
        item.maxBitrate = maxBitrate;
        item.averageBitrate = run.Control ? run.Ave_Bitrate : options.CCE_Average_Bitrate;
        item.qFactor = options.UseProcoder == 1 ? options.Procoder_CQ : options.CCE_Q_Factor;
        item.passes = run.Control ? run.Passes : options.CCE_Passes;
        item.detailed = options.Detailed;
        item.intra = options.Intra;
        item.alternateScan = options.ScanningFlag;
        item.progressive = options.ProgressiveFlag;
        item.gopM = options.m;
        item.gopNM = options.N;
        item.sequence = options.Sequence;
        item.compliant = options.Compliant;
        item.closedGops = options.Close_Gops;
        item.fixedGopLength = options.Restrict_I_Frame;
        item.fieldOrder = vob.Field_Order;
        item.closedCaptions = video.Line_21_Switch_1 || video.Line_21_Switch_2;
        item.matrix = options.CCE_Matrix;
        item.assetFrames = assetFrames;
        const std::vector<std::string> itemLines = EclItemLines(item);
        lines.insert(lines.end(), itemLines.begin(), itemLines.end());

        // Chapters are written only for a Video VOB with more than one cell, and never for a
        // non-video cell. Zero frames are skipped, and each written frame is stored as that cell's
        // ChapterPoint.
        if (!nonVideoCell && vob.Vob_Type == "Video" && cellCount > 1) {
            for (std::int64_t k = 1; k <= cellCount; ++k) {
                const std::int32_t frame = chapterFrames[static_cast<std::size_t>(k)];
                if (frame > 0) {
                    lines.push_back("chapter=" + std::to_string(frame) + ":");
                    vob.CELL_ID().Item(k).ChapterPoint = frame;
                }
            }
        }
        // When no new list started, the path is the one a previous call left in the run state.
        AppendLines(run.CCEBatchPath, lines);
    });
}

}  // namespace velundra
