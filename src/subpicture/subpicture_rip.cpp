#include "subpicture/subpicture_rip.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/batch_line.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/shell_and_wait.h"
#include "core/timecode.h"
#include "job/demux_files.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/atomic_file.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/tracer.h"
#include "subpicture/index_time_base.h"
#include "subpicture/lost_menus.h"
#include "subpicture/subpicture_scan.h"
#include "subpicture/subpicture_text.h"

namespace velundra {
namespace {

constexpr const char* kSubpictureRipModule = "AssetProcess";

// The frames of a BCD playback time: (hours × 3600 + minutes × 60 + seconds) × rate + frames,
// the rate 25 or 30 by its flag bits (BCDToFrames with a start of 0 gives one less).
std::int32_t BcdFrames(std::int32_t bcd) {
    const std::string text =
        BCDToFrames(bcd, 0, 0, [](std::int16_t, std::int16_t) { return std::string(); });
    return std::stoi(text.substr(text.rfind('_') + 1)) + 1;
}

// A path for one line of a tool's text file, in the form the tool sees it. A character that
// Windows-1252 cannot hold would leave the tool a name it does not find.
std::string ToolLine(const std::string& path) {
    const std::string tool = platform::ToolPath(path);
    std::size_t replaced = 0;
    platform::ToAnsi(tool, replaced);
    if (replaced > 0) {
        throw VError(5, "Invalid procedure call or argument: the path " + tool +
                            " cannot be written for the ripper");
    }
    return tool;
}

// PGC_<k>_para.lst: the IFO, the chain's output without extension, the chain number, then
// the ripper's switches.
void WriteRipperParameters(std::int16_t k) {
    const std::string lines[] = {ToolLine(workdir::SubpictureIfo(TitleFolder)),
                                 ToolLine(workdir::RipperOutput(TitleFolder, k)),
                                 " " + std::to_string(k) + " ",
                                 "0",
                                 "ALL",
                                 "CLOSE",
                                 "VELUNDRA",
                                 "MINIMIZE"};
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += platform::kLineEnd;
    }
    platform::WriteAnsiFile(workdir::RipperParameters(TitleFolder, k), text);
}

std::filesystem::path ProgramTool(const char* name) {
    const std::optional<std::filesystem::path> found =
        platform::FindIgnoringCase(platform::ProgramFolder(), name);
    return found ? *found : platform::ProgramFolder() / name;
}

void RemoveIfPresent(const std::string& path) {
    if (const auto found = platform::FindIgnoringCase(path)) {
        std::filesystem::remove(*found);
    }
}

// The ripper's outputs that the later stages need; an earlier run's are removed first, so
// that they cannot pass for this run's.
void RemoveRipperOutputs(std::int16_t chains) {
    for (std::int16_t k = 1; k <= chains; ++k) {
        RemoveIfPresent(workdir::SubpictureIndex(TitleFolder, k));
    }
    RemoveIfPresent(workdir::NavigationPackFile(TitleFolder));
}

// Whether the ripper left an index for every chain and the navigation packs of the first;
// what is missing is logged.
bool RipperLeftItsFiles(std::int16_t chains) {
    std::string missing;
    for (std::int16_t k = 1; k <= chains; ++k) {
        if (!platform::FindIgnoringCase(workdir::SubpictureIndex(TitleFolder, k))) {
            missing += " PGC_" + std::to_string(k) + ".idx";
        }
    }
    if (!platform::FindIgnoringCase(workdir::NavigationPackFile(TitleFolder))) {
        missing += " PGC_1.bov";
    }
    if (missing.empty()) {
        return true;
    }
    WLOG("VSRIP left no" + missing);
    if (CurrentTitleSet().SubsPresent) {
        const std::string line =
            "No sub-pictures ripped for " + TitleMarker(CurrentTitleSetIndex) + ":" + missing;
        WLOG(line);
        LogWindow(line, false);
        // The job goes on without them; its end says what was lost.
        const std::filesystem::path ripper = ProgramTool("vsrip.exe");
        NoteMenusLosingSubpictures(std::filesystem::exists(ripper)
                                       ? "the ripper vsrip.exe left no" + missing
                                       : "the ripper " + ripper.string() + " is missing");
    }
    return false;
}

// Each chain's index with its times counted from each VOB id's own start and its units in
// the cells of their times, as every later reader takes them; written over in place, as
// index_time_base.h says why.
void MoveIndexTimesToVobs(const std::vector<SubpictureCellRow>& rows,
                          const std::vector<int>& chains) {
    const bool pal = VideoStandard == "PAL";
    for (int k = 1; k <= static_cast<int>(chains.size()); ++k) {
        const std::string index = workdir::SubpictureIndex(TitleFolder, static_cast<std::int16_t>(k));
        const std::optional<std::vector<std::string>> lines = ReadToolTextFile(index);
        const std::optional<std::filesystem::path> found = platform::FindIgnoringCase(index);
        if (!lines || !found) {
            continue;
        }
        const std::vector<std::string> moved =
            IndexOnVobTimeLines(*lines, VobStartsOnChain(rows, chains, k, pal));
        const std::vector<std::string> placed =
            IndexUnitsInTheirCells(moved, CellStartsOnVobs(rows, chains, k), pal);
        if (placed == *lines) {
            continue;
        }
        std::string text;
        for (const std::string& line : placed) {
            text += line;
            text += platform::kLineEnd;
        }
        platform::WriteAnsiFile(*found, text);
        if (moved != *lines) {
            WLOG("PGC_" + std::to_string(k) + ".idx: event times counted from each VOB id's start");
        }
        if (placed != moved) {
            WLOG("PGC_" + std::to_string(k) +
                 ".idx: units whose packets lie in a later or earlier cell than their time "
                 "placed in the cell of their time");
        }
    }
}

// Runs the ripper once per chain; whether it left what it must.
bool RunRipper(std::int16_t chains) {
    if (const auto sub = platform::FindIgnoringCase(workdir::SubVob(TitleFolder))) {
        RemoveIfPresent(workdir::SubpictureSubVob(TitleFolder));
        std::filesystem::rename(*sub, workdir::SubpictureSubVob(TitleFolder));
    }
    LogWindow("VobSubbing", false);
    RemoveRipperOutputs(chains);
    const std::filesystem::path ripper = ProgramTool("vsrip.exe");
    std::vector<BatchLine> lines;
    for (std::int16_t k = 1; k <= chains; ++k) {
        platform::View().ProcessPendingEvents();
        WriteRipperParameters(k);
        lines.push_back(
            BatchLine::Program(ripper).Text(" ").Path(workdir::RipperParameters(TitleFolder, k)));
    }
    const std::string batch = workdir::VsripBat(TitleFolder);
    WriteBatchFile(batch, lines);
    ShellAndWait(std::vector<std::string>{batch}, kHidden);
    LogWindow("", false);
    return RipperLeftItsFiles(chains);
}

}  // namespace

