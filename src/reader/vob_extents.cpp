/*
 * Measures how far into the VOB files an IFO's cells reach by scanning its cell address tables for
 * the highest last sector. TitleSetCount reads the video manager's set count.
 */
#include "reader/vob_extents.h"

#include <algorithm>

#include "core/byte_reader.h"
#include "reader/ifo_tables.h"

namespace velundra {
namespace {

constexpr std::int64_t kMenuTableAt = 0xD8;   // VMGM_C_ADT, VTSM_C_ADT
constexpr std::int64_t kTitleTableAt = 0xE0;  // VTS_C_ADT
constexpr std::int64_t kTitleSetsAt = 0x3E;
constexpr std::int64_t kHeaderSize = 8;
constexpr std::int64_t kEntrySize = 12;
constexpr std::int64_t kLastSectorAt = 8;

std::int64_t TableEnd(const IfoImage& ifo, std::int64_t pointerAt) {
    const std::int64_t table = ifo.SectorOffset(pointerAt);
    if (table == 0) {
        return 0;
    }
    // The end address is the offset of the table's last byte.
    const std::int64_t endAddress = ifo.U32(table + 4);
    // The entry count comes from the end address: 47 gives (47 + 1 - 8) / 12 = 3 entries, and an
    // end address that falls inside the header gives 0.
    const std::int64_t count = std::max<std::int64_t>(0, (endAddress + 1 - kHeaderSize) / kEntrySize);
    ifo.RequireTable(table, kHeaderSize, count, kEntrySize, "Cell address table");
    std::int64_t end = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t last = ifo.U32(table + kHeaderSize + k * kEntrySize + kLastSectorAt);
        // Entries need not be in sector order, so the maximum is kept: last sectors 99, 499 and
        // 299 give 500.
        end = std::max(end, last + 1);
    }
    return end;
}

}  // namespace

AddressedSectors CellSectors(const IfoImage& ifo) {
    AddressedSectors sectors;
    sectors.videoManager = KindOfIfo(ifo) == IfoKind::VideoManager;
    sectors.menus = TableEnd(ifo, kMenuTableAt);
    // A video manager IFO has only menus, so its titles value stays 0.
    if (!sectors.videoManager) {
        sectors.titles = TableEnd(ifo, kTitleTableAt);
    }
    return sectors;
}

std::int64_t TitleSetCount(const IfoImage& videoManager) {
    return videoManager.U16(kTitleSetsAt);
}

}  // namespace velundra
