/*
 * Types every menu VOB id of the current title set as Video, Combo, SlideShow or StillMenu, and
 * types cells where needed. DetermineVobType first runs an external stream tester.
 * ReadStillCellList parses its report into still cells written as "v<VOB id>/c<cell id>" tokens.
 * When that list is usable, FindVobType types each non-dummy VOB id from how many of its cells are
 * listed. When the list is missing, unreadable or lacks its end marker, GetVobType types the VOB
 * ids from the indexer's frame count and the IFO's cell times. A Video result is then checked
 * against the Combo rules.
 */
#include "pipeline/analysis/vob_types.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "formats/index_log.h"
#include "formats/tool_text.h"
#include "job/demux_files.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/video/indexer_runs.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// This value is passed to ShellAndWait as the tester's window mode.
constexpr std::int32_t kMinimised = 2;
// A playing time below 00:00:00 with frames byte D6: no whole second in 25 frames per
// second, at most 15 frames in 30.
constexpr std::int32_t kShortCellBcd = 214;

// Only 1 to 5 decimal digits are accepted after spaces are trimmed, and at most 32767, so the
// value fits int16_t. Signs, tabs and "32768" give none. For example, " 12 " gives 12.
std::optional<std::int16_t> SmallInteger(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    if (text.empty() || text.size() > 5 ||
        text.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const int value = std::stoi(std::string(text));
    return value <= 32767 ? std::optional<std::int16_t>(static_cast<std::int16_t>(value))
                          : std::nullopt;
}

// A token body: "<VOB id>/c<cell id>" (what follows the "v").
std::optional<StillCell> ReadBody(std::string_view body) {
    // Example: "12/c3" gives VOB id 12 and cell 3. Text after a second "/" or a second "c" is
    // dropped, so "12/c3c/x" also reads as cell 3.
    const std::size_t slash = body.find('/');
    if (slash == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view cellPart = body.substr(slash + 1);
    cellPart = cellPart.substr(0, cellPart.find('/'));
    // The cell number follows the first "c" of the cell part, and any text before that "c" is
    // ignored.
    const std::size_t c = cellPart.find('c');
    if (c == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view cellText = cellPart.substr(c + 1);
    cellText = cellText.substr(0, cellText.find('c'));
    const std::optional<std::int16_t> vob = SmallInteger(body.substr(0, slash));
    const std::optional<std::int16_t> cell = SmallInteger(cellText);
    if (!vob || !cell) {
        return std::nullopt;
    }
    return StillCell{*vob, *cell};
}

std::string VobStream(std::int16_t vobId) {
    return DemuxedFolder() + "/" + CreateVOBName(vobId) + ".M2V";
}

std::string VobLog(std::int16_t vobId) {
    return workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Frameserving) + "/" +
           CreateVOBName(vobId) + ".log";
}

// The IFO side of the VOB id's cells; none when the IFO gave it none.
CellId* IfoCells(std::int16_t vobId) {
    // Only the first Video entry is consulted, and a VOB id above its VobId count gives null.
    Video& videos = CurrentTitleSet().Video();
    if (videos.Count() < 1 || videos.Item(1).VobId().Count() < vobId) {
        return nullptr;
    }
    return &videos.Item(1).VobId().Item(vobId).CellId();
}

// The indexer run that both typings start with.
void IndexForTyping(const std::string& m2vPath, std::int16_t vobId, bool logRun) {
    Temp_Settings_Properties& run = Run();
    // With manual transfer nothing is indexed here. The user is told once to place the files, and
    // the logs read afterwards come from them.
    if (run.ManualTransfer) {
        if (run.ManualTransferCount == 0) {
            platform::View().ShowMessage({"TRANSFER FRAMESERVING FILES NOW", "",
                                          platform::MessageButtons::Ok,
                                          platform::MessageIcon::None});
            run.ManualTransferCount = 1;
        }
        return;
    }
    // A run resumed past the typing stage reuses the indexer files already written.
    if (StageAlreadyDone(kStageVobTypes)) {
        return;
    }
    const std::optional<std::filesystem::path> stream = platform::FindIgnoringCase(m2vPath);
    // A missing stream is skipped without a message, and typing goes on from whatever log is
    // already there.
    if (!stream) {
        return;
    }
    if (logRun) {
        WLOG("Running DVD2AVI for : " + CreateVOBName(vobId));
    }
    RunChosenIndexer(stream->string(), CreateVOBName(vobId));
}

void AllCellsVideo(VOB_ID_Properties& vob) {
    for (CELL_ID_Properties& cell : vob.CELL_ID()) {
        cell.VobType = "Video";
    }
}

// The two ways a "Video" VOB id turns out to be a "Combo": short cells with sub-pictures
// that a conversion would make too short, and one-second cells with sub-pictures on both
// sides. fromFrames is GetVobType, which also makes every cell "Video" for the latter.
void RefineVideo(VOB_ID_Properties& vob, std::int16_t vobId, bool fromFrames) {
    CellId* ifo = IfoCells(vobId);
    const Settings_Properties& options = Options();
    const bool ntsc = VideoStandard == "NTSC";
    // The short-cell rule needs a standard conversion, a source that is not NTSC and audio
    // conversion. Outside GetVobType it also needs more than one cell.
    const bool shortCellRule = ConvertsStandard(options.Conversion) && !ntsc &&
                               Run().ConvertAudio && (fromFrames || vob.CELL_ID().Count() > 1);
    // Cells are tested in order, and the first cell that matches either rule decides and ends the
    // scan.
    for (std::int64_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
        const std::int32_t frames = ifo->Item(c).Frames;
        CELL_ID_Properties& cell = vob.CELL_ID().Item(c);
        // Example: 30 frames scale to nearbyint(24.97) = 25, under 30, while 36 frames reach 30.
        // So a cell of 35 frames or fewer that has Bmps makes the VOB id Combo.
        if (shortCellRule && std::nearbyint(frames * 0.8324) < 30 && cell.Bmps) {
            vob.Vob_Type = "Combo";
            return;
        }
        // A cell of exactly one second (30 frames for NTSC, 25 otherwise) makes the VOB id Combo
        // when both it and the previous cell have Bmps. The first cell is never tested on its own.
        if (((ntsc && frames == 30) || (!ntsc && frames == 25)) && c > 1 && cell.Bmps &&
            vob.CELL_ID().Item(c - 1).Bmps) {
            vob.Vob_Type = "Combo";
            WLOG("1 sec cells for vobid : " + std::to_string(vobId));
            // Only GetVobType resets the cells to Video, while FindVobType keeps the cell types it
            // set.
            if (fromFrames) {
                AllCellsVideo(vob);
            }
            return;
        }
    }
}

// A "Video" VOB id whose cells are mostly dummies is handled cell by cell.
void DummyCellsRule(VOB_ID_Properties& vob, std::int16_t vobId, bool fromFrames) {
    CellId* ifo = IfoCells(vobId);
    if (ifo == nullptr || vob.Vob_Type != "Video") {
        return;
    }
    // Frames are summed over the IFO's cells, split by DummyCell. For example, 300 dummy frames
    // against 100 real ones make Combo, while equal totals or no dummy frames leave the type.
    std::int64_t dummy = 0;
    std::int64_t real = 0;
    for (const CellID_Properties& cell : *ifo) {
        (cell.DummyCell ? dummy : real) += cell.Frames;
    }
    if (dummy > 0 && dummy > real) {
        vob.Vob_Type = "Combo";
        WLOG("DummyCells in Vob " + std::to_string(vobId));
        if (fromFrames) {
            AllCellsVideo(vob);
        }
    }
}

std::string StreamTestWord(std::int64_t listed, std::int64_t cells) {
    // Example: 0 listed cells give VIDEO, 3 listed of 3 give STILL/SLIDE, and 1 of 3 gives COMBO.
    if (listed == 0) {
        return "VIDEO";
    }
    return listed == cells ? "STILL/SLIDE" : "COMBO";
}

// The tester's list for the title set; none when the tester is missing or left no file.
std::optional<StillCellList> RunStreamTester() {
    const std::string report = workdir::VobAnalysisReport(TitleFolder);
    // A list an earlier run left must not pass for this run's.
    if (const auto old = platform::FindIgnoringCase(report)) {
        std::filesystem::remove(*old);
    }
    const std::optional<std::filesystem::path> tester =
        platform::FindIgnoringCase(platform::ProgramFolder(), "vobtest.exe");
    // A missing tester is only logged. With the old report removed, the check below then finds no
    // file and answers none.
    if (!tester) {
        WLOG("vobtest.exe not found in " + platform::ProgramFolder().string());
    } else {
        const std::string joined =
            workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Subtitles) + "/VTS_01_0.VOB";
        ShellAndWait(std::vector<std::string>{tester->string(), platform::ToolPath(joined),
                                              platform::ToolPath(report)},
                     kMinimised);
    }
    WLF("Executing Dvd2avirb and Dvd2avidg");
    const std::optional<std::filesystem::path> file = platform::FindIgnoringCase(report);
    std::error_code ec;
    // An empty report, one whose size cannot be read, or no report at all gives no list, which
    // sends DetermineVobType to the frame-count typing.
    if (!file || std::filesystem::file_size(*file, ec) < 1 || ec) {
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ReadStillCellList(text);
}

}  // namespace

// Splits each line at every "v" and reads each piece as a token body. The marker "End Scan" cuts
// its piece short and marks the list complete. The first unreadable body stops all reading, with
// an error naming its line. Example: the line "v1/c2v3/c1End Scan" gives an empty first piece,
// which is skipped, then cells (1,2) and (3,1), and a complete list.
StillCellList ReadStillCellList(std::string_view text) {
    StillCellList list;
    std::size_t lineNumber = 0;
    for (const std::string_view line : ToolTextLines(text)) {
        ++lineNumber;
        // Reading stops before the next line once an error is set, and the cells read before it
        // stay in the list.
        if (!list.error.empty()) {
            break;
        }
        std::size_t from = 0;
        // from can equal line.size(), so a line ending in "v" still yields its empty last piece,
        // which is skipped.
        while (from <= line.size()) {
            std::size_t v = line.find('v', from);
            if (v == std::string_view::npos) {
                v = line.size();
            }
            // The text before a line's first "v" is a body too (the end marker stands there).
            std::string_view body = line.substr(from, v - from);
            from = v + 1;
            const std::size_t marker = body.find("End Scan");
            // Only the text after the marker within the same piece is dropped, and later pieces of
            // the line are still read.
            if (marker != std::string_view::npos) {
                body = body.substr(0, marker);
                list.complete = true;
            }
            if (body.empty()) {
                continue;
            }
            const std::optional<StillCell> cell = ReadBody(body);
            if (!cell) {
                list.error = "line " + std::to_string(lineNumber) + ": unreadable entry \"" +
                             std::string(body) + "\"";
                break;
            }
            list.cells.push_back(*cell);
        }
    }
    return list;
}

// Types one VOB id after its indexer run, from the tester's word as StreamTestWord gives it. The
// type is stored in the model's Vob_Type, and the function always answers an empty string.
std::string FindVobType(const std::string& m2vPath, std::int16_t vobId, std::string_view testType) {
    return OnErrorEnd(Proc{"AssetProcess", "FindVobType"}, [&] {
        IndexForTyping(m2vPath, vobId, false);
        VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(vobId);
        CELL_ID& cells = vob.CELL_ID();
        if (testType == "STILL/SLIDE") {
            // A VOB id of several cells, or one with audio, is a SlideShow. A single silent cell
            // is a StillMenu only when its IFO playing time is below kShortCellBcd.
            if (cells.Count() > 1 || vob.Audio_Present) {
                vob.Vob_Type = "SlideShow";
            } else {
                CellId* ifo = IfoCells(vobId);
                const bool shortCell =
                    ifo != nullptr && ifo->Count() >= 1 && ifo->Item(1).BCD < kShortCellBcd;
                vob.Vob_Type = shortCell ? "StillMenu" : "SlideShow";
            }
        } else if (testType == "COMBO") {
            vob.Vob_Type = "Combo";
            // Cells that DetermineVobType marked "STILL" become SlideShow when there is audio and
            // StillMenu when there is none, and every other cell becomes Video.
            for (CELL_ID_Properties& cell : cells) {
                cell.VobType = cell.VobType != "STILL" ? "Video"
                               : vob.Audio_Present     ? "SlideShow"
                                                       : "StillMenu";
            }
        } else if (testType == "VIDEO") {
            vob.Vob_Type = "Video";
            AllCellsVideo(vob);
        }
        // Any other word leaves Vob_Type as it stood. The one-second and short-cell rules run only
        // with option Muxman 0 and IFO cells present, while the dummy-cell rule always runs.
        if (vob.Vob_Type == "Video" && Options().Muxman == 0 && IfoCells(vobId) != nullptr) {
            RefineVideo(vob, vobId, false);
        }
        DummyCellsRule(vob, vobId, false);
        WLOG("Final VOBTYPE for VOBID: " + CreateVOBName(vobId) + " is " + vob.Vob_Type);
        return std::string();
    });
}

// Fallback typing from the indexer's D2VFRAMES count and the IFO's cells, which answers the type
// it stores.
std::string GetVobType(const std::string& m2vPath, std::int16_t vobId) {
    return OnErrorEnd(Proc{"AssetProcess", "GetVobType"}, [&] {
        WLOG("Getting VobType");
        IndexForTyping(m2vPath, vobId, true);
        std::int32_t frames = 0;
        // Without a log the count stays 0, which types a one-cell VOB id as Video.
        if (FileExists(VobLog(vobId))) {
            frames = ParseLog(VobLog(vobId), "D2VFRAMES");
        }
        VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(vobId);
        CellId* ifo = IfoCells(vobId);
        const std::int64_t cells = ifo != nullptr ? ifo->Count() : 0;
        // A single cell of one frame with a short IFO time is a StillMenu, or a SlideShow when
        // there is audio. One frame with a longer time gives SlideShow, and more frames give
        // Video.
        if (cells == 1) {
            const bool shortCell = ifo->Item(1).BCD < kShortCellBcd;
            if (shortCell && frames == 1) {
                vob.Vob_Type = vob.Audio_Present ? "SlideShow" : "StillMenu";
            } else {
                vob.Vob_Type = frames == 1 ? "SlideShow" : "Video";
            }
        } else {
            // Without cells in the IFO there is no ratio to go by: moving video is the type
            // that keeps the stream whole.
            const bool onePicturePerCell =
                cells > 0 && static_cast<double>(frames) / static_cast<double>(cells) == 1.0;
            // Example: 4 cells and 4 frames give SlideShow, while 4 cells and 5 frames give Video.
            vob.Vob_Type = onePicturePerCell ? "SlideShow" : "Video";
        }
        if (vob.Vob_Type == "Video" && ifo != nullptr) {
            RefineVideo(vob, vobId, true);
        }
        DummyCellsRule(vob, vobId, true);
        platform::View().SetText(platform::ViewText::Vob, std::to_string(vobId));
        WLOG("VobType for VOBID " + std::to_string(vobId) + " is " + vob.Vob_Type);
        platform::View().ProcessPendingEvents();
        return vob.Vob_Type;
    });
}

// Runs the tester once for the title set and checks its list against the model. It then types
// every VOB id from the list, from frame counts, or both. VOB ids marked Dummy are only logged and
// keep their type.
void DetermineVobType() {
    OnErrorEnd(Proc{"Test", "DetermineVobType"}, [] {
        Vob_Id& vobs = CurrentTitleSet().Vob_Id();
        const auto count = static_cast<std::int32_t>(vobs.Count());
        std::optional<StillCellList> list = RunStreamTester();
        if (list && list->error.empty()) {
            // A listed cell the VOB id does not have makes the whole list suspect.
            for (const StillCell& cell : list->cells) {
                // Entries for VOB ids outside 1 to count are not checked and later match no VOB
                // id, so they are ignored. Only a cell number out of range in a known VOB id
                // rejects the list.
                if (cell.vobId >= 1 && cell.vobId <= count &&
                    (cell.cellId < 1 || cell.cellId > vobs.Item(cell.vobId).CELL_ID().Count())) {
                    list->error = "no cell " + std::to_string(cell.cellId) + " in VOB id " +
                                  std::to_string(cell.vobId);
                    break;
                }
            }
        }
        if (list && !list->error.empty()) {
            WLOG("VOBTEST LIST UNREADABLE: " + workdir::VobAnalysisReport(TitleFolder) + ", " +
                 list->error);
        }
        const bool usable = list && list->error.empty();
        std::int32_t done = 0;
        if (usable) {
            for (std::int16_t n = 1; n <= count; ++n) {
                VOB_ID_Properties& vob = vobs.Item(n);
                std::int64_t listed = 0;
                for (const StillCell& cell : list->cells) {
                    if (cell.vobId == n) {
                        // FindVobType's COMBO branch reads back these "STILL" marks, so they have
                        // to be set before it runs.
                        vob.CELL_ID().Item(cell.cellId).VobType = "STILL";
                        ++listed;
                    }
                }
                if (vob.Dummy) {
                    WLOG("VobId " + std::to_string(n) + " Flagged as a Dummy");
                } else {
                    FindVobType(VobStream(n), n, StreamTestWord(listed, vob.CELL_ID().Count()));
                }
                UpdateProgressBars(++done, count, "VobType", false, false);
            }
        }
        // An incomplete list still types from the list first. The frame-count pass then types
        // every VOB id again, and GetVobType's results replace the list's.
        if (!usable || !list->complete) {
            WLOG("WARNING!!! - VOBTEST HAS FAILED, RESORTING TO D2V ANALYSIS");
            for (std::int16_t n = 1; n <= count; ++n) {
                if (vobs.Item(n).Dummy) {
                    WLOG("VobId " + std::to_string(n) + " Flagged as a Dummy");
                } else {
                    GetVobType(VobStream(n), n);
                }
                UpdateProgressBars(++done, count, "VobType", false, false);
            }
        }
        SetProgress(false);
        LogWindow("", false);
    });
}

}  // namespace velundra