std::vector<SubpictureCellRow> SubpictureCellTable(VTS_Properties& titleSet) {
    std::vector<SubpictureCellRow> rows;
    Vob_Id& vobs = titleSet.Vob_Id();
    VobId& ifoVobs = titleSet.Video().Item(1).VobId();
    for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
        VOB_ID_Properties& vob = vobs.Item(v);
        if (vob.Dummy) {
            continue;
        }
        for (std::int64_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
            const CELL_ID_Properties& cell = vob.CELL_ID().Item(c);
            const CellID_Properties& ifo = ifoVobs.Item(v).CellId().Item(c);
            SubpictureCellRow row;
            row.vob = static_cast<std::int16_t>(v);
            row.cell = static_cast<std::int16_t>(c);
            row.startSector = cell.StartSector;
            row.endSector = cell.EndSector;
            row.playbackTime = cell.PlayBackTime;
            row.angle = cell.Angle;
            row.playbackFrames = BcdFrames(ifo.BCD);
            row.dummy = ifo.DummyCell;
            // A "Video" VOB's column is its frames + 1, so it depends on whether the VOBs
            // were typed before the rip; it sizes only the IFO's chain times, and the index's
            // time base takes the playback frames.
            row.frames = vob.Vob_Type == "Video" ? ifo.Frames + 1 : row.playbackFrames;
            rows.push_back(row);
        }
    }
    return rows;
}

std::int16_t CreateIFO() {
    return OnErrorEnd(Proc{kSubpictureRipModule, "CreateIFO"}, [] {
        const bool scanned = SUBSCAN();
        WLF("Create ifo");
        LogWindow("Creating IFO", false);
        const std::vector<SubpictureCellRow> rows = SubpictureCellTable(CurrentTitleSet());
        const std::vector<int> chains = SubpictureChains(rows);
        const auto count = static_cast<std::int16_t>(chains.size());
        if (count > 127) {
            WLOG("Pgc_Needed = " + std::to_string(count) +
                 ": more than 127 program chains, their entry numbers wrap");
        }
        const std::vector<std::uint8_t> image = SubpictureIfoImage(rows, DiscFrameRate);
        platform::WriteFileAtomically(
            workdir::SubpictureIfo(TitleFolder),
            std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
        LogWindow("", false);

        bool done = scanned;
        if (!scanned) {
            WLOG("Sub-picture scan stopped: VSRIP not run");
        } else if (!StageAlreadyDone(kStageSubpictureRip) && chains.back() > 0) {
            done = RunRipper(count);
            if (done) {
                MoveIndexTimesToVobs(rows, chains);
            }
        } else {
            LogWindow("VSRIP skipped", false);
        }
        if (done) {
            WriteStageTag(kStageSubpictureRip);
        }
        WLOG("Pgc_Needed = " + std::to_string(count));
        WLFC();
        SetProgress(false);
        return count;
    });
}

}  // namespace velundra
