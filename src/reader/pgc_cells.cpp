/*
 * Reads the cells and programs of one menu PGC from the IFO image into the model. ReadPgcCells
 * checks that the cell position and playback tables fit, charges their cells against a shared
 * budget, and reads each cell with ReadCell. ReadCell stores the time, still time, command and
 * angle, and records that this PGC visits the cell. ReadPgcCells then gives each VOB that has no
 * sub-picture streams the number SubStreamCount works out, and groups the cells into programs from
 * the program map. ReadPgcAttributes must run first, because it sets the map offset, the stream
 * texts and noSubPicture.
 */
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/bits.h"
#include "core/byte_reader.h"
#include "core/error_numbers.h"
#include "core/log_writers.h"
#include "core/timecode.h"
#include "reader/pgc_reading.h"
#include "reader/sub_stream_numbers.h"

namespace velundra {
namespace {

constexpr std::int64_t kPlaybackTableAt = 0xE8;
constexpr std::int64_t kPositionTableAt = 0xEA;
constexpr std::int64_t kPlaybackEntrySize = 24;
constexpr std::int64_t kPositionEntrySize = 4;

struct CellPlace {
    std::uint16_t vobId;
    std::uint8_t cellId;
};

// The hours, minutes and seconds of a playback time are read as decimal digits; a byte
// that holds none (a flipped bit, or a table offset that points into other data) is damage
// of the file, reported with the place of the time.
void RequireBcdTime(const IfoImage& image, std::int64_t at) {
    static constexpr const char* kFields[] = {"hours", "minutes", "seconds"};
    const auto time = image.Bytes(at, 4);
    for (std::size_t k = 0; k < 3; ++k) {
        // Both halves of the hours, minutes and seconds bytes must be 0 to 9, so 0x59 passes and
        // 0x5A fails. The frame byte is not checked.
        if ((time[k] >> 4) > 9 || (time[k] & 0x0F) > 9) {
            // Twelve chars hold four two-digit bytes, three spaces and the terminator.
            char shown[12];
            std::snprintf(shown, sizeof shown, "%02X %02X %02X %02X", time[0], time[1], time[2],
                          time[3]);
            image.Fail(kErrTypeMismatch, at,
                       std::string("Cell playback time ") + shown + " whose " + kFields[k] +
                           " are no BCD digits");
        }
    }
}

// The menu VOB of a cell must be one the menu cell address table listed.
VOB_ID_Properties& MenuVob(const PgcReading& r, std::uint16_t vobId, std::int64_t at) {
    auto vob = r.titleSet.Vob_Id().Find(vobId);
    if (!vob) {
        r.image.Fail(kErrOutsideData, at,
                     "Cell in VOB id " + std::to_string(vobId) +
                         ", which the menu cell address table does not list");
    }
    return *vob;
}

void ReadCell(PgcReading& r, std::int64_t i, std::int64_t positionEntry, std::int64_t playbackEntry,
              CellPlace& place) {
    const IfoImage& image = r.image;
    place.vobId = image.U16(positionEntry);
    place.cellId = image.U8(positionEntry + 3);
    const std::uint8_t category = image.U8(playbackEntry);
    const std::uint8_t stillTime = image.U8(playbackEntry + 2);
    const std::uint8_t command = image.U8(playbackEntry + 3);
    RequireBcdTime(image, playbackEntry + 4);
    const auto time = image.Bytes(playbackEntry + 4, 4);
    // TimeToFrames gets the four time bytes as ByteHandle text, once RequireBcdTime has checked
    // their digits.
    const std::int32_t frames = TimeToFrames(ByteHandle(time, 0, 4, "S").Text());
    // The playback time bytes as one number, as the model keeps them.
    const auto bcd = static_cast<std::int32_t>(image.U32(playbackEntry + 4));

    if (r.logging) {
        WLOG("\t\t##CELL INFO FOR PGC : " + std::to_string(r.pgcPosition) + " CELL GROUP " +
             std::to_string(i));
        WLOG("\t\t##VOB = " + std::to_string(place.vobId));
        WLOG("\t\t##CELL = " + std::to_string(place.cellId));
        WLOG("\t\t##STILL TIME = " + std::to_string(stillTime));
        WLOG("\t\t##CELL COMMAND = " + std::to_string(command));
        WLOG("\t\t##BCD = " + std::to_string(bcd));
        WLOG("\t\t##FRAMES = " + std::to_string(frames));
        WLOG("\t\t ");
    }
    GetSubStream(r.streams, r.position, r.video);

    VOB_ID_Properties& vob = MenuVob(r, place.vobId, positionEntry);
    // The cell is looked up twice, in the menu VOB list and in the VOB list of Video item 1, and
    // both must hold its id.
    auto ifoVob = r.titleSet.Video().Item(1).VobId().Find(place.vobId);
    auto menuCell = vob.CELL_ID().Find(place.cellId);
    auto cell = ifoVob ? ifoVob->CellId().Find(place.cellId) : nullptr;
    if (!menuCell || !cell) {
        image.Fail(kErrOutsideData, positionEntry + 3,
                   "Cell id " + std::to_string(place.cellId) + " of VOB id " +
                       std::to_string(place.vobId) +
                       ", which the menu cell address table does not list");
    }
    cell->Frames = frames;
    cell->CellPause = stillTime;
    cell->CellCommand = command;
    cell->BCD = bcd;
    // Only Frames goes to the menu VOB's cell entry. Everything else goes to the Video entry.
    menuCell->Frames = frames;
    cell->Angle = category;

    PGC_Number& cellVisits = cell->PGC_Number();
    // Growing a cell's PGC list to this PGC's position costs the missing slots: a list of 2
    // reached by PGC 5 costs 3, and a list that is already long enough costs nothing. The shared
    // budget bounds the total growth.
    r.budget.visitSlots -= std::max<std::int64_t>(0, r.pgcPosition - cellVisits.Count());
    if (r.budget.visitSlots < 0) {
        image.Fail(kErrOutsideData, positionEntry,
                   "Cells visited by more PGCs than the file can describe");
    }
    PGC_Number_Properties& visits = DenseItem(cellVisits, r.pgcPosition);
    visits.CellCommand = command;
    visits.CellPause = stillTime;
    // Each visit appends one still time, one command and one unread flag, so the three lists keep
    // the same length.
    visits.NewCellPause.push_back(stillTime);
    visits.NewCellCommand.push_back(command);
    visits.Read.push_back(false);
}

// How many sub-picture streams the menu VOBs of the PGC get.
int SubStreamCount(const PgcReading& r) {
    bool one = false;
    for (const std::string& n : r.streams) {
        // Any stream number 2 gives three streams. Otherwise a 1 gives two, and zeros alone give
        // one stream, or none when the PGC has no sub-pictures.
        if (n == "2") {
            return 3;
        }
        one = one || n == "1";
    }
    if (one) {
        return 2;
    }
    return r.noSubPicture ? 0 : 1;
}

}  // namespace

void ReadPgcCells(PgcReading& r) {
    if (r.cellCount < 1) {
        return;
    }
    const IfoImage& image = r.image;
    const std::int64_t p = r.pgc;
    // Both table offsets count from the PGC's start.
    const std::int64_t playbackTable = p + image.U16(p + kPlaybackTableAt);
    const std::int64_t positionTable = p + image.U16(p + kPositionTableAt);
    image.RequireTable(positionTable, 0, r.cellCount, kPositionEntrySize, "Cell position table");
    // The budget is shared across PGCs, which bounds the total number of cells read from the file.
    r.budget.cells -= r.cellCount;
    if (r.budget.cells < 0) {
        image.Fail(kErrOutsideData, positionTable,
                   "PGCs with more cells in all than the file can describe");
    }
    image.RequireTable(playbackTable, 0, r.cellCount, kPlaybackEntrySize, "Cell playback table");

    // The places are kept because the stream and program passes need each cell's VOB and cell id.
    std::vector<CellPlace> places(r.cellCount);
    for (std::int64_t i = 0; i < r.cellCount; ++i) {
        ReadCell(r, i + 1, positionTable + kPositionEntrySize * i,
                 playbackTable + kPlaybackEntrySize * i, places[static_cast<std::size_t>(i)]);
    }

    // The first PGC that uses a VOB and has sub-pictures gives it its streams.
    const int streamCount = SubStreamCount(r);
    for (const CellPlace& place : places) {
        SUB_STREAM& streams = r.titleSet.Vob_Id().Item(place.vobId).SUB_STREAM();
        // Only a VOB without streams gets them. A PGC that adds none leaves the choice to a later
        // PGC.
        if (streams.Count() == 0) {
            for (int s = 0; s < streamCount; ++s) {
                streams.Add();
            }
        }
    }

    // Program k starts at the cell its map entry names; the cells up to the next start
    // belong to the program begun last.
    const std::int64_t programMap = p + r.programMap;
    // The map holds one byte per program, each the number (from 1) of the cell that begins it.
    const auto entryCells = image.Bytes(programMap, r.programCount);
    PG& programs = r.item->PG();
    for (std::int64_t i = 0; i < r.cellCount; ++i) {
        // Every entry that names cell i+1 adds a program, so a duplicate entry leaves an empty
        // program before this one.
        for (std::uint8_t entryCell : entryCells) {
            if (entryCell == i + 1) {
                programs.Add();
            }
        }
        if (programs.Count() == 0) {
            image.Fail(kErrOutsideData, programMap,
                       "Program map in which cell 1 begins no program");
        }
        const CellPlace& place = places[static_cast<std::size_t>(i)];
        // The cell joins the last program added, as Count is the position of the last item from 1.
        programs.Item(programs.Count())
            .cell_ref()
            .Add(static_cast<std::int16_t>(place.vobId), place.cellId);
    }
}

}  // namespace velundra
