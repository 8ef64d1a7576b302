/*
 * Checks the VOBU chains of every VOB domain on a disc against the IFO's cell address tables and
 * program chains. VobuChainFaults opens the disc and VIDEO_TS.IFO, then runs one Domain for the
 * manager's menus and, for each title set, one for its menus and one for its titles. Domain::Check
 * scans the whole VOB file into navs_ and walks each address-table entry through Cell, building
 * extents_ as it goes. Only after that does it check the chains through Playback, which needs
 * every extent. Every Domain appends to one shared fault list, with its own cap.
 */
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

// Sectors are read 256 at a time, 512 KiB per call, into one buffer.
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

// What one navigation pack says: the sectors its PCI and DSI name as their own, its VOBU's end
// relative to the pack, its raw next and previous search links, and the VOB and cell it belongs
// to.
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
        // The last batch may be shorter: 600 sectors read as 256, 256 and 88.
        const int count = static_cast<int>(std::min<std::uint32_t>(kSectorsPerRead, sectors - at));
        if (DVDReadBlocks(vobs, static_cast<int>(at), static_cast<std::size_t>(count),
                          blocks.data()) != count) {
            // A short read ends the scan. Packs past it stay unknown, so the later checks report
            // them as missing or misplaced.
            break;
        }
        for (int k = 0; k < count; ++k) {
            unsigned char* block = blocks.data() + static_cast<std::size_t>(k) * kSectorSize;
            if (!testing::IsNavPack(block)) {
                continue;
            }
            pci_t pci{};
            dsi_t dsi{};
            // The PCI and DSI payloads are parsed from their fixed places in the navigation pack.
            navRead_PCI(&pci, block + 0x2D);
            navRead_DSI(&dsi, block + 0x407);
            // Packs are keyed by sector from the start of the domain's VOBs, the same numbering as
            // the cell sectors they are compared with.
            navs[at + static_cast<std::uint32_t>(k)] = {
                pci.pci_gi.nv_pck_lbn,  dsi.dsi_gi.nv_pck_lbn,  dsi.dsi_gi.vobu_ea,
                dsi.vobu_sri.next_vobu, dsi.vobu_sri.prev_vobu, dsi.dsi_gi.vobu_vob_idn,
                dsi.dsi_gi.vobu_c_idn};
        }
    }
    return navs;
}

// A program chain of a domain, named for the faults.
struct Chain {
    // `name` is used only in fault text. `pgc` points into the IFO handle and is valid only while
    // that handle is open.
    std::string name;
    const pgc_t* pgc;
};

// The program chains of a table that play cells.
void AddChains(const pgcit_t* table, const std::string& kind, std::vector<Chain>& chains) {
    // A null table adds nothing. Chains without cells, or without playback or position tables, are
    // left out, so later code can index those tables freely.
    for (int k = 0; table && k < table->nr_of_pgci_srp; ++k) {
        const pgc_t* pgc = table->pgci_srp[k].pgc;
        if (pgc && pgc->nr_of_cells > 0 && pgc->cell_playback && pgc->cell_position) {
            // Chains are numbered from 1 as in the table, so skipped chains leave gaps in the
            // numbering.
            chains.push_back({kind + " program chain " + std::to_string(k + 1), pgc});
        }
    }
}

std::vector<Chain> MenuChains(const pgci_ut_t* units) {
    std::vector<Chain> chains;
    for (int k = 0; units && k < units->nr_of_lus; ++k) {
        AddChains(units->lu[k].pgcit, "language unit " + std::to_string(k + 1) + " menu", chains);
    }
    return chains;
}

std::vector<Chain> TitleChains(const pgcit_t* table) {
    std::vector<Chain> chains;
    AddChains(table, "title", chains);
    return chains;
}

// libdvdread's structs are packed: their fields are copied, never bound.
using CellKey = std::pair<int, int>;  // VOB ID, cell ID
// `c` counts from 0 over the chain's cells.
CellKey PlayedCell(const pgc_t& pgc, int c) {
    return {int{pgc.cell_position[c].vob_id_nr}, int{pgc.cell_position[c].cell_nr}};
}

// The (VOB ID, cell ID) of every cell that a program chain plays from an interleaved block:
// its range holds the other angles' VOBUs too.
std::set<CellKey> InterleavedCells(const std::vector<Chain>& chains) {
    std::set<CellKey> cells;
    for (const Chain& chain : chains) {
        for (int c = 0; c < chain.pgc->nr_of_cells; ++c) {
            if (chain.pgc->cell_playback[c].interleaved) {
                cells.insert(PlayedCell(*chain.pgc, c));
            }
        }
    }
    return cells;
}

