/*
 * Gives the navigation records their release tracing and child lists, supplies Add helpers that
 * build one record from their arguments through AddWith, and hands out the visits of a cell's
 * visit record. A visit record keeps three parallel vectors whose element 0 is a placeholder.
 * TakeVisit walks Read from 1, claims the first unread visit and returns the pause and command
 * from the same position. Each Add sets only the fields it is given; the rest keep their defaults.
 */
#include "model/navigation_records.h"

#include <stdexcept>

#include "platform/tracer.h"

namespace velundra {

Language_Properties::~Language_Properties() { TraceRecordRelease("Language_Properties"); }
velundra::PGC_Number& Language_Properties::PGC_Number() {
    return pgcNumber_.Get("Language_Properties", "PGC_Number");
}

PGC_Number_Properties::~PGC_Number_Properties() { TraceRecordRelease("PGC_Number_Properties"); }
velundra::UOPs& PGC_Number_Properties::UOPs() {
    return uops_.Get("PGC_Number_Properties", "UOPs");
}
velundra::CELL_COMMAND& PGC_Number_Properties::CELL_COMMAND() {
    return cellCommand_.Get("PGC_Number_Properties", "CELL_COMMAND");
}
velundra::POST_COMMAND& PGC_Number_Properties::POST_COMMAND() {
    return postCommand_.Get("PGC_Number_Properties", "POST_COMMAND");
}
velundra::PRE_COMMANDS& PGC_Number_Properties::PRE_COMMANDS() {
    return preCommands_.Get("PGC_Number_Properties", "PRE_COMMANDS");
}
velundra::Palette& PGC_Number_Properties::Palette() {
    return palette_.Get("PGC_Number_Properties", "Palette");
}
velundra::PG& PGC_Number_Properties::PG() { return pg_.Get("PGC_Number_Properties", "PG"); }

PG_Properties::~PG_Properties() { TraceRecordRelease("PG_Properties"); }
velundra::cell_ref& PG_Properties::cell_ref() { return cellRef_.Get("PG_Properties", "cell_ref"); }

TITLES_Properties::~TITLES_Properties() { TraceRecordRelease("TITLES_Properties"); }
velundra::PGC_Number& TITLES_Properties::PGC_Number() {
    return pgcNumber_.Get("TITLES_Properties", "PGC_Number");
}

PALETTE_NUMBER_Properties::~PALETTE_NUMBER_Properties() {
    TraceRecordRelease("PALETTE_NUMBER_Properties");
}
velundra::Palette& PALETTE_NUMBER_Properties::Palette() {
    return palette_.Get("PALETTE_NUMBER_Properties", "Palette");
}

CellVisit TakeVisit(PGC_Number_Properties& visits) {
    // Starting at 1 means that a record whose visits are all read, or that holds only the
    // placeholder, falls back to visit 1.
    std::size_t slot = 1;
    // Example: with Read {false, true, false} the loop skips k = 1, claims k = 2 and returns
    // NewCellPause[2] and NewCellCommand[2]; a second call finds nothing unread and returns visit
    // 1 without marking anything.
    for (std::size_t k = 1; k < visits.Read.size(); ++k) {
        if (!visits.Read[k]) {
            visits.Read[k] = true;
            slot = k;
            break;
        }
    }
    // at() raises "Subscript out of range" for a record that never got a visit.
    return CellVisit{static_cast<std::int16_t>(slot), visits.NewCellPause.at(slot),
                     visits.NewCellCommand.at(slot)};
}

// The PGCs argument goes into MenuTotal; PGC_Quantity stays 0.
Language::ItemPtr Language::Add(std::int16_t PGCs, std::string_view cFolder) {
    return AddWith([&](Language_Properties& r) {
        r.MenuTotal = PGCs;
        r.Language_Folder = cFolder;
    });
}

// The PGC number is kept as its decimal text in PGC_Type, so 5 becomes "5".
PGC_Number::ItemPtr PGC_Number::Add(std::int16_t PGC) {
    // The three visit lists already hold their placeholder element 0.
    return AddWith([&](PGC_Number_Properties& r) { r.PGC_Type = std::to_string(PGC); });
}

cell_ref::ItemPtr cell_ref::Add(std::int16_t VobId, std::int16_t CellId) {
    return AddWith([&](Cell_Ref_Properties& r) {
        r.Vob_Id = VobId;
        r.CELL_ID = CellId;
    });
}

// Each value is stored as given, with no range check; the caller picks one of the two palette
// layouts by passing zeros for the unused pair.
Palette::ItemPtr Palette::Add(std::int16_t cY, std::int16_t cU, std::int16_t cV,
                              std::int16_t cCr, std::int16_t cCb) {
    return AddWith([&](Palette_Properties& r) {
        r.Y = cY;
        r.U = cU;
        r.V = cV;
        r.Cr = cCr;
        r.Cb = cCb;
    });
}

// Only the text is set here; Raw keeps its zeroed bytes.
PRE_COMMANDS::ItemPtr PRE_COMMANDS::Add(std::string_view cCommand) {
    return AddWith([&](PRE_COMMANDS_Properties& r) { r.Command = cCommand; });
}

POST_COMMAND::ItemPtr POST_COMMAND::Add(std::string_view cCommand) {
    return AddWith([&](POST_COMMAND_Properties& r) { r.Command = cCommand; });
}

CELL_COMMAND::ItemPtr CELL_COMMAND::Add(std::string_view cCommand) {
    return AddWith([&](CELL_COMMAND_Properties& r) { r.Command = cCommand; });
}

// The operation's text goes into Command, the same way as in the command lists.
UOPs::ItemPtr UOPs::Add(std::string_view UOP) {
    return AddWith([&](UOPs_Properties& r) { r.Command = UOP; });
}

}  // namespace velundra
