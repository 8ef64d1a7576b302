/*
 * The code walks the menu program chain tables of an IFO image held in memory and overwrites each
 * menu program chain's colour table with the palette the model holds for it. Replace finds the
 * language units and their program chains through table offsets. ChooseLanguage maps each image
 * unit to a model language and carries the previous choice from unit to unit. WritePalette checks
 * the whole colour table before writing it. Reads that fall outside the image become DamagedIfo,
 * naming the unit or program chain. ReplacePalette lets DamagedIfo and ProgramEnded pass and
 * reports any other failure before ending the program.
 */
#include "pipeline/authoring/palette_replacement.h"

#include "core/byte_reader.h"
#include "core/error_numbers.h"
#include "core/log_writers.h"
#include "formats/disc_file_names.h"
#include "model/model.h"
#include "pipeline/authoring/damaged_ifo.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr std::int64_t kIfoSector = 2048;
constexpr std::int64_t kVmgMenuPgciUt = 0xC8;
constexpr std::int64_t kVtsMenuPgciUt = 0xD0;
constexpr std::int64_t kTableEntriesAt = 8;  // after a count, two reserved bytes and an end address
constexpr std::int64_t kEntrySize = 8;
constexpr std::int64_t kEntryStartAt = 4;  // an entry's 4-byte start within its table
constexpr std::int64_t kCellCountAt = 3;
constexpr std::int64_t kColourTableAt = 0xA4;  // 16 entries of 0, Y, Cr, Cb
constexpr std::int64_t kColours = 16;

// Entries start 8 bytes into a table, 8 bytes each, with their start in the last 4 bytes. For
// index 2 the start is read at table+28, and the result is made absolute by adding table.
std::int64_t Entry(const IfoBytes& image, std::int64_t table, std::int64_t index) {
    return table + ReadU32BE(image, table + kTableEntriesAt + kEntrySize * index + kEntryStartAt);
}

// A value outside 0 to 255 throws kErrOverflow instead of reaching UpdateByte, which would keep
// only the low byte.
std::int16_t ColourByte(std::int16_t value, const char* what) {
    if (value < 0 || value > 255) {
        throw VError(kErrOverflow,
                     std::string("Overflow: palette ") + what + " value " + std::to_string(value));
    }
    return value;
}

void WritePalette(IfoBytes& image, std::int64_t pgc, Palette& palette) {
    // The full 64 bytes are checked before the first write, so a short image gets no partial
    // palette.
    CheckRange(image, pgc + kColourTableAt, 4 * kColours);
    for (std::int64_t k = 1; k <= kColours; ++k) {
        const Palette_Properties& colour = palette.Item(k);
        // Entry k, counted from 1, sits 4*(k-1) bytes into the table; its first byte is left as it
        // is. For k = 3 the entry starts at pgc+0xAC, and Y goes to pgc+0xAD.
        const std::int64_t entry = pgc + kColourTableAt + 4 * (k - 1);
        UpdateByte(image, ColourByte(colour.Y, "Y"), entry + 1, 1);
        // The model's U goes to the Cr byte and V to the Cb byte.
        UpdateByte(image, ColourByte(colour.U, "Cr"), entry + 2, 1);
        UpdateByte(image, ColourByte(colour.V, "Cb"), entry + 3, 1);
    }
}

// The model language for unit `unit` (from 1) of `units`, given the one chosen for the
// unit before (0 for none yet).
std::int64_t ChooseLanguage(Language& languages, std::int64_t units, std::int64_t unit,
                            std::int64_t previous) {
    // When the counts agree, unit i takes language i directly and the previous choice is ignored.
    if (units == languages.Count()) {
        return unit;
    }
    // Otherwise the search starts after the previous choice. With no such language left, the
    // previous one is kept, so later units share it. The result is 0 when no language has menus at
    // all.
    for (std::int64_t k = previous + 1; k <= languages.Count(); ++k) {
        if (languages.Item(k).PGC_Number().Count() > 0) {
            return k;
        }
    }
    return previous;
}

