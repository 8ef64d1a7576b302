#include "vobu_chains.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "support/dvdread_handles.h"
#include "support/nav_pack_test.h"

namespace velundra::oracle {
namespace {

constexpr int kSectorSize = 2048;
constexpr int kSectorsPerRead = 256;
// The offset bits of a VOBU search link; the bits above them say what the VOBU it leads to
// holds, and all offset bits set say there is none in the cell.
constexpr std::uint32_t kLinkOffset = 0x3FFFFFFF;
// A cell whose every VOBU is broken would bury the rest: a file names this many at most.
constexpr std::size_t kFaultsPerFile = 8;

using Reader = std::unique_ptr<dvd_reader_t, testing::DvdClose>;
using Ifo = std::unique_ptr<ifo_handle_t, testing::IfoClose>;
using File = std::unique_ptr<dvd_file_t, testing::FileClose>;

struct Nav {
    std::uint32_t pciLbn{0};
    std::uint32_t dsiLbn{0};
    std::uint32_t endAddress{0};
    std::uint32_t next{0};
    std::uint32_t previous{0};
    int vobId{0};
    int cellId{0};
};

// Every navigation pack of a domain's VOBs, by its sector in them.
std::map<std::uint32_t, Nav> NavPacks(dvd_file_t* vobs, std::uint32_t sectors) {
    std::map<std::uint32_t, Nav> navs;
    std::vector<unsigned char> blocks(static_cast<std::size_t>(kSectorSize) * kSectorsPerRead);
    for (std::uint32_t at = 0; at < sectors; at += kSectorsPerRead) {
        const int count = static_cast<int>(std::min<std::uint32_t>(kSectorsPerRead, sectors - at));
        if (DVDReadBlocks(vobs, static_cast<int>(at), static_cast<std::size_t>(count),
                          blocks.data()) != count) {
            break;
        }
        for (int k = 0; k < count; ++k) {
            unsigned char* block = blocks.data() + static_cast<std::size_t>(k) * kSectorSize;
            if (!testing::IsNavPack(block)) {
                continue;
            }
            pci_t pci{};
            dsi_t dsi{};
            navRead_PCI(&pci, block + 0x2D);
            navRead_DSI(&dsi, block + 0x407);
            navs[at + static_cast<std::uint32_t>(k)] = {
                pci.pci_gi.nv_pck_lbn,  dsi.dsi_gi.nv_pck_lbn,  dsi.dsi_gi.vobu_ea,
                dsi.vobu_sri.next_vobu, dsi.vobu_sri.prev_vobu, dsi.dsi_gi.vobu_vob_idn,
                dsi.dsi_gi.vobu_c_idn};
        }
    }
    return navs;
}

// The (VOB ID, cell ID) of every cell that a program chain of the table plays from an
// interleaved block: its range holds the other angles' VOBUs too.
using CellKey = std::pair<int, int>;
void AddInterleaved(const pgcit_t* table, std::set<CellKey>& cells) {
    if (!table) {
        return;
    }
    for (int k = 0; k < table->nr_of_pgci_srp; ++k) {
        const pgc_t* pgc = table->pgci_srp[k].pgc;
        if (!pgc || !pgc->cell_playback || !pgc->cell_position) {
            continue;
        }
        for (int c = 0; c < pgc->nr_of_cells; ++c) {
            if (pgc->cell_playback[c].interleaved) {
                // libdvdread's structs are packed: their fields are copied, never bound.
                cells.insert({int{pgc->cell_position[c].vob_id_nr},
                              int{pgc->cell_position[c].cell_nr}});
            }
        }
    }
}

std::set<CellKey> InterleavedMenuCells(const pgci_ut_t* units) {
    std::set<CellKey> cells;
    for (int k = 0; units && k < units->nr_of_lus; ++k) {
        AddInterleaved(units->lu[k].pgcit, cells);
    }
    return cells;
}

std::set<CellKey> InterleavedTitleCells(const pgcit_t* table) {
    std::set<CellKey> cells;
    AddInterleaved(table, cells);
    return cells;
}

std::string LinkText(std::uint32_t link) {
    return (link & kLinkOffset) == kLinkOffset ? "none" : "+" + std::to_string(link & kLinkOffset);
}

std::string Expected(std::optional<std::uint32_t> offset) {
    return offset ? "+" + std::to_string(*offset) : "none (the cell ends)";
}

class Domain {
public:
    Domain(std::string name, std::vector<std::string>& faults)
        : name_(std::move(name)), faults_(faults) {}

    // `optional`: the VOBs may be absent altogether.
    void Check(dvd_reader_t* dvd, int titleSet, dvd_read_domain_t kind, const c_adt_t* table,
               const std::set<CellKey>& interleaved, bool optional) {
        if (!table) {
            return;
        }
        File vobs(DVDOpenFile(dvd, titleSet, kind));
        if (!vobs) {
            if (!optional) {
                Fault("", "the file cannot be opened, though its IFO has cells");
            }
            return;
        }
        const ssize_t size = DVDFileSize(vobs.get());
        const auto sectors = static_cast<std::uint32_t>(std::max<ssize_t>(size, 0));
        navs_ = NavPacks(vobs.get(), sectors);
        // libdvdread sizes the entry list from the table's end address.
        const std::size_t count = table->last_byte + 1 < C_ADT_SIZE
                                      ? 0
                                      : (table->last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t);
        const std::vector<cell_adr_t> cells(table->cell_adr_table, table->cell_adr_table + count);
        for (const cell_adr_t& cell : cells) {
            Cell(cell, sectors, interleaved.count({cell.vob_id, cell.cell_id}) > 0);
        }
        if (skipped_ > 0) {
            faults_.push_back(name_ + ": " + std::to_string(skipped_) + " more faults");
        }
    }

private:
    void Fault(const std::string& where, const std::string& what) {
        if (written_ == kFaultsPerFile) {
            ++skipped_;
            return;
        }
        ++written_;
        faults_.push_back(name_ + (where.empty() ? "" : ", " + where) + ": " + what);
    }

