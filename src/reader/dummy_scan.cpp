#include "reader/dummy_scan.h"

#include <filesystem>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "model/model.h"
#include "pipeline/demux_decrypter.h"
#include "pipeline/demux_files.h"
#include "pipeline/demux_naming.h"
#include "pipeline/demux_pgcdemux.h"
#include "pipeline/force_d2v.h"
#include "platform/tracer.h"

namespace fs = std::filesystem;

namespace velundra {
namespace {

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
                const fs::path& workingFolder, const std::string& menuVob) {
    titleSet.Split_Cell = true;
    if (!FileExists(workingFolder.string())) {
        fs::create_directories(workingFolder);
    }
    const fs::path cells = workingFolder / "DEMUXED_CELLID";
    if (!FileExists(cells.string())) {
        fs::create_directories(cells);
    }
    TitleFolder = workingFolder.string();
    CurrentTitleSetIndex = position;
    if (!Run().Pgcdemux) {
        EnableDemuxing(ifoPath, menuVob, true);
        EnableFileRename(cells.string());
    } else {
        EnablePGCDemuxing(ifoPath, menuVob, true);
    }
}

}  // namespace

void DummyScan(std::int16_t position, const std::string& ifoPath) {
    OnErrorEnd(Proc{"NewCells", "DummyScan"}, [&] {
        WLF("dummy vob scan");
        VTS_Properties& titleSet = DiscVTS().Item(position);
        Vob_Id& vobs = titleSet.Vob_Id();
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
                if (vob.CELL_ID().Item(c).Frames != 0 || vob.Dummy) {
                    continue;
                }
                if (!demuxed) {
                    DemuxCells(titleSet, position, ifoPath, workingFolder, titleSetName + ".VOB");
                    demuxed = true;
                }
                const std::string report =
                    position == 1 ? "Dummy Cell detected VIDEO_TS  vob =" + std::to_string(v) +
                                        " cell =" + std::to_string(c)
                                  : "Dummy Cell detected VTS =" + std::to_string(position - 1) +
                                        " vob =" + std::to_string(v) + " cell =" + std::to_string(c);
                LogWindow(report, true);
                WLOG(report);
                const auto vobNumber = static_cast<std::int16_t>(v);
                const auto cellNumber = static_cast<std::int16_t>(c);
                // The demuxers name the stream in either case; it is found as Windows finds it.
                const fs::path cellsFolder = workingFolder / "DEMUXED_CELLID";
                const std::string name =
                    CreateVOBName(vobNumber) + "_" + CreateVOBName(cellNumber) + ".M2V";
                std::string stream = FindDemuxFile(cellsFolder.string(), name);
                if (stream.empty()) {
                    stream = (cellsFolder / name).string();
                }
                const std::int32_t frames = ForceD2V(stream, vobNumber, cellNumber);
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
