#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace velundra {

// The scan of a title set's joined menu VOB (SUBTITLES/VTS_01_0.VOB) that records, for every
// cell it meets, where the cell lies in the file.

struct NavPackScan {
    bool opened{false};       // the file exists and could be read
    bool complete{false};     // every chunk was read: no stop came
    std::int64_t sectors{0};  // the file's length in sectors, to the nearest (halves to even)
};

// Calls onNavPack for every pack that passes the navigation-pack test, with its 0-based
// sector in the file and the VOB id and cell id its DSI names. Before each chunk it asks
// stop and leaves when it answers true. A last, partial sector is read as far as the file
// goes, the rest taken as zero.
NavPackScan ScanNavigationPacks(const std::string& path,
                                const std::function<void(std::int64_t sector, std::uint16_t vobId,
                                                         std::uint8_t cellId)>& onNavPack,
                                const std::function<bool()>& stop);

// SUBSCAN: scans the joined VOB of the title set in hand (CurrentTitleSetIndex) and records
// in the model, for each cell met (a VOB id and cell id pair that differs from the pack
// before), its StartSector and the EndSector of the cell before it, and its PlayBackTime and
// Angle from the IFO side's BCD and Angle; the last cell ends at the file's last sector. A
// pair that comes back later moves its start there. A navigation pack naming VOB id or cell
// id 0, or a VOB id above 32767, fits no model item, and one naming a VOB id above both the
// title set's VOB count and the file's sector count is damage: either is logged with the
// file and its offset and passed over. Returns
// false when the Abort flag stopped it (nothing more is recorded then), true otherwise,
// also when there is no joined VOB.
bool SUBSCAN();

// Grows the title set at titleSetIndex so that VOB vobId and its cell cellId exist, on both
// the run's side (Vob_Id, CELL_ID) and the IFO side (Video item 1's VobId and CellId); a VOB
// added this way is marked Dummy. A failure is logged and ends only this call.
void AddSubpictureCells(std::int16_t titleSetIndex, std::int16_t vobId, std::int16_t cellId);

}  // namespace velundra
