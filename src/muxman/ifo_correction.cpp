/*
 * Rewrites the IFO of a title set (or, for item 1, the video manager) to match a menu VOB that the
 * splice rebuilt. Correct reads the source IFO whole and keeps three byte regions: the header
 * before the menu program-chain table, the tables between that table and the menu cell address
 * table, and, for a title set, the title tables up to the end of the file. Between them it places
 * a new menu table, a new cell address table and a new VOBU address map, each padded to whole
 * sectors. It then moves the header pointers and writes the file and its .BUP copy. BuildMenuTable
 * must run before PatchChains, because it records where each chain lies in both the source and the
 * copy. CorrectMuxmanIfo turns any failure except ProgramEnded into a log line and false.
 */
#include "muxman/ifo_correction.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "formats/disc_file_names.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra::muxman {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
// Header pointers count 2048-byte sectors: each one is multiplied by this to get a byte offset,
// and every rebuilt table is padded to a multiple of it.
constexpr std::int64_t kSector = 2048;

// Its own type, but CorrectMuxmanIfo catches it as std::exception alongside every other failure.
struct CorrectionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

Bytes ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw CorrectionFailure("cannot read the source IFO " + path);
    }
    // An empty or truncated file is not refused here; the first Region or read beyond its end
    // fails instead.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes [from, to) of the source, refused when they do not lie inside it.
Bytes Region(const Bytes& s, std::int64_t from, std::int64_t to, const std::string& what) {
    // An empty range (from == to) is allowed. For example, from 2048 to 6144 in a 4096-byte source
    // throws.
    if (from < 0 || to < from || to > static_cast<std::int64_t>(s.size())) {
        throw CorrectionFailure(what + " runs from byte " + std::to_string(from) + " to " +
                                std::to_string(to) + ", outside the " +
                                std::to_string(s.size()) + " bytes of the source IFO");
    }
    return Bytes(s.begin() + from, s.begin() + to);
}

// Rounds the size up to whole sectors with zero bytes: 2100 bytes become (2100 + 2047) / 2048 *
// 2048 = 4096. An empty table stays empty.
void PadToSectors(Bytes& table) {
    table.resize(static_cast<std::size_t>((static_cast<std::int64_t>(table.size()) + kSector - 1) /
                                          kSector * kSector),
                 0);
}
// Exact only after PadToSectors; an unpadded size would be rounded down.
std::int32_t Sectors(const Bytes& padded) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(padded.size()) / kSector);
}

