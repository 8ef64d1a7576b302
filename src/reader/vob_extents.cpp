#include "reader/vob_extents.h"

#include <algorithm>
#include <string_view>

#include "core/byte_reader.h"

namespace velundra {
namespace {

constexpr std::string_view kManagerId = "DVDVIDEO-VMG";
constexpr std::string_view kTitleSetId = "DVDVIDEO-VTS";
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
    const std::int64_t count = std::max<std::int64_t>(0, (endAddress + 1 - kHeaderSize) / kEntrySize);
    ifo.RequireTable(table, kHeaderSize, count, kEntrySize, "Cell address table");
    std::int64_t end = 0;
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t last = ifo.U32(table + kHeaderSize + k * kEntrySize + kLastSectorAt);
        end = std::max(end, last + 1);
    }
    return end;
}

}  // namespace

AddressedSectors CellSectors(const IfoImage& ifo) {
    const std::span<const std::uint8_t> id = ifo.Bytes(0, static_cast<std::int64_t>(kManagerId.size()));
    const std::string_view text(reinterpret_cast<const char*>(id.data()), id.size());
    AddressedSectors sectors;
    if (text == kManagerId) {
        sectors.videoManager = true;
        sectors.menus = TableEnd(ifo, kMenuTableAt);
    } else if (text == kTitleSetId) {
        sectors.menus = TableEnd(ifo, kMenuTableAt);
        sectors.titles = TableEnd(ifo, kTitleTableAt);
    } else {
        ifo.Fail(kErrOutsideData, 0, "No DVD-Video IFO identifier");
    }
    return sectors;
}

std::int64_t TitleSetCount(const IfoImage& videoManager) {
    return videoManager.U16(kTitleSetsAt);
}

}  // namespace velundra