void Replace(const std::string& ifoPath, IfoBytes& image) {
    LogWindow("Replacing Palette", false);
    WLOG("Replacing Palette");
    // The video manager is title set 0: it reads its pointer at 0xC8 and uses model item 1. Title
    // set n reads at 0xD0 and uses item n+1.
    const int titleSet = IfoTitleSet(ifoPath);
    Language& languages = DiscVTS().Item(titleSet + 1).Language();
    // The pointer counts sectors, so a value of 3 puts the table at byte 6144.
    const std::int64_t table =
        std::int64_t{ReadU32BE(image, titleSet == 0 ? kVmgMenuPgciUt : kVtsMenuPgciUt)} *
        kIfoSector;
    std::int64_t units = 0;
    try {
        // A VError from these reads or the range check is rethrown as DamagedIfo naming the IFO.
        units = ReadU16BE(image, table);
        CheckRange(image, table + kTableEntriesAt, kEntrySize * units);
    } catch (const VError& e) {
        throw DamagedIfo("The menu program chains of the IFO made for " + ifoPath + ": " +
                         e.what());
    }

    // chosen carries over from one language unit to the next, as ChooseLanguage needs.
    std::int64_t chosen = 0;
    for (std::int64_t i = 1; i <= units; ++i) {
        std::int64_t unit = 0;
        std::int64_t pgcs = 0;
        try {
            unit = Entry(image, table, i - 1);
            // The unit's offset comes from the unit table, and its program chain offsets count
            // from the unit itself.
            pgcs = ReadU16BE(image, unit);
            CheckRange(image, unit + kTableEntriesAt, kEntrySize * pgcs);
        } catch (const VError& e) {
            throw DamagedIfo("Menu language unit " + std::to_string(i) + " of the IFO made for " +
                             ifoPath + ": " + e.what());
        }
        chosen = ChooseLanguage(languages, units, i, chosen);
        if (chosen == 0) {
            WLOG("Language unit " + std::to_string(i) +
                 " keeps its colours: no source language has menus");
            continue;
        }
        PGC_Number& model = languages.Item(chosen).PGC_Number();
        for (std::int64_t j = 0; j < pgcs; ++j) {
            std::int64_t pgc = 0;
            try {
                pgc = Entry(image, unit, j);
                // A program chain with no cells is skipped, and so is one beyond the count of the
                // model language's program chains.
                if (ReadU8(image, pgc + kCellCountAt) == 0 || model.Count() < j + 1) {
                    continue;
                }
                CheckRange(image, pgc + kColourTableAt, 4 * kColours);
            } catch (const VError& e) {
                throw DamagedIfo("Menu program chain " + std::to_string(j + 1) +
                                 " of language unit " + std::to_string(i) +
                                 " of the IFO made for " + ifoPath + ": " + e.what());
            }
            Palette& palette = model.Item(j + 1).Palette();
            // With fewer than 16 model colours, the program chain keeps the colours it has.
            if (palette.Count() < kColours) {
                // The reader keeps no colours for a source program chain without cells.
                WLOG("Language unit " + std::to_string(i) + ", PGC " + std::to_string(j + 1) +
                     " keeps its colours: the source PGC has no palette");
                continue;
            }
            WritePalette(image, pgc, palette);
        }
    }
    LogWindow("", false);
}

}  // namespace

IfoBytes ReplacePalette(const std::string& ifoPath, IfoBytes image) {
    const Proc p{"AssetProcess", "ReplacePalette"};
    TraceScope scope(p);
    try {
        Replace(ifoPath, image);
    } catch (const DamagedIfo&) {
        throw;
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        // Any failure other than DamagedIfo or ProgramEnded ends the program after the report.
        Report(p);
        EndProgram();
    }
    return image;
}

}  // namespace velundra
