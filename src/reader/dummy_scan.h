#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velundra {

// What measuring a dummy cell takes from the job: the reader finds such cells, the job's
// demux and indexing stages measure them.
struct DummyCellStages {
    // Demuxes the menu VOB menuVob of the IFO at ifoPath by cell id into cellsFolder.
    std::function<void(const std::string& ifoPath, const std::string& menuVob,
                       const std::string& cellsFolder)>
        demuxCells;
    // The frames of cell `cell` of VOB `vob` as demuxed into cellsFolder.
    std::function<std::int32_t(const std::string& cellsFolder, std::int16_t vob,
                               std::int16_t cell)>
        measureCell;

    bool Present() const { return demuxCells && measureCell; }
};

// The closing scan of an IFO whose menus were read: every menu VOB of the title set at
// position none of whose cells got any frames from the menu PGCs is marked Dummy. A cell of
// no frames inside a VOB that has frames is a dummy cell: the menu VOB is demuxed by cell id
// (once per IFO) into the run's working folder D_<IFO name>\DEMUXED_CELLID, the cell is
// measured, and the title set's Video-side cell gets the frames, their DVD time code and
// DummyCell; the title set gets Split_Cell. Without stages such a cell is reported and left
// unmeasured.
void DummyScan(std::int16_t position, const std::string& ifoPath, const DummyCellStages& stages);

}  // namespace velundra
