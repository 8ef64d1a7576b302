/*
 * Builds one DiscVTS item from an IFO image. ReadIfo adds the item and reads the title tables
 * every time; it reads the menu cell address table only when menus are wanted. It then finds the
 * menu PGCI unit table through a sector pointer in the header. ReadUnitTable collects each
 * language unit with its PGC entries and adds one MenuLanguageList item per unit. RecordSkeleton
 * or ReadMenus read those items back by 1-based unit index, so the list must be cleared first and
 * the unit order kept. ReadMenus decodes the menu attributes and walks the chosen units' PGCs,
 * then DummyScan runs.
 */
#include "reader/ifo_reader.h"

#include <vector>

#include "core/byte_reader.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/tracer.h"
#include "reader/dummy_scan.h"
#include "reader/ifo_image.h"
#include "reader/menu_attributes.h"
#include "reader/menu_cell_table.h"
#include "reader/pgc_reading.h"
#include "reader/title_tables.h"

namespace velundra {
namespace {

// Header offsets holding the sector of the menu PGCI unit table; the video manager's and a title
// set's header keep it at different places, and ReadIfo picks one by isVideoTS.
constexpr std::int64_t kVideoManagerMenuTableAt = 0xC8;
constexpr std::int64_t kTitleSetMenuTableAt = 0xD0;
constexpr std::int64_t kUnitTableHeaderSize = 8;
constexpr std::int64_t kUnitEntrySize = 8;
constexpr std::int64_t kPgcEntrySize = 8;

// One PGC of a language unit, as its unit lists it.
struct PgcEntry {
    std::uint32_t start;    // from the unit's start
    std::uint8_t category;  // entry flag and menu type
};

struct LanguageUnit {
    std::int64_t offset;  // absolute
    std::string code;
    std::vector<PgcEntry> pgcs;
};

// The menu PGCI unit table: every unit's offset, code and PGC list. Every count is checked
// against the bytes that hold it before it is used.
std::vector<LanguageUnit> ReadUnitTable(const IfoImage& image, std::int64_t table) {
    // The unit count is the table's first 16 bits; RequireTable then makes sure the 8-byte header
    // and count 8-byte entries fit before any entry is read.
    const std::int16_t count = image.Int16(image.U16(table), table, "language unit count");
    image.RequireTable(table, kUnitTableHeaderSize, count, kUnitEntrySize,
                       "Menu language unit table");
    std::vector<LanguageUnit> units(static_cast<std::size_t>(count));
    // Entry k (from 1) sits at table + 8k, right after the header: with the table at byte 4096,
    // unit 2's entry is at 4112, its code in bytes 4112-4113 and its offset, relative to the
    // table, at 4116.
    for (std::int64_t k = 1; k <= count; ++k) {
        LanguageUnit& unit = units[static_cast<std::size_t>(k - 1)];
        const std::int64_t entry = table + kUnitEntrySize * k;
        unit.offset = table + image.U32(entry + 4);
        unit.code = TwoCharacterCode(image.U8(entry), image.U8(entry + 1));
    }
    // Units may share one PGC table; in all they may not list more PGCs than the file has
    // room for search pointers.
    std::int64_t allPgcs = 0;
    for (LanguageUnit& unit : units) {
        const std::int16_t pgcs = image.Int16(image.U16(unit.offset), unit.offset, "PGC count");
        image.RequireTable(unit.offset, kUnitTableHeaderSize, pgcs, kPgcEntrySize, "Language unit");
        allPgcs += pgcs;
        // Example: a 4096-byte file allows 512 PGCs over all units; a 513th makes the product 4104
        // and fails, even when units share one list.
        if (allPgcs * kPgcEntrySize > image.Size()) {
            image.Fail(kErrOutsideData, unit.offset,
                       "Language units of " + std::to_string(allPgcs) +
                           " PGCs or more, beyond what the file can describe");
        }
        unit.pgcs.reserve(static_cast<std::size_t>(pgcs));
        // PGC entry j (from 0) follows the unit's 8-byte header at offset + 8 + 8j; its first byte
        // is the category, its last four the PGC's start relative to the unit.
        for (std::int64_t j = 0; j < pgcs; ++j) {
            const std::int64_t entry = unit.offset + kUnitTableHeaderSize + kPgcEntrySize * j;
            unit.pgcs.push_back({image.U32(entry + 4), image.U8(entry)});
        }
        // One item per unit, in unit order; RecordSkeleton and ReadMenus read the count back by
        // that index.
        MenuLanguageList().Add(pgcs, "");
    }
    return units;
}

// Used when menus are not read: each unit becomes a Language item with its PGC count and one
// PGC_Number per PGC category, without reading the PGCs themselves.
void RecordSkeleton(VTS_Properties& titleSet, const std::vector<LanguageUnit>& units) {
    std::int64_t k = 0;
    for (const LanguageUnit& unit : units) {
        auto language = titleSet.Language().Add(0, unit.code);
        // ++k walks items 1, 2, ... in step with the units, as ReadUnitTable added them.
        language->PGC_Quantity = MenuLanguageList().Item(++k).MenuTotal;
        for (const PgcEntry& pgc : unit.pgcs) {
            language->PGC_Number().Add(pgc.category);
        }
    }
}

void ReadMenus(const IfoImage& image, std::int16_t position, VTS_Properties& titleSet,
               const std::vector<LanguageUnit>& units, const std::string& chosen) {
    const std::string& path = image.File();
    // With no '/' in the path, find_last_of gives npos and npos + 1 wraps to 0, so the whole path
    // is the name; "/d/VIDEO_TS/VTS_01_0.IFO" gives "VTS_01_0.IFO".
    const std::string fileName = path.substr(path.find_last_of('/') + 1);
    RLOG("#" + StripExtension(fileName) + ".VOB");
    WLF("Processing " + path);
    const VideoAttributeList video = GetVideoInfo(image);
    const AudioAttributeTable audio = GetAudioInfo(image);
    // Both write into Video item 1 of the title set, which GetVOBTable added earlier in ReadIfo.
    AddVideoAttributes(position, video);
    AddAudioAttributes(position, audio);
    WLF("Pgc Information");
    titleSet.OriginalIfo = path;
    LogWindow("Processing : " + path, true);
    LogWindow("   Language Units found =" + std::to_string(units.size()), true);

    const bool logging = MainLogOn();
    // One budget for the whole IFO, sized by the file, is handed to every PGC read below.
    ReadBudget budget(image.Size());
    std::int64_t k = 0;
    for (const LanguageUnit& unit : units) {
        // The Language item is added and k advanced before the language filter, so skipped units
        // still appear and later counts stay in step with their units.
        auto language = titleSet.Language().Add(0, unit.code);
        const std::int16_t total = MenuLanguageList().Item(++k).MenuTotal;
        if (chosen != "ALL" && chosen != DvdTables().LangCodeToLangNameAnyCase(unit.code)) {
            continue;
        }
        for (std::int16_t j = 0; j < total; ++j) {
            const PgcEntry& entry = unit.pgcs[static_cast<std::size_t>(j)];
            PgcReading r{image,          video,     position,
                         titleSet,       *language, unit.offset + entry.start,
                         entry.category, logging,   budget};
            // The three reads share r and run in this order for each PGC, found at the unit's
            // offset plus the entry's start.
            ReadPgcHeader(r);
            ReadPgcAttributes(r);
            ReadPgcCells(r);
        }
    }
}

void ReadIfo(const IfoImage& image, bool menuFlag, const std::string& language, bool isVideoTS,
             const DummyCellStages& stages) {
    auto added = DiscVTS().Add(0, "", "", "");
    VTS_Properties& titleSet = *added;
    // The position is the list's count after the add, so the first IFO lands at 1; GetVTSTitle is
    // given position - 1.
    const auto position = static_cast<std::int16_t>(DiscVTS().Count());
    if (menuFlag) {
        GetVOBTable(image, position);
    }
    if (isVideoTS) {
        GetVIDEOTSTitle(image);
    } else {
        GetVTSTitle(image, static_cast<std::int16_t>(position - 1));
    }
    const std::int64_t table =
        image.SectorOffset(isVideoTS ? kVideoManagerMenuTableAt : kTitleSetMenuTableAt);
    // Cleared for each IFO so the items ReadUnitTable adds are numbered from 1 for this file
    // alone.
    MenuLanguageList().Clear();
    SubStreamModeTable.resize(static_cast<std::size_t>(position) + 1);
    // SectorOffset gives 0 when the header names no table; the title set then gets a single
    // empty-coded language with no PGCs.
    if (table == 0) {
        titleSet.Language().Add(0, "")->PGC_Quantity = 0;
        return;
    }
    const std::vector<LanguageUnit> units = ReadUnitTable(image, table);
    // Without menuFlag no menu attributes, PGCs or dummy cells are read, only the unit skeleton.
    if (!menuFlag) {
        RecordSkeleton(titleSet, units);
        return;
    }
    ReadMenus(image, position, titleSet, units, language);
    DummyScan(position, image.File(), stages);
}

}  // namespace

void GetIFOParamsFromImage(std::span<const std::uint8_t> bytes, const std::string& IfoPath,
                           bool MenuFlag, const std::string& Language, bool IsVideoTS,
                           const DummyCellStages& stages) {
    // Any error raised while reading ends through OnErrorEnd under this procedure name.
    OnErrorEnd(Proc{"NewCells", "GetIFOParams"},
               [&] { ReadIfo(IfoImage(bytes, IfoPath), MenuFlag, Language, IsVideoTS, stages); });
}

void GetIFOParams(const std::string& IfoPath, bool MenuFlag, const std::string& Language,
                  bool IsVideoTS, const DummyCellStages& stages) {
    OnErrorEnd(Proc{"NewCells", "GetIFOParams"}, [&] {
        // The name as the disc spells it, which may differ in case from the one asked for.
        const std::string path = platform::ActualPath(IfoPath);
        const FileBytes bytes = LoadIfoFile(path);
        ReadIfo(IfoImage(bytes.Span(), path), MenuFlag, Language, IsVideoTS, stages);
    });
}

}  // namespace velundra
