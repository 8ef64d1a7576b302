#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// The closing scan of an IFO whose menus were read: every menu VOB of the title set at
// position none of whose cells got any frames from the menu PGCs is marked Dummy. A cell of
// no frames inside a VOB that has frames is a dummy cell: the menu VOB is demuxed by cell id
// (once per IFO) into the run's working folder D_<IFO name>\DEMUXED_CELLID, the cell is
// measured by ForceD2V, and the title set's Video-side cell gets the frames, their DVD time
// code and DummyCell; the title set gets Split_Cell.
void DummyScan(std::int16_t position, const std::string& ifoPath);

}  // namespace velundra
