/*
 * Checks the table pointers of a DVD-Video IFO against its size without reading table contents
 * into the model. KindOfIfo tells the video manager from a title set by the identifier at byte 0,
 * and CheckTablePointers walks the matching header table list through one PointerCheck. For each
 * present table, Header checks the table's own header bytes, then follows it down as Below says:
 * title entries, language units and their PGCs, title PGCs or chapter lists. Every span goes
 * through Require, which raises the image's error naming the pointer's offset.
 */
#include "reader/ifo_tables.h"

#include <string>
#include <string_view>

#include "core/byte_reader.h"

namespace velundra {
namespace {

// Both identifiers are 12 characters; KindOfIfo reads that many bytes from the start.
constexpr std::string_view kManagerId = "DVDVIDEO-VMG";
constexpr std::string_view kTitleSetId = "DVDVIDEO-VTS";

// What the program follows below a table of the header.
enum class Below { Nothing, Titles, MenuUnits, TitlePgcs, Chapters };

// A table whose sector stands in the IFO's header, with the bytes its own header takes.
struct TablePointer {
    std::int64_t at;
    const char* name;
    std::int64_t headerSize;
    Below below;
};

// Each row gives the header offset of the table's sector, the name used in messages, the bytes its
// header takes and what Header follows below it; the VOBU admap tables are checked for 4 header
// bytes, the others for 8.
constexpr TablePointer kManagerTables[] = {
    {0xC4, "TT_SRPT", 8, Below::Titles},
    {0xC8, "VMGM_PGCI_UT", 8, Below::MenuUnits},
    {0xCC, "VMG_PTL_MAIT", 8, Below::Nothing},
    {0xD0, "VMG_VTS_ATRT", 8, Below::Nothing},
    {0xD4, "VMG_TXTDT_MG", 8, Below::Nothing},
    {0xD8, "VMGM_C_ADT", 8, Below::Nothing},
    {0xDC, "VMGM_VOBU_ADMAP", 4, Below::Nothing},
};

constexpr TablePointer kTitleSetTables[] = {
    {0xC8, "VTS_PTT_SRPT", 8, Below::Chapters},
    {0xCC, "VTS_PGCIT", 8, Below::TitlePgcs},
    {0xD0, "VTSM_PGCI_UT", 8, Below::MenuUnits},
    {0xD4, "VTS_TMAPTI", 8, Below::Nothing},
    {0xD8, "VTSM_C_ADT", 8, Below::Nothing},
    {0xDC, "VTSM_VOBU_ADMAP", 4, Below::Nothing},
    {0xE0, "VTS_C_ADT", 8, Below::Nothing},
    {0xE4, "VTS_VOBU_ADMAP", 4, Below::Nothing},
};

// The first-play PGC is named by its byte offset, not by a sector.
constexpr std::int64_t kFirstPlayPgcAt = 0x84;

constexpr std::int64_t kListHeaderSize = 8;
constexpr std::int64_t kTitleEntrySize = 12;
constexpr std::int64_t kSearchPointerSize = 8;
constexpr std::int64_t kChapterListPointerSize = 4;
constexpr std::int64_t kChapterEntrySize = 4;

// A PGC's own tables, at two-byte offsets from its start; their length is a count in the
// PGC's header times the entry size (the command table: its header).
constexpr std::int64_t kPgcHeaderSize = 0xEC;
// Marks a table whose length is its fixed entry size rather than a count times it.
constexpr std::int64_t kNoCount = -1;
struct PgcTable {
    std::int64_t at;
    const char* name;
    std::int64_t countAt;
    std::int64_t entrySize;
};
// Example: a cell playback table with 5 in the PGC's byte 3 needs 5 × 24 = 120 bytes in the file;
// the cell position table, counted by the same byte, needs 20.
constexpr PgcTable kPgcTables[] = {
    {0xE4, "command table", kNoCount, 8},
    {0xE6, "program map", 0x02, 1},
    {0xE8, "cell playback table", 0x03, 24},
    {0xEA, "cell position table", 0x03, 4},
};

// "Language unit 1 of ..." at the start of a message.
std::string Capital(std::string text) {
    // Only an ASCII lower-case first letter changes; an empty text is returned as is.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    return text;
}

class PointerCheck {
public:
    explicit PointerCheck(const IfoImage& ifo) : ifo_(ifo) {}

