#include "reader/menu_cell_table.h"

#include <algorithm>
#include <cmath>

#include "core/byte_reader.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr std::int64_t kTableSectorAt = 0xD8;
constexpr std::int64_t kEntrySize = 12;
constexpr std::int64_t kHeaderSize = 8;

// Empty records that gaps in the ids may add beyond one per entry. Authoring tools number
// menu VOBs and cells from 1 without gaps; a few gaps cost little, but a small table whose
// every entry names a new high id would fill the model with hundreds of thousands.
constexpr std::int64_t kSpareFillers = 1024;

// The end address is the offset of the table's last byte; a whole table ends at 12 N + 7.
std::int64_t EntryCount(std::uint32_t endAddress) {
    return static_cast<std::int64_t>(
        std::nearbyint((static_cast<double>(endAddress) - 7) / kEntrySize));
}

}  // namespace

void GetVOBTable(const IfoImage& image, std::int16_t position) {
    OnErrorEnd(Proc{"NewCells", "GetVOBTable"}, [&] {
        VTS_Properties& titleSet = DiscVTS().Item(position);
        titleSet.Video().Add();
        const std::int64_t table = image.SectorOffset(kTableSectorAt);
        if (table == 0) {
            return;
        }
        const std::int64_t count = EntryCount(image.U32(table + 4));
        image.RequireTable(table, kHeaderSize, count, kEntrySize, "Menu cell address table");

        Vob_Id& vobs = titleSet.Vob_Id();
        VobId& ifoVobs = titleSet.Video().Item(1).VobId();
        // Each entry names one VOB and one cell; what it adds beyond them fills gaps.
        std::int64_t fillers = count + kSpareFillers;
        auto fillGap = [&](std::int64_t added, std::int64_t entry) {
            fillers -= added;
            if (fillers < 0) {
                image.Fail(kErrOutsideData, entry,
                           "Menu cell address table of " + std::to_string(count) +
                               " entries whose ids leave more gaps than its entries can fill");
            }
        };
        for (std::int64_t k = 0; k < count; ++k) {
            const std::int64_t entry = table + kHeaderSize + k * kEntrySize;
            const std::uint16_t vobId = image.U16(entry);
            const std::uint8_t cellId = image.U8(entry + 2);
            if (vobId == 0 || cellId == 0) {
                image.Fail(kErrOutsideData, entry,
                           "Menu cell address entry with VOB id " + std::to_string(vobId) +
                               " and cell id " + std::to_string(cellId));
            }
            // The model keeps VOB ids in 16-bit fields; a menu never has that many VOBs.
            image.Int16(vobId, entry, "VOB id");
            const std::int32_t first = image.Int32(image.U32(entry + 4), entry + 4, "first sector");
            const std::int32_t last = image.Int32(image.U32(entry + 8), entry + 8, "last sector");

            fillGap(std::max<std::int64_t>(0, vobId - vobs.Count() - 1), entry);
            while (vobs.Count() < vobId) {
                vobs.Add();
                ifoVobs.Add();
            }
            CELL_ID& cells = vobs.Item(vobId).CELL_ID();
            CellId& ifoCells = ifoVobs.Item(vobId).CellId();
            fillGap(std::max<std::int64_t>(0, cellId - cells.Count() - 1), entry);
            while (cells.Count() < cellId) {
                cells.Add();
                ifoCells.Add();
            }
            CELL_ID_Properties& cell = cells.Item(cellId);
            cell.VTSM_START = first;
            cell.VTSM_END = last;
        }
    });
}

}  // namespace velundra
