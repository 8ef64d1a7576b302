/*
 * Finds where each cell of the joined menu VOB lies in the file by walking its packs.
 * ScanNavigationPacks reads the file chunk by chunk and passes each navigation pack's sector, VOB
 * id and cell id to a callback. SUBSCAN's callback refuses ids that fit no model item or lie
 * beyond a plausible limit, grows the title set through AddSubpictureCells, and records start
 * sectors. It closes the previous cell each time a new one begins, with previousVob and
 * previousCell carrying the last recorded cell from one call to the next. The last cell is closed
 * only after a scan that no stop cut short.
 */
#include "subpicture/subpicture_scan.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "core/job_state.h"
#include "core/log_writers.h"
#include "formats/nav_pack.h"
#include "formats/pack_file.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kSubpictureScanModule = "AssetProcess";
constexpr std::int64_t kSector = static_cast<std::int64_t>(navpack::kPackSize);

// The length of the file at path (found whatever its case); 0 when there is none.
std::int64_t FileLength(const std::string& path) {
    const std::optional<std::filesystem::path> file = platform::FindIgnoringCase(path);
    std::error_code ec;
    // A missing file and a size that cannot be read both give 0.
    const std::uintmax_t length = file ? std::filesystem::file_size(*file, ec) : 0;
    return ec ? 0 : static_cast<std::int64_t>(length);
}

}  // namespace

NavPackScan ScanNavigationPacks(
    const std::string& path,
    const std::function<void(std::int64_t, std::uint16_t, std::uint8_t)>& onNavPack,
    const std::function<bool()>& stop) {
    NavPackScan scan;
    const std::optional<std::filesystem::path> file = platform::FindIgnoringCase(path);
    std::error_code ec;
    // A missing path, or one that is not a regular file, returns the scan with opened still false;
    // SUBSCAN counts that as a finished scan.
    if (!file || !std::filesystem::is_regular_file(*file, ec)) {
        return scan;
    }
    const navpack::PackFileRead read = navpack::ReadPackChunks(
        *file, stop, [&](std::span<std::uint8_t> chunk, std::int64_t first) {
            // Packs are taken in pack-size steps through the chunk. A chunk whose first pack is
            // 100 turns the step at 3 packs into sector 103.
            for (std::size_t at = 0; at < chunk.size(); at += navpack::kPackSize) {
                const navpack::Pack pack = chunk.subspan(at, navpack::kPackSize);
                if (navpack::IsNavPack(pack)) {
                    onNavPack(first + static_cast<std::int64_t>(at / navpack::kPackSize),
                              navpack::VobId(pack), navpack::CellId(pack));
                }
            }
        });
    // Only an unreadable file leaves opened false. complete is set only when the whole file was
    // read, and sectors is the number of packs read.
    scan.opened = read.end != navpack::PackFileEnd::Unreadable;
    scan.complete = read.end == navpack::PackFileEnd::Read;
    scan.sectors = read.packs;
    return scan;
}

void AddSubpictureCells(std::int16_t titleSetIndex, std::int16_t vobId, std::int16_t cellId) {
    TraceScope scope(Proc{kSubpictureScanModule, "AddSubpictureCells"});
    OnErrorSkip(Proc{kSubpictureScanModule, "AddSubpictureCells"}, [&] {
        VTS_Properties& titleSet = DiscVTS().Item(titleSetIndex);
        Vob_Id& vobs = titleSet.Vob_Id();
        VobId& ifoVobs = titleSet.Video().Item(1).VobId();
        // Missing VOBs are added to both sides together so their indexes stay aligned. Only item
        // vobId is then marked Dummy, not any VOBs added before it to fill a gap, and a VOB that
        // already existed is left as it is.
        if (vobId > vobs.Count()) {
            while (vobs.Count() < vobId) {
                vobs.Add();
                ifoVobs.Add();
            }
            vobs.Item(vobId).Dummy = true;
        }
        CELL_ID& cells = vobs.Item(vobId).CELL_ID();
        CellId& ifoCells = ifoVobs.Item(vobId).CellId();
        // Cells are added up to cellId on both sides; cells that already exist are kept unchanged.
        while (cells.Count() < cellId) {
            cells.Add();
            ifoCells.Add();
        }
    });
}