    void Header(const TablePointer& table) {
        // SectorOffset gives 0 for a table the header does not name, and such a table is skipped.
        const std::int64_t start = ifo_.SectorOffset(table.at);
        if (start == 0) {
            return;
        }
        // The message shows both the sector stored at table.at and the byte offset it leads to.
        Require(table.at, start, table.headerSize, table.name,
                "sector " + std::to_string(ifo_.U32(table.at)) + " (byte " +
                    std::to_string(start) + ")");
        switch (table.below) {
            case Below::Nothing:
                break;
            case Below::Titles:
                // The title count is the table's first 16 bits; 12-byte title entries follow the
                // 8-byte header.
                ifo_.RequireTable(start, kListHeaderSize, ifo_.U16(start), kTitleEntrySize,
                                  table.name);
                break;
            case Below::MenuUnits:
                MenuUnits(start, table.name);
                break;
            case Below::TitlePgcs:
                TitlePgcs(start, table.name);
                break;
            case Below::Chapters:
                Chapters(start, table.name);
                break;
        }
    }

    void FirstPlayPgc() {
        // This pointer is a byte offset, so the PGC is checked at that offset, with the pointer's
        // own place named in messages.
        const std::int64_t start = ifo_.U32(kFirstPlayPgcAt);
        if (start != 0) {
            Pgc(kFirstPlayPgcAt, start, "FP_PGC");
        }
    }

private:
    // The bytes [start, start + length) must lie in the file; the pointer at pointerAt named
    // them.
    void Require(std::int64_t pointerAt, std::int64_t start, std::int64_t length,
                 const std::string& what, const std::string& place) const {
        const std::int64_t size = ifo_.Size();
        // Written as length <= size - start so no sum can overflow: with size 2048 and start 2040,
        // a length of 8 passes and 9 fails; a negative start, or one past the end, fails too.
        if (start >= 0 && start <= size && length <= size - start) {
            return;
        }
        ifo_.Fail(kErrOutsideData, pointerAt,
                  Capital(what) + " lies beyond the end of the file (" + std::to_string(size) +
                      " bytes), at " + place + " by its pointer");
    }
    void Require(std::int64_t pointerAt, std::int64_t start, std::int64_t length,
                 const std::string& what) const {
        Require(pointerAt, start, length, what,
                length > 1 ? "bytes " + std::to_string(start) + " to " +
                                 std::to_string(start + length - 1)
                           : "byte " + std::to_string(start));
    }

    void MenuUnits(std::int64_t table, const std::string& name) {
        const std::int64_t units = ifo_.U16(table);
        ifo_.RequireTable(table, kListHeaderSize, units, kSearchPointerSize, name);
        // Units may share a PGC list; in all they may not list more PGCs than the file has
        // room for search pointers, or the walk would grow with the square of the file.
        std::int64_t allPgcs = 0;
        for (std::int64_t k = 1; k <= units; ++k) {
            const std::int64_t entry = table + kSearchPointerSize * k;
            // Unit search pointer k (from 1) is at table + 8k; its last four bytes give the unit's
            // offset relative to the table.
            const std::int64_t unit = table + ifo_.U32(entry + 4);
            const std::string unitName = "language unit " + std::to_string(k) + " of " + name;
            // The unit's 8-byte header must fit before its PGC count, at the unit's start, is
            // read.
            Require(entry + 4, unit, kListHeaderSize, unitName);
            const std::int64_t pgcs = ifo_.U16(unit);
            ifo_.RequireTable(unit, kListHeaderSize, pgcs, kSearchPointerSize, Capital(unitName));
            allPgcs += pgcs;
            // With a 4096-byte file, 512 PGCs in all pass; the unit that brings the total to 513
            // fails.
            if (allPgcs * kSearchPointerSize > ifo_.Size()) {
                ifo_.Fail(kErrOutsideData, unit,
                          "Language units of " + std::to_string(allPgcs) +
                              " PGCs or more, beyond what the file can describe");
            }
            Pgcs(unit, pgcs, "of " + unitName);
        }
    }

