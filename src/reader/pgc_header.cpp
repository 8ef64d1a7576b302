/*
 * Reads the fixed header of one menu PGC from the IFO image into a new PGC item appended under the
 * current language unit, and fills the header fields of PgcReading that the later stages read. All
 * offsets are relative to the PGC's start r.pgc. The user-operation mask is stored as text and
 * expanded into named prohibitions. The command table, when present, is an 8-byte header holding
 * three 16-bit counts, followed by the pre-, post- and cell commands back to back at 8 bytes each.
 */
#include <algorithm>
#include <vector>

#include "core/bits.h"
#include "core/byte_reader.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "reader/commands.h"
#include "reader/pgc_reading.h"
#include "reader/title_jumps.h"
#include "reader/user_operations.h"

namespace velundra {
namespace {

constexpr std::int64_t kProgramCountAt = 0x02;
constexpr std::int64_t kCellCountAt = 0x03;
constexpr std::int64_t kUserOperationsAt = 0x08;
constexpr std::int64_t kNextAt = 0x9C;
constexpr std::int64_t kPreviousAt = 0x9E;
constexpr std::int64_t kGoUpAt = 0xA0;
// The PGC still time follows the playback-mode byte at 0xA2.
constexpr std::int64_t kStillTimeAt = 0xA3;
constexpr std::int64_t kCommandTableAt = 0xE4;
constexpr std::int64_t kCommandTableHeaderSize = 8;
constexpr std::int64_t kCommandSize = 8;
// A go-up link of this value sets the run's ResumePGC flag, while the raw value is still stored as
// the PGC's go-up link.
constexpr std::uint16_t kResumeLink = 65535;

// Copies count 8-byte commands, the m-th from first + 8 * m. Each is turned into text, added to
// the list together with its raw bytes, and also passed to GetTitleCommands with position - 1,
// which is 0 for the video manager.
template <class List>
void ReadCommands(const PgcReading& r, List& list, std::int64_t first, std::int64_t count,
                  const char* label) {
    for (std::int64_t m = 0; m < count; ++m) {
        RawCommand raw;
        const auto bytes = r.image.Bytes(first + kCommandSize * m, kCommandSize);
        std::copy(bytes.begin(), bytes.end(), raw.begin());
        const std::string text = Hex2Command(HexTexts(raw));
        list.Add(text)->Raw = raw;
        if (r.logging) {
            WLOG("\t\t" + std::to_string(m + 1) + label + text);
        }
        GetTitleCommands(text, static_cast<std::int16_t>(r.position - 1));
    }
}

}  // namespace

void ReadPgcHeader(PgcReading& r) {
    const IfoImage& image = r.image;
    const std::int64_t p = r.pgc;
    r.item = r.unit.PGC_Number().Add(0).get();
    // The unit's PGC count after the add becomes this PGC's position and the unit's PGC_Quantity.
    r.pgcPosition = static_cast<std::int16_t>(r.unit.PGC_Number().Count());
    PGC_Number_Properties& pgc = *r.item;
    if (r.logging) {
        WLOG("VTS=" + std::to_string(r.position - 1) + ", PGC=" + std::to_string(r.pgcPosition));
    }
    pgc.PGC_Type = std::to_string(r.category);
    r.unit.PGC_Quantity = r.pgcPosition;

    r.programCount = image.U8(p + kProgramCountAt);
    r.cellCount = image.U8(p + kCellCountAt);
    pgc.Next_PGC = image.Int16(image.U16(p + kNextAt), p + kNextAt, "next PGC");
    pgc.Previous_PGC = image.Int16(image.U16(p + kPreviousAt), p + kPreviousAt, "previous PGC");
    const std::uint16_t goUp = image.U16(p + kGoUpAt);
    if (goUp == kResumeLink) {
        Run().ResumePGC = true;
    }
    pgc.GoUp_PGC = goUp;
    pgc.Still_Time = image.U8(p + kStillTimeAt);

    // The same four bytes are read twice, once in "S" form as the stored string and once in "B"
    // form, whose four texts GETUOP takes.
    pgc.UOPString = ByteHandle(image.Bytes(p + kUserOperationsAt, 4), 0, 4, "S").Text();
    const ByteValue mask = ByteHandle(image.Bytes(p + kUserOperationsAt, 4), 0, 4, "B");
    const auto& bits = mask.Texts();
    const std::vector<std::string> prohibited = GETUOP(bits[0], bits[1], bits[2], bits[3]);
    if (UopsFound) {
        if (r.logging) {
            WLOG("\t** UOPs found in this PGC **");
        }
        // Empty entries of the prohibited list are skipped.
        for (const std::string& uop : prohibited) {
            if (!uop.empty()) {
                pgc.UOPs().Add(uop);
                if (r.logging) {
                    WLOG("\t\tUOP= " + uop);
                }
            }
        }
    } else if (r.logging) {
        WLOG("\tNo UOPs");
    }

    r.commandTable = image.U16(p + kCommandTableAt);
    // Offset 0 means the PGC has no command table, so its three command lists stay empty.
    if (r.commandTable == 0) {
        return;
    }
    if (r.logging) {
        WLOG("\t** Command Table List **");
    }
    // The table is read where the PGC says it is; most discs put it right after the PGC's
    // fixed part, but not all.
    const std::int64_t table = p + r.commandTable;
    // Bytes 6 and 7 of the table header are not read here.
    const std::int64_t pre = image.Int16(image.U16(table), table, "pre-command count");
    const std::int64_t post = image.Int16(image.U16(table + 2), table + 2, "post-command count");
    const std::int64_t cell = image.Int16(image.U16(table + 4), table + 4, "cell command count");
    // Example: with 2 pre-, 1 post- and 3 cell commands, 6 * 8 = 48 bytes follow the 8-byte
    // header.
    image.RequireTable(table, kCommandTableHeaderSize, pre + post + cell, kCommandSize,
                       "Command table");
    // The total is subtracted on every PGC that points at this table, so a shared table is charged
    // each time it is read.
    r.budget.commands -= pre + post + cell;
    if (r.budget.commands < 0) {
        image.Fail(kErrOutsideData, table,
                   "PGCs with more commands in all than the file can describe");
    }
    const std::int64_t first = table + kCommandTableHeaderSize;
    ReadCommands(r, pgc.PRE_COMMANDS(), first, pre, ".PreCommand: ");
    // The lists follow each other: with 2 pre-commands, the post-commands start at first + 16, and
    // with 1 post-command the cell commands start at first + 24.
    ReadCommands(r, pgc.POST_COMMAND(), first + kCommandSize * pre, post, ".PostCommand: ");
    ReadCommands(r, pgc.CELL_COMMAND(), first + kCommandSize * (pre + post), cell,
                 ".CellCommand: ");
}

}  // namespace velundra
