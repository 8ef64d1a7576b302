/*
 * Finds the menu VOBs and cells of a title set that the menu PGCs gave no frames, and records them
 * in the model. A first pass marks whole VOBs as Dummy. A second pass visits each remaining
 * zero-frame cell; on the first such cell it demuxes the menu VOB, and it asks the measuring stage
 * for each cell's frames. Findings are logged through WLOG and LogWindow, and the measured frames
 * are written to the Video-side cell tree of the title set.
 */
#include "reader/dummy_scan.h"

#include <filesystem>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace fs = std::filesystem;

namespace velundra {
namespace {

// True as soon as one cell has frames. An empty cell list gives false, so the caller marks a VOB
// with no cells as Dummy.
bool HasFrames(CELL_ID& cells) {
    for (const CELL_ID_Properties& cell : cells) {
        if (cell.Frames != 0) {
            return true;
        }
    }
    return false;
}

// Demuxes the title set's menu VOB by cell id into its working folder, once per IFO.
void DemuxCells(VTS_Properties& titleSet, std::int16_t position, const std::string& ifoPath,
                const fs::path& workingFolder, const std::string& menuVob,
                const DummyCellStages& stages) {
    titleSet.Split_Cell = true;
    if (!FileExists(workingFolder.string())) {
        fs::create_directories(workingFolder);
    }
    const fs::path cells = workingFolder / "DEMUXED_CELLID";
    if (!FileExists(cells.string())) {
        fs::create_directories(cells);
    }
    // The shared TitleFolder and CurrentTitleSetIndex are set before the demux stage runs.
    TitleFolder = workingFolder.string();
    CurrentTitleSetIndex = position;
    stages.demuxCells(ifoPath, menuVob, cells.string());
}

}  // namespace

void DummyScan(std::int16_t position, const std::string& ifoPath, const DummyCellStages& stages) {
    OnErrorEnd(Proc{"NewCells", "DummyScan"}, [&] {
        WLF("dummy vob scan");
        VTS_Properties& titleSet = DiscVTS().Item(position);
        Vob_Id& vobs = titleSet.Vob_Id();
        // Counts VOBs from 1 for the log, matching the 1-based Item positions used below.
        std::int64_t vobId = 0;
        for (VOB_ID_Properties& vob : vobs) {
            ++vobId;
            if (HasFrames(vob.CELL_ID())) {
                continue;
            }
            vob.Dummy = true;
            WLOG(position == 1 ? "VideoTs, Vob=" + std::to_string(vobId) + "=Dummy"
                               : "VTs=" + std::to_string(position) +
                                     ", Vob=" + std::to_string(vobId) + "=Dummy");
        }

        // Cells of no frames inside VOBs that have frames: the IFO gives them no length, so
        // they are demuxed and measured.
        bool demuxed = false;
        const std::string titleSetName = fs::path(StripExtension(ifoPath)).filename().string();
        const fs::path workingFolder = fs::path(Run().Root) / ("D_" + titleSetName);
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            VOB_ID_Properties& vob = vobs.Item(v);
            for (std::int64_t c = 1; c <= vob.CELL_ID().Count(); ++c) {
                // Cells of Dummy VOBs all have zero frames and were already reported in the first
                // pass. Only zero-frame cells of VOBs that have frames go on.
                if (vob.CELL_ID().Item(c).Frames != 0 || vob.Dummy) {
                    continue;
                }
                // The demuxed flag limits the demux to the first dummy cell. Without stages
                // nothing is demuxed, but each cell is still reported.
                if (!demuxed && stages.Present()) {
                    DemuxCells(titleSet, position, ifoPath, workingFolder, titleSetName + ".VOB",
                               stages);
                    demuxed = true;
                }
                // Position 1 is VIDEO_TS. Other positions are reported as title set position - 1,
                // so position 3 prints VTS =2.
                const std::string report =
                    position == 1 ? "Dummy Cell detected VIDEO_TS  vob =" + std::to_string(v) +
                                        " cell =" + std::to_string(c)
                                  : "Dummy Cell detected VTS =" + std::to_string(position - 1) +
                                        " vob =" + std::to_string(v) + " cell =" + std::to_string(c);
                LogWindow(report, true);
                WLOG(report);
                if (!stages.Present()) {
                    WLOG("Dummy cell not measured: no demuxer or indexer at hand");
                    continue;
                }
                const auto vobNumber = static_cast<std::int16_t>(v);
                const auto cellNumber = static_cast<std::int16_t>(c);
                const std::int32_t frames = stages.measureCell(
                    (workingFolder / "DEMUXED_CELLID").string(), vobNumber, cellNumber);
                // The result goes to the cell under Video item 1, not to the Vob_Id cell tested
                // above, whose Frames stays 0.
                CellID_Properties& measured =
                    titleSet.Video().Item(1).VobId().Item(v).CellId().Item(c);
                measured.Frames = frames;
                measured.BCD = Frames_To_DVD_TimeCode(frames, 0);
                measured.DummyCell = true;
            }
        }
        WLFC();
    });
}

}  // namespace velundra