    void TitlePgcs(std::int64_t table, const std::string& name) {
        const std::int64_t pgcs = ifo_.U16(table);
        ifo_.RequireTable(table, kListHeaderSize, pgcs, kSearchPointerSize, name);
        Pgcs(table, pgcs, "of " + name);
    }

    // The PGCs of a list whose search pointers follow its 8-byte header, each offset from
    // the list's start.
    void Pgcs(std::int64_t list, std::int64_t count, const std::string& ofList) {
        for (std::int64_t j = 0; j < count; ++j) {
            const std::int64_t entry = list + kListHeaderSize + kSearchPointerSize * j;
            // Pointer j (from 0) is at list + 8 + 8j and its offset counts from the list's start;
            // the PGC is named by its 1-based number, e.g. "PGC 2 of language unit 1 of
            // VTSM_PGCI_UT".
            Pgc(entry + 4, list + ifo_.U32(entry + 4), "PGC " + std::to_string(j + 1) + " " + ofList);
        }
    }

    void Pgc(std::int64_t pointerAt, std::int64_t pgc, const std::string& name) {
        // The whole 0xEC-byte header is required first, so the table offsets and count bytes read
        // below lie in the file.
        Require(pointerAt, pgc, kPgcHeaderSize, name);
        for (const PgcTable& table : kPgcTables) {
            // Each table's offset is 16 bits at a fixed place in the PGC header, relative to the
            // PGC's start; 0 means the PGC has no such table.
            const std::int64_t offset = ifo_.U16(pgc + table.at);
            if (offset == 0) {
                continue;
            }
            const std::int64_t length =
                table.countAt == kNoCount ? table.entrySize
                                          : ifo_.U8(pgc + table.countAt) * table.entrySize;
            Require(pgc + table.at, pgc + offset, length, std::string(table.name) + " of " + name);
        }
    }

    void Chapters(std::int64_t table, const std::string& name) {
        const std::int64_t titles = ifo_.U16(table);
        ifo_.RequireTable(table, kListHeaderSize, titles, kChapterListPointerSize, name);
        for (std::int64_t t = 1; t <= titles; ++t) {
            // Title t (from 1) has its 4-byte pointer at table + 8 + 4(t - 1); only the first
            // 4-byte entry of its chapter list, offset from the table's start, is required.
            const std::int64_t entry = table + kListHeaderSize + kChapterListPointerSize * (t - 1);
            Require(entry, table + ifo_.U32(entry), kChapterEntrySize,
                    "chapter list of title " + std::to_string(t) + " of " + name);
        }
    }

    const IfoImage& ifo_;
};

}  // namespace

IfoKind KindOfIfo(const IfoImage& ifo) {
    const std::span<const std::uint8_t> id =
        ifo.Bytes(0, static_cast<std::int64_t>(kManagerId.size()));
    const std::string_view text(reinterpret_cast<const char*>(id.data()), id.size());
    if (text == kManagerId) {
        return IfoKind::VideoManager;
    }
    // Anything other than the two identifiers raises the image's error at offset 0.
    if (text != kTitleSetId) {
        ifo.Fail(kErrOutsideData, 0, "No DVD-Video IFO identifier");
    }
    return IfoKind::TitleSet;
}

void CheckTablePointers(const IfoImage& ifo) {
    PointerCheck check(ifo);
    // Only the video manager has a first-play PGC pointer to check.
    if (KindOfIfo(ifo) == IfoKind::VideoManager) {
        for (const TablePointer& table : kManagerTables) {
            check.Header(table);
        }
        check.FirstPlayPgc();
    } else {
        for (const TablePointer& table : kTitleSetTables) {
            check.Header(table);
        }
    }
}

}  // namespace velundra