// Stores the low 16 bits of v big-endian, so 0x1234 becomes 0x12, 0x34.
void Put16(Bytes& b, std::int64_t at, std::uint32_t v) {
    CheckRange(b, at, 2);
    b[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v >> 8);
    b[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>(v);
}

// Columns 3, 4 and 5 of the last row of the cell; none when the splice met no such cell.
std::optional<NavRow> CellRow(const NavArray& cells, std::int16_t vts, std::int64_t vob,
                              std::int64_t cell) {
    std::optional<NavRow> found;
    // The loop does not stop at a match, so when a cell has several rows the last one wins.
    for (const NavRow& row : cells) {
        if (row[kNavVts] == vts && row[kNavVob] == vob && row[kNavCell] == cell) {
            found = row;
        }
    }
    return found;
}
NavRow RequiredRow(const NavArray& cells, std::int16_t vts, std::int64_t vob, std::int64_t cell) {
    const std::optional<NavRow> row = CellRow(cells, vts, vob, cell);
    if (!row) {
        throw CorrectionFailure("the rebuilt menu VOB holds no cell " + std::to_string(cell) +
                                " of VOB ID " + std::to_string(vob));
    }
    return *row;
}

// The menu program-chain table to write: its bytes and, per program chain to patch, where it
// lies in the source and in the new table.
struct MenuTable {
    // The menu table to be written: either a verbatim copy of the source table or a table rebuilt
    // from the kept units.
    Bytes bytes;
    struct Chain {
        // Byte offset of the program chain in the source IFO, from which its cell counts and table
        // offsets are read.
        std::int64_t source;
        // Byte offset of the same program chain inside bytes, where its cell entries and playback
        // time are written.
        std::int64_t copy;
    };
    std::vector<Chain> chains;
    // True when every source language unit is kept and bytes is a verbatim copy; the copy offsets
    // and the dummy-cell byte depend on it.
    bool allUnits{true};
};

MenuTable BuildMenuTable(const Bytes& s, std::int64_t p, VTS_Properties& item) {
    // A language counts as kept when the model gives it at least one program chain.
    std::vector<std::string> kept;
    for (Language_Properties& language : item.Language()) {
        if (language.PGC_Quantity > 0) {
            kept.push_back(language.Language_Folder);
        }
    }
    const int units = ReadU16BE(s, p);
    MenuTable table;
    // The units to keep, each with its source start and its extent (its end address + 1).
    struct Unit {
        std::int64_t pointer;
        std::int64_t start;
        std::int64_t length;
    };
    std::vector<Unit> keep;
    for (int u = 1; u <= units; ++u) {
        // Language-unit search pointers follow the 8-byte table header, 8 bytes each: a
        // two-character language code, then at +4 the unit's offset from the table start.
        const std::int64_t pointer = p + 8 + 8 * (u - 1);
        const std::string code{static_cast<char>(ReadU8(s, pointer)),
                               static_cast<char>(ReadU8(s, pointer + 1))};
        const std::int64_t start = p + ReadU32BE(s, pointer + 4);
        // The unit's end address sits at +4 inside the unit; adding 1 turns it into a length.
        const std::int64_t length = static_cast<std::int64_t>(ReadU32BE(s, start + 4)) + 1;
        // When the number of kept languages equals the number of units, every unit is kept without
        // comparing codes.
        if (static_cast<int>(kept.size()) == units ||
            std::find(kept.begin(), kept.end(), code) != kept.end()) {
            keep.push_back({pointer, start, length});
        }
    }
    table.allUnits = static_cast<int>(kept.size()) == units;
    if (table.allUnits) {
        // The verbatim copy ends at the table's own end address (at p + 4) plus one.
        table.bytes = Region(s, p, p + static_cast<std::int64_t>(ReadU32BE(s, p + 4)) + 1,
                             "the menu program-chain table");
    } else {
        if (keep.empty()) {
            throw CorrectionFailure("no menu language unit of the source matches a kept language");
        }
        // The kept units follow their search pointers, each at its new offset.
        const auto count = static_cast<std::int64_t>(keep.size());
        // A header of 8 bytes plus 8 per search pointer, with the unit count at byte 0.
        table.bytes.assign(static_cast<std::size_t>(8 + 8 * count), 0);
        Put16(table.bytes, 0, static_cast<std::uint32_t>(count));
        for (std::int64_t k = 0; k < count; ++k) {
            const Unit& unit = keep[static_cast<std::size_t>(k)];
            const std::int64_t offset = static_cast<std::int64_t>(table.bytes.size());
            // Only the first four bytes of each pointer are copied; the offset at +4 is replaced
            // by the table's current size. Each body is appended right after, so that size is
            // where the body will start. With two units the first starts at 24 and the second at
            // 24 plus the first unit's length.
            const Bytes pointer = Region(s, unit.pointer, unit.pointer + 4, "a language unit's search pointer");
            std::copy(pointer.begin(), pointer.end(), table.bytes.begin() + 8 + 8 * k);
            WRITEDATA(table.bytes, static_cast<std::int32_t>(offset), 8 + 8 * k + 4);
            const Bytes body = Region(s, unit.start, unit.start + unit.length, "a language unit");
            table.bytes.insert(table.bytes.end(), body.begin(), body.end());
        }
        // The new end address is the last byte, before padding.
        WRITEDATA(table.bytes, static_cast<std::int32_t>(table.bytes.size() - 1), 4);
    }
    // Where the next kept unit starts in the new table, advanced in the same order the bodies were
    // appended.
    std::int64_t copyStart = table.allUnits ? 0 : 8 + 8 * static_cast<std::int64_t>(keep.size());
    for (const Unit& unit : keep) {
        const int chains = ReadU16BE(s, unit.start);
        for (int c = 1; c <= chains; ++c) {
            // Program-chain search pointers inside a unit are 8 bytes each, with the chain's
            // offset from the unit start at +4.
            const std::int64_t offset = ReadU32BE(s, unit.start + 8 + 8 * (c - 1) + 4);
            const std::int64_t copy = table.allUnits ? unit.start - p + offset : copyStart + offset;
            table.chains.push_back({unit.start + offset, copy});
        }
        copyStart += unit.length;
    }
    return table;
}

void PatchChains(const Bytes& s, MenuTable& table, VTS_Properties& item, std::int16_t vts,
                 const NavArray& cells) {
    // Chooses the frame count given to a one-frame still and to a dummy cell.
    const bool pal = TargetIsPal();
    // Passed as a flag to Frames_To_DVD_TimeCode for every time written below.
    const std::int16_t swap = ConvertsStandard() ? 1 : 0;
    for (const MenuTable::Chain& chain : table.chains) {
        const std::int64_t g = chain.source;
        // The cell count of the chain; a chain with no cells keeps its source bytes unchanged.
        const int n = ReadU8(s, g + 3);
        if (n == 0) {
            continue;
        }
        // Offsets, from the chain start, of the cell playback table (24 bytes per cell) and the
        // cell position table (4 bytes per cell).
        const std::int64_t playback = ReadU16BE(s, g + 0xE8);
        const std::int64_t position = ReadU16BE(s, g + 0xEA);
        std::int32_t total = 0;
        for (int c = 1; c <= n; ++c) {
            // A position entry holds the VOB ID in its first two bytes and the cell ID in its
            // fourth.
            const int vobId = ReadU16BE(s, g + position + 4 * (c - 1));
            const int cellId = ReadU8(s, g + position + 4 * (c - 1) + 3);
            const NavRow row = RequiredRow(cells, vts, vobId, cellId);
            VOB_ID_Properties* vob = item.Vob_Id().Find(vobId).get();
            CELL_ID_Properties* cell = vob == nullptr ? nullptr : vob->CELL_ID().Find(cellId).get();
            if (cell == nullptr) {
                throw CorrectionFailure("the model holds no cell " + std::to_string(cellId) +
                                        " of VOB ID " + std::to_string(vobId));
            }
            // Entries are found in the copy at the same relative offsets as in the source, so the
            // chain's layout is unchanged.
            const std::int64_t entry = chain.copy + playback + 24 * (c - 1);
            CheckRange(table.bytes, entry, 24);
            if (vob->Dummy) {
                // A dummy cell adds 12 (PAL) or 15 (NTSC) frames to the chain total, and a fixed
                // value is written in place of its playback time.
                table.bytes[static_cast<std::size_t>(entry + (table.allUnits ? 3 : 2))] = 0;
                WRITEDATA(table.bytes, pal ? 0x60 : 0xE5, entry + 4);
                total += pal ? 12 : 15;
            } else {
                // A still of one frame plays as 12 (PAL) or 15 (NTSC) frames.
                const std::int32_t frames = cell->Frames == 1 ? (pal ? 12 : 15) : cell->Frames;
                WRITEDATA(table.bytes, Frames_To_DVD_TimeCode(frames, swap), entry + 4);
                total += frames;
            }
            // The cell's sector addresses are taken from its navigation row: first sector, last
            // VOBU start and last sector.
            WRITEDATA(table.bytes, row[kNavFirst], entry + 0x08);
            WRITEDATA(table.bytes, row[kNavLastVobu], entry + 0x10);
            WRITEDATA(table.bytes, row[kNavLast], entry + 0x14);
        }
        CheckRange(table.bytes, chain.copy + 4, 4);
        // The chain's playback time is the sum of its cells. In PAL, a one-frame still plus a
        // 100-frame cell gives 12 + 100 = 112 frames.
        WRITEDATA(table.bytes, Frames_To_DVD_TimeCode(total, swap), chain.copy + 4);
    }
}

// VOB IDs and cell IDs are taken as the 1-based positions in the model's collections, and each
// pair must have a navigation row.
Bytes CellAddressTable(VTS_Properties& item, std::int16_t vts, const NavArray& cells) {
    Bytes table(8, 0);
    // The header holds the number of VOB IDs at byte 0 and the end address at byte 4. Each cell
    // then gets 12 bytes: VOB ID, cell ID, first sector and last sector. Two VOBs with 3 and 1
    // cells give 8 + 4 * 12 = 56 bytes, with end address 55.
    Put16(table, 0, static_cast<std::uint32_t>(item.Vob_Id().Count()));
    for (std::int64_t v = 1; v <= item.Vob_Id().Count(); ++v) {
        for (std::int64_t c = 1; c <= item.Vob_Id().Item(v).CELL_ID().Count(); ++c) {
            const NavRow row = RequiredRow(cells, vts, v, c);
            const std::int64_t at = static_cast<std::int64_t>(table.size());
            table.resize(table.size() + 12, 0);
            Put16(table, at, static_cast<std::uint32_t>(v));
            table[static_cast<std::size_t>(at + 2)] = static_cast<std::uint8_t>(c);
            WRITEDATA(table, row[kNavFirst], at + 4);
            WRITEDATA(table, row[kNavLast], at + 8);
        }
    }
    WRITEDATA(table, static_cast<std::int32_t>(table.size() - 1), 4);
    return table;
}

Bytes VobuAddressMap(const FinishedNavs& navs) {
    // One entry fewer than navs holds, so the last one is not written. Five navs give 4 entries,
    // 20 bytes and end address 19; empty navs give 4 bytes and end address 3.
    const std::int64_t n = navs.empty() ? 0 : static_cast<std::int64_t>(navs.size()) - 1;
    WLOG("Creating VTSM table of size:" + std::to_string(n));
    Bytes table(static_cast<std::size_t>(4 + 4 * n), 0);
    WRITEDATA(table, static_cast<std::int32_t>(4 + 4 * n - 1), 0);
    for (std::int64_t i = 0; i < n; ++i) {
        WRITEDATA(table, navs[static_cast<std::size_t>(i)], 4 + 4 * i);
    }
    return table;
}

void Correct(std::int16_t vts, const FinishedNavs& navs, const NavArray& cells) {
    VTS_Properties& item = DiscVTS().Item(vts);
    // Item 1 is the video manager, whose header keeps its tables at different pointer fields.
    const bool vmg = vts == 1;
    const Bytes s = ReadWhole(item.OriginalIfo);
    const std::string name = RebuiltIfoName(item.OriginalIfo);
    const auto pointer = [&](std::int64_t at) -> std::int64_t { return ReadU32BE(s, at); };

    // Sector pointer of the menu program-chain table; everything before it is copied as the header
    // region a.
    const std::int64_t pgciUt = pointer(vmg ? 0xC8 : 0xD0);
    const std::int64_t p = pgciUt * kSector;
    Bytes a = Region(s, 0, p, "the header region");
    Bytes b;
    Bytes c;
    // In both layouts the menu cell address table's pointer is at 0xD8, and b ends where that
    // table began.
    const std::int64_t cAdt = pointer(0xD8);
    if (vmg) {
        const std::int64_t from = pointer(0xCC) != 0 ? pointer(0xCC) : pointer(0xD0);
        b = Region(s, from * kSector, cAdt * kSector, "the tables after the menu table");
    } else {
        // A title set's time map is carried over only when it exists; c runs from the title cell
        // address table to the end of the file.
        if (pointer(0xD4) != 0) {
            b = Region(s, pointer(0xD4) * kSector, cAdt * kSector, "the time map");
        }
        c = Region(s, pointer(0xE0) * kSector, static_cast<std::int64_t>(s.size()),
                   "the title tables");
    }

    MenuTable menu = BuildMenuTable(s, p, item);
    PatchChains(s, menu, item, vts, cells);
    Bytes cellTable = CellAddressTable(item, vts, cells);
    Bytes vobuMap = VobuAddressMap(navs);
    // Padding comes after the patches and before the Sectors calls that lay out the new header
    // pointers.
    PadToSectors(menu.bytes);
    PadToSectors(cellTable);
    PadToSectors(vobuMap);

    // The new tables follow the menu table, which may now be shorter or longer than the source
    // one.
    std::int64_t position = pgciUt + Sectors(menu.bytes);
    if (vmg) {
        const std::int64_t ptl = pointer(0xCC), atrt = pointer(0xD0), txt = pointer(0xD4),
                           admap = pointer(0xDC);
        // Each video-manager table's size is the distance to the next table that exists. With ptl
        // 10, atrt 0, txt 14 and cAdt 20, ptl keeps 4 sectors and txt keeps 6. Together these
        // sizes equal the length of b, which is copied unchanged.
        const std::int64_t afterTxt = cAdt != 0 ? cAdt : admap;
        const std::int64_t afterAtrt = txt != 0 ? txt : afterTxt;
        const std::int64_t afterPtl = atrt != 0 ? atrt : afterAtrt;
        const std::int64_t sizes[] = {ptl != 0 ? afterPtl - ptl : 0, atrt != 0 ? afterAtrt - atrt : 0,
                                      txt != 0 ? afterTxt - txt : 0};
        const std::int64_t fields[] = {0xCC, 0xD0, 0xD4};
        // Only pointers that were set are rewritten, in the order their tables appear in b.
        for (int t = 0; t < 3; ++t) {
            if (pointer(fields[t]) != 0) {
                WRITEDATA(a, static_cast<std::int32_t>(position), fields[t]);
                position += sizes[t];
            }
        }
        WRITEDATA(a, static_cast<std::int32_t>(position), 0xD8);
        WRITEDATA(a, static_cast<std::int32_t>(position + Sectors(cellTable)), 0xDC);
    } else {
        const std::int64_t tmap = pointer(0xD4);
        std::int64_t menuCadt = position;
        if (tmap != 0) {
            WRITEDATA(a, static_cast<std::int32_t>(position), 0xD4);
            // The time map keeps its source length, so the menu cell address table follows it
            // after cAdt - tmap sectors.
            menuCadt = position + (cAdt - tmap);
        } else {
            a[0xD4] = 0;
        }
        const std::int64_t menuAdmap = menuCadt + Sectors(cellTable);
        const std::int64_t titleCadt = menuAdmap + Sectors(vobuMap);
        WRITEDATA(a, static_cast<std::int32_t>(menuCadt), 0xD8);
        WRITEDATA(a, static_cast<std::int32_t>(menuAdmap), 0xDC);
        WRITEDATA(a, static_cast<std::int32_t>(titleCadt), 0xE0);
        // The title tables in c are copied whole, so the title VOBU map keeps its source distance
        // from the title cell address table.
        WRITEDATA(a, static_cast<std::int32_t>(titleCadt + (pointer(0xE4) - pointer(0xE0))), 0xE4);
    }

    bool transcoded = false;
    // One transcoded VOB is enough to correct the menu audio attributes.
    for (VOB_ID_Properties& vob : item.Vob_Id()) {
        transcoded = transcoded || vob.Audio_Transcoded;
    }
    if (transcoded) {
        CheckRange(a, 0x104, 2);
        // Keeps the low five bits of 0x104, and the bits of 0x105 under mask 0xC8, with bit 0 set.
        a[0x104] = static_cast<std::uint8_t>(a[0x104] & 0x1F);
        a[0x105] = static_cast<std::uint8_t>((a[0x105] & 0xC8) | 0x01);
    }
    if (ConvertsStandard()) {
        WLOG("Correcting Format - Conversion has taken place");
        CheckRange(a, 0x100, 2);
        const std::array<std::uint8_t, 2> fixed = CreateAspect({a[0x100], a[0x101]});
        a[0x100] = fixed[0];
        a[0x101] = fixed[1];
    }

    Bytes image = a;
    // The order must match the pointers written above: header, menu table, b, cell table, VOBU
    // map, title tables.
    for (const Bytes* piece : {&menu.bytes, &b, &cellTable, &vobuMap, &c}) {
        image.insert(image.end(), piece->begin(), piece->end());
    }
    PadToSectors(image);
    const std::int32_t n = Sectors(image);
    // A 40-sector image stores 39 at 0x1C and 40 at 0xC0.
    WRITEDATA(image, n - 1, 0x1C);
    WRITEDATA(image, n, 0xC0);

    // Written whole, so that an older, longer file leaves nothing behind the new end.
    const std::string out = DiscVTS().Item(1).Root + "/VIDEO_TS/" + name;
    {
        // Truncating means a longer earlier file leaves nothing behind the new end.
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        if (!file) {
            throw CorrectionFailure("cannot write " + out);
        }
    }
    std::error_code error;
    // The .BUP is a byte copy of the file just written. The error_code form turns a failed copy
    // into a CorrectionFailure instead of a filesystem exception.
    fs::copy_file(out, StripExtension(out) + ".BUP", fs::copy_options::overwrite_existing, error);
    if (error) {
        throw CorrectionFailure("cannot write the backup of " + out);
    }
}

}  // namespace