// Prints a link's offset without its high bits, or "none" when every offset bit is set.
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

    // `optional`: the VOBs may be absent altogether. `pointer`: the sector at which the IFO
    // says the cell address table lies, 0 for none.
    void Check(dvd_reader_t* dvd, int titleSet, dvd_read_domain_t kind, std::uint32_t pointer,
               const c_adt_t* table, const std::vector<Chain>& chains, bool optional) {
        // With no table, a fault is reported only if the IFO points to one or a chain plays cells;
        // otherwise the domain has nothing to check.
        if (!table) {
            if (pointer != 0) {
                Fault("", "the IFO points to a cell address table at its sector " +
                              std::to_string(pointer) + ", which libdvdread cannot read");
            } else if (!chains.empty()) {
                Fault("", "the " + chains.front().name + " plays cells, and the IFO has no "
                              "cell address table");
            }
            return;
        }
        File vobs(DVDOpenFile(dvd, titleSet, kind));
        if (!vobs) {
            if (!optional) {
                Fault("", "the file cannot be opened, though its IFO has cells");
            }
            return;
        }
        // A negative size becomes 0 sectors: nothing is read, and every cell then fails the range
        // check.
        const ssize_t size = DVDFileSize(vobs.get());
        const auto sectors = static_cast<std::uint32_t>(std::max<ssize_t>(size, 0));
        navs_ = NavPacks(vobs.get(), sectors);
        // libdvdread sizes the entry list from the table's end address.
        const std::size_t count = table->last_byte + 1 < C_ADT_SIZE
                                      ? 0
                                      : (table->last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t);
        // A last_byte below the header size gives 0 entries instead of an unsigned wrap. The
        // entries are copied out of the packed table.
        const std::vector<cell_adr_t> cells(table->cell_adr_table, table->cell_adr_table + count);
        const std::set<CellKey> interleaved = InterleavedCells(chains);
        for (const cell_adr_t& cell : cells) {
            const CellKey key{int{cell.vob_id}, int{cell.cell_id}};
            const std::uint32_t start = cell.start_sector;
            const std::uint32_t last = cell.last_sector;
            // Each address-table entry is checked on its own, so an interleaved cell's pieces are
            // checked one by one against the same packs.
            Cell(cell, sectors, interleaved.count(key) > 0);
            // An interleaved cell's pieces, one entry each, make one range.
            const auto [at, added] = extents_.try_emplace(key, start, last);
            if (!added) {
                // Merges the pieces: pieces at 100–199 and 300–399 make the range 100–399.
                at->second.first = std::min(at->second.first, start);
                at->second.second = std::max(at->second.second, last);
            }
        }
        // Playback runs only after all entries are in extents_, since a chain may play any cell of
        // the table.
        for (const Chain& chain : chains) {
            Playback(chain);
        }
        // One summary line counts the faults beyond the cap.
        if (skipped_ > 0) {
            faults_.push_back(name_ + ": " + std::to_string(skipped_) + " more faults");
        }
    }