    // One cell's VOBUs in order (an interleaved cell's, its angle's), each against the packs
    // that follow it.
    void Cell(const cell_adr_t& cell, std::uint32_t sectors, bool interleaved) {
        const std::string where = "VOB ID " + std::to_string(cell.vob_id) + " cell " +
                                  std::to_string(cell.cell_id) + " (sectors " +
                                  std::to_string(cell.start_sector) + " to " +
                                  std::to_string(cell.last_sector) + ")";
        if (cell.last_sector < cell.start_sector || cell.last_sector >= sectors) {
            Fault(where,
                  "the cell does not lie in the file's " + std::to_string(sectors) + " sectors");
            return;
        }
        auto own = [&](const Nav& nav) {
            return nav.vobId == cell.vob_id && nav.cellId == cell.cell_id;
        };
        const auto first = navs_.lower_bound(cell.start_sector);
        const auto end = navs_.upper_bound(cell.last_sector);
        if (first == end || first->first != cell.start_sector || !own(first->second)) {
            Fault(where, "no navigation pack of the cell at its first sector");
            return;
        }
        std::optional<std::uint32_t> previous;
        for (auto at = first; at != end; ++at) {
            const std::uint32_t sector = at->first;
            const Nav& nav = at->second;
            if (!own(nav)) {
                if (!interleaved) {
                    Fault(where, "sector " + std::to_string(sector) +
                                     " holds the navigation pack "
                                     "of VOB ID " +
                                     std::to_string(nav.vobId) + " cell " +
                                     std::to_string(nav.cellId));
                }
                continue;
            }
            const std::string pack =
                where + ", navigation pack at sector " + std::to_string(sector);
            if (nav.pciLbn != sector || nav.dsiLbn != sector) {
                Fault(pack, "names sector " + std::to_string(nav.pciLbn) + " (PCI) and " +
                                std::to_string(nav.dsiLbn) + " (DSI)");
            }
            const auto following = std::next(at);
            const std::uint32_t last = following != end ? following->first - 1 : cell.last_sector;
            if (sector + nav.endAddress != last) {
                Fault(pack, "its VOBU ends at sector " + std::to_string(sector + nav.endAddress) +
                                ", the packs at " + std::to_string(last));
            }
            const auto next =
                std::find_if(following, end, [&](const auto& n) { return own(n.second); });
            const std::optional<std::uint32_t> nextOffset =
                next != end ? std::optional<std::uint32_t>(next->first - sector) : std::nullopt;
            if ((nav.next & kLinkOffset) != (nextOffset ? *nextOffset : kLinkOffset)) {
                Fault(pack, "its next VOBU is " + LinkText(nav.next) + ", the packs say " +
                                Expected(nextOffset));
            }
            const std::optional<std::uint32_t> previousOffset =
                previous ? std::optional<std::uint32_t>(sector - *previous) : std::nullopt;
            if ((nav.previous & kLinkOffset) != (previousOffset ? *previousOffset : kLinkOffset)) {
                Fault(pack, "its previous VOBU is " + LinkText(nav.previous) + ", the packs say " +
                                Expected(previousOffset));
            }
            previous = sector;
        }
    }

    std::string name_;
    std::vector<std::string>& faults_;
    std::map<std::uint32_t, Nav> navs_;
    std::size_t written_{0};
    std::size_t skipped_{0};
};

std::string TitleSetName(int n, const char* kind) {
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d_%s", n, kind);
    return name;
}

}  // namespace

std::vector<std::string> VobuChainFaults(const std::filesystem::path& disc_folder) {
    static const dvd_logger_cb logger{testing::QuietDvdLog};
    std::vector<std::string> faults;
    const Reader dvd(DVDOpen2(nullptr, &logger, disc_folder.c_str()));
    if (!dvd) {
        return {"libdvdread cannot open " + disc_folder.string()};
    }
    const Ifo vmg(ifoOpen(dvd.get(), 0));
    if (!vmg || !vmg->vmgi_mat) {
        return {"libdvdread cannot read VIDEO_TS.IFO of " + disc_folder.string()};
    }
    Domain("VIDEO_TS.VOB", faults)
        .Check(dvd.get(), 0, DVD_READ_MENU_VOBS, vmg->menu_c_adt,
               InterleavedMenuCells(vmg->pgci_ut), false);
    for (int n = 1; n <= vmg->vmgi_mat->vmg_nr_of_title_sets; ++n) {
        const Ifo vts(ifoOpen(dvd.get(), n));
        if (!vts || !vts->vtsi_mat) {
            faults.push_back("libdvdread cannot read " + TitleSetName(n, "0.IFO"));
            continue;
        }
        Domain(TitleSetName(n, "0.VOB"), faults)
            .Check(dvd.get(), n, DVD_READ_MENU_VOBS, vts->menu_c_adt,
                   InterleavedMenuCells(vts->pgci_ut), false);
        // A folder of rebuilt menus whose titles another program brings has no title VOBs.
        Domain("the title VOBs of " + TitleSetName(n, "0.IFO"), faults)
            .Check(dvd.get(), n, DVD_READ_TITLE_VOBS, vts->vts_c_adt,
                   InterleavedTitleCells(vts->vts_pgcit), true);
    }
    return faults;
}

}  // namespace velundra::oracle
