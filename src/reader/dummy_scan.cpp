#include "reader/dummy_scan.h"

#include "core/log_writers.h"
#include "model/model.h"
#include "platform/tracer.h"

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

}  // namespace

void DummyScan(std::int16_t position, const std::string& /*ifoPath*/) {
    OnErrorEnd(Proc{"NewCells", "DummyScan"}, [&] {
        WLF("dummy vob scan");
        Vob_Id& vobs = DiscVTS().Item(position).Vob_Id();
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
        // OPEN SEAM: the second pass, the cells without frames inside VOBs that have some,
        // needs the demuxer by cell id (EnableDemuxing or EnablePGCDemuxing, then
        // EnableFileRename) into the title folder's DEMUXED_CELLID, and ForceD2V to measure
        // each such cell into its Video-side CellId (Frames, BCD, DummyCell) and Split_Cell.
        // It comes with the demuxing stage and takes ifoPath for the demuxer.
        WLFC();
    });
}

}  // namespace velundra