void WRITEDATA(std::span<std::uint8_t> bytes, std::int32_t value, std::int64_t start) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        const std::int64_t at = start + i;
        // The bounds check is made byte by byte, so bytes before the first one out of range stay
        // written. A value 0x01020304 at 6 in 8 bytes writes 01 02, then logs.
        if (at < 0 || at >= static_cast<std::int64_t>(bytes.size())) {
            WLOG("WRITEDATA ERROR!!: cData=" + std::to_string(value) + ", StartPosition=" +
                 std::to_string(start) + ", UBound cArray()=" +
                 std::to_string(static_cast<std::int64_t>(bytes.size()) - 1));
            return;
        }
        bytes[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
    }
}

std::array<std::uint8_t, 2> CreateAspect(std::array<std::uint8_t, 2> attributes) {
    // Converted from PAL the disc is NTSC (00), else PAL (01).
    const std::uint8_t standard = VideoStandard == "PAL" ? 0x00 : 0x10;
    // Mask 0xCF clears bits 5-4 before the new standard is set.
    attributes[0] = static_cast<std::uint8_t>((attributes[0] & 0xCF) | standard);
    attributes[1] = static_cast<std::uint8_t>(attributes[1] & 0xE7);
    return attributes;
}

bool CorrectMuxmanIfo(std::int16_t vts, const FinishedNavs& navs, const NavArray& cells) {
    TraceScope scope(Proc{"Muxman", "CorrectMuxmanIfo"});
    // ProgramEnded is rethrown so that ending the program is never turned into a plain false.
    try {
        Correct(vts, navs, cells);
        return true;
    } catch (const ProgramEnded&) {
        throw;
    } catch (const std::exception& error) {
        // The source named, so that a damaged one can be found.
        const auto item = DiscVTS().Find(vts);
        WLOG("MUXMAN ERROR - the IFO of DiscVTS item " + std::to_string(vts) +
             (item ? " (" + item->OriginalIfo + ")" : std::string()) +
             " cannot be corrected: " + error.what());
        return false;
    }
}

}  // namespace velundra::muxman
