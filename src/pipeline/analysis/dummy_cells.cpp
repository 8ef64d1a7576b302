/*
 * Builds the two callbacks the reader's dummy-cell scan uses. One demuxes a menu VOB by cell id
 * and the other measures one demuxed cell. demuxCells has to run first, because measureCell looks
 * for the files it leaves in cellsFolder.
 */
#include "pipeline/analysis/dummy_cells.h"

#include <filesystem>

#include "core/bits.h"
#include "core/settings.h"
#include "job/demux_files.h"
#include "pipeline/analysis/force_d2v.h"
#include "pipeline/demux/demux_decrypter.h"
#include "pipeline/demux/demux_naming.h"
#include "pipeline/demux/demux_pgcdemux.h"

namespace velundra {

DummyCellStages JobDummyCellStages() {
    DummyCellStages stages;
    stages.demuxCells = [](const std::string& ifoPath, const std::string& menuVob,
                           const std::string& cellsFolder) {
        // The Pgcdemux run setting picks the demuxer, and only the other path renames its output
        // afterwards.
        if (!Run().Pgcdemux) {
            EnableDemuxing(ifoPath, menuVob, true);
            EnableFileRename(cellsFolder);
        } else {
            EnablePGCDemuxing(ifoPath, menuVob, true);
        }
    };
    stages.measureCell = [](const std::string& cellsFolder, std::int16_t vob, std::int16_t cell) {
        // The demuxers name the stream in either case; it is found as Windows finds it.
        const std::string name = CreateVOBName(vob) + "_" + CreateVOBName(cell) + ".M2V";
        std::string stream = FindDemuxFile(cellsFolder, name);
        // When no file matches, the expected path is passed on, so ForceD2V still gets a name to
        // index.
        if (stream.empty()) {
            stream = (std::filesystem::path(cellsFolder) / name).string();
        }
        return ForceD2V(stream, vob, cell);
    };
    return stages;
}

}  // namespace velundra