private:
    // The first kFaultsPerFile faults are written and later ones are only counted, per Domain.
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
        // A cell that ends before it starts, or past the file, is checked no further.
        if (cell.last_sector < cell.start_sector || cell.last_sector >= sectors) {
            Fault(where,
                  "the cell does not lie in the file's " + std::to_string(sectors) + " sectors");
            return;
        }
        auto own = [&](const Nav& nav) {
            return nav.vobId == cell.vob_id && nav.cellId == cell.cell_id;
        };
        // Spans every pack from the first to the last sector of the cell.
        const auto first = navs_.lower_bound(cell.start_sector);
        const auto end = navs_.upper_bound(cell.last_sector);
        // The cell's first sector must hold a pack of this very cell.
        if (first == end || first->first != cell.start_sector || !own(first->second)) {
            Fault(where, "no navigation pack of the cell at its first sector");
            return;
        }
        std::optional<std::uint32_t> previous;
        for (auto at = first; at != end; ++at) {
            const std::uint32_t sector = at->first;
            const Nav& nav = at->second;
            if (!own(nav)) {
                // In an interleaved cell, other angles' packs are expected and skipped without a
                // fault.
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
            // Both PCI and DSI must name the sector the pack actually sits at.
            if (nav.pciLbn != sector || nav.dsiLbn != sector) {
                Fault(pack, "names sector " + std::to_string(nav.pciLbn) + " (PCI) and " +
                                std::to_string(nav.dsiLbn) + " (DSI)");
            }
            const auto following = std::next(at);
            // A VOBU ends just before the next pack of any cell in range, or at the cell's end.
            // For a pack at 100 and the next at 140, the end is 139, so endAddress must be 39.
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
            // The previous link is measured back to the last own pack; the first pack of the cell
            // must say none.
            const std::optional<std::uint32_t> previousOffset =
                previous ? std::optional<std::uint32_t>(sector - *previous) : std::nullopt;
            if ((nav.previous & kLinkOffset) != (previousOffset ? *previousOffset : kLinkOffset)) {
                Fault(pack, "its previous VOBU is " + LinkText(nav.previous) + ", the packs say " +
                                Expected(previousOffset));
            }
            previous = sector;
        }
    }

    // What a player reads of each cell the chain plays: from the first sector, through the
    // VOBU that starts at the last VOBU start, to the last sector. Each must be the cell's as
    // the address table and the navigation packs place it.
    void Playback(const Chain& chain) {
        for (int c = 0; c < chain.pgc->nr_of_cells; ++c) {
            const cell_playback_t& entry = chain.pgc->cell_playback[c];
            const std::uint32_t first = entry.first_sector;
            const std::uint32_t lastVobu = entry.last_vobu_start_sector;
            const std::uint32_t last = entry.last_sector;
            const CellKey key = PlayedCell(*chain.pgc, c);
            const std::string where = chain.name + ", its cell " + std::to_string(c + 1) +
                                      " (VOB ID " + std::to_string(key.first) + " cell " +
                                      std::to_string(key.second) + ")";
            const auto extent = extents_.find(key);
            if (extent == extents_.end()) {
                Fault(where, "the cell address table has no such cell");
                continue;
            }
            const auto [start, end] = extent->second;
            if (first != start) {
                Fault(where, "it is played from sector " + std::to_string(first) +
                                 ", the cell starts at " + std::to_string(start));
            }
            if (last != end) {
                Fault(where, "it is played to sector " + std::to_string(last) +
                                 ", the cell ends at " + std::to_string(end));
            }
            // The cell's last VOBU starts at the last of its own packs within it.
            std::optional<std::uint32_t> lastPack;
            // Walks back from the last pack at or before the cell's end, and stops once it falls
            // below the cell's start.
            for (auto at = navs_.upper_bound(end); at != navs_.begin();) {
                --at;
                if (at->first < start) {
                    break;
                }
                if (CellKey{at->second.vobId, at->second.cellId} == key) {
                    lastPack = at->first;
                    break;
                }
            }
            // A missing pack leaves lastPack empty, which never equals a sector, so it is always
            // reported.
            if (lastVobu != lastPack) {
                Fault(where, "its last VOBU is played from sector " + std::to_string(lastVobu) +
                                 ", the cell's last navigation pack is " +
                                 (lastPack ? "at sector " + std::to_string(*lastPack) : "missing"));
            }
        }
    }

    std::string name_;
    std::vector<std::string>& faults_;
    // Filled once per Check from the whole VOB file and shared by Cell and Playback.
    std::map<std::uint32_t, Nav> navs_;
    // Each cell's first and last sector, as the address table gives them.
    std::map<CellKey, std::pair<std::uint32_t, std::uint32_t>> extents_;
    // Count per Domain, so each file gets its own cap of written faults.
    std::size_t written_{0};
    std::size_t skipped_{0};
};

// For example, n = 3 with "0.VOB" gives "VTS_03_0.VOB".
std::string TitleSetName(int n, const char* kind) {
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d_%s", n, kind);
    return name;
}

}  // namespace

std::vector<std::string> VobuChainFaults(const std::filesystem::path& disc_folder) {
    // Static, so the logger that the reader points to outlives every reader opened here.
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
    // Menu VOBs are required, so a table with cells and no file to open is reported. Title VOBs
    // below pass `optional` as true.
    Domain("VIDEO_TS.VOB", faults)
        .Check(dvd.get(), 0, DVD_READ_MENU_VOBS, vmg->vmgi_mat->vmgm_c_adt, vmg->menu_c_adt,
               MenuChains(vmg->pgci_ut), false);
    for (int n = 1; n <= vmg->vmgi_mat->vmg_nr_of_title_sets; ++n) {
        const Ifo vts(ifoOpen(dvd.get(), n));
        if (!vts || !vts->vtsi_mat) {
            faults.push_back("libdvdread cannot read " + TitleSetName(n, "0.IFO"));
            continue;
        }
        Domain(TitleSetName(n, "0.VOB"), faults)
            .Check(dvd.get(), n, DVD_READ_MENU_VOBS, vts->vtsi_mat->vtsm_c_adt, vts->menu_c_adt,
                   MenuChains(vts->pgci_ut), false);
        // A folder of rebuilt menus whose titles another program brings has no title VOBs.
        Domain("the title VOBs of " + TitleSetName(n, "0.IFO"), faults)
            .Check(dvd.get(), n, DVD_READ_TITLE_VOBS, vts->vtsi_mat->vts_c_adt, vts->vts_c_adt,
                   TitleChains(vts->vts_pgcit), true);
    }
    return faults;
}

}  // namespace velundra::oracle