bool SUBSCAN() {
    return OnErrorEnd(Proc{kSubpictureScanModule, "SUBSCAN"}, [] {
        WLF("subscan");
        LogWindow("Analysing Subtitle VOB", false);
        const std::int16_t index = CurrentTitleSetIndex;
        VTS_Properties& titleSet = CurrentTitleSet();
        std::int16_t previousVob = 0;
        std::int16_t previousCell = 0;
        std::set<std::pair<int, int>> refused;
        const std::string path = workdir::SubpictureVob(TitleFolder);
        // VOB ids run from 1 without gaps and each VOB starts with a navigation pack of its
        // own, so no VOB id of the file exceeds its sector count: a higher one is damage,
        // and taking it would add that many VOB items to the title set.
        const std::int64_t fileSectors =
            navpack::PacksOfLength(static_cast<std::uint64_t>(FileLength(path)));
        // The limit is the larger of the two counts. With 3 VOBs and a 1000-sector file, a pack
        // naming VOB id 5000 is refused.
        const std::int64_t vobLimit = std::max<std::int64_t>(titleSet.Vob_Id().Count(), fileSectors);
        const auto cellOf = [&](std::int16_t vob, std::int16_t cell) -> CELL_ID_Properties& {
            return titleSet.Vob_Id().Item(vob).CELL_ID().Item(cell);
        };
        const NavPackScan scan = ScanNavigationPacks(
            path,
            [&](std::int64_t sector, std::uint16_t vobId, std::uint8_t cellId) {
                // Ids of 0 have no 1-based item, and a VOB id above 32767 does not fit the 16-bit
                // type the model uses.
                const bool noItem = vobId == 0 || cellId == 0 || vobId > 32767;
                if (noItem || vobId > vobLimit) {
                    // Nothing to record into, or damage; said once per pair.
                    if (refused.insert({vobId, cellId}).second) {
                        WLOG("Navigation pack at sector " + std::to_string(sector) + " (byte " +
                             std::to_string(sector * kSector) + ") of " + path +
                             " names VOB id " + std::to_string(vobId) + ", cell id " +
                             std::to_string(cellId) +
                             (noItem ? std::string()
                                     : ", beyond the title set's " +
                                           std::to_string(titleSet.Vob_Id().Count()) +
                                           " VOB ids and what a file of " +
                                           std::to_string(fileSectors) + " sectors holds") +
                             ": passed over");
                    }
                    return;
                }
                const auto vob = static_cast<std::int16_t>(vobId);
                const auto cell = static_cast<std::int16_t>(cellId);
                // Consecutive packs of the same cell are skipped, so only the first pack of each
                // run sets the start. A pair that returns after a different pair moves its start
                // to the later sector.
                if (vob == previousVob && cell == previousCell) {
                    return;
                }
                AddSubpictureCells(index, vob, cell);
                CELL_ID_Properties& met = cellOf(vob, cell);
                met.StartSector = static_cast<std::int32_t>(sector);
                // previousCell starts at 0, so the first cell met closes nothing. Later cells end
                // one sector before the next start: a cell met at sector 40 ends the one before it
                // at 39.
                if (previousCell >= 1) {
                    cellOf(previousVob, previousCell).EndSector =
                        static_cast<std::int32_t>(sector - 1);
                }
                // The IFO side is read only after AddSubpictureCells, which guarantees the item
                // exists.
                const CellID_Properties& ifo =
                    titleSet.Video().Item(1).VobId().Item(vob).CellId().Item(cell);
                met.PlayBackTime = ifo.BCD;
                met.Angle = ifo.Angle;
                previousVob = vob;
                previousCell = cell;
            },
            [] { return LoopAbortFlag; });
        // A stopped scan returns false before the last cell's end is written.
        if (scan.opened && !scan.complete) {
            return false;
        }
        // The last cell ends at the final sector read: 1000 sectors give 999. A scan that never
        // opened the file met no cell and skips this step.
        if (previousCell >= 1) {
            cellOf(previousVob, previousCell).EndSector =
                static_cast<std::int32_t>(scan.sectors - 1);
        }
        WLFC();
        LogWindow("", false);
        return true;
    });
}

}  // namespace velundra
