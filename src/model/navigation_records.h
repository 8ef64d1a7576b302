#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/keyed_collection.h"
#include "model/child_list.h"
#include "model/model_fwd.h"

namespace velundra {

// A menu language unit of an IFO.
struct Language_Properties {
    Language_Properties() = default;
    ~Language_Properties();

    std::string Language_Folder;  // the unit's two-letter code as stored in the IFO
    std::int16_t PGC_Quantity{0};
    std::int16_t MenuTotal{0};

    velundra::PGC_Number& PGC_Number();

private:
    ChildList<velundra::PGC_Number> pgcNumber_;
};

// Serves three uses: a menu PGC of a language unit, a title PGC of a title (dense by PGC
// number) and the visit record of a menu cell (dense by PGC position, see TakeVisit).
struct PGC_Number_Properties {
    PGC_Number_Properties() = default;
    ~PGC_Number_Properties();

    std::string PGC_Type;
    std::int16_t Palette_Number{0};  // position in PaletteList; 0 the default palette
    std::int16_t Stream1_Normal_Uses_ID{0};
    std::int16_t Stream1_Wide_Uses_ID{0};
    std::int16_t Stream1_Pan_Uses_ID{0};
    std::int16_t Stream1_Letter_Uses_ID{0};
    std::int32_t GoUp_PGC{0};  // 65535 (resume) is kept as read, hence 32 bits
    std::int16_t Next_PGC{0};
    std::int16_t Previous_PGC{0};
    std::int16_t Still_Time{0};
    bool Dummy{false};
    std::int16_t AudioStream1{0};
    bool Possible_Dummy{false};
    std::int16_t CellPause{0};
    std::int16_t CellCommand{0};
    std::string UOPString;
    // Visit k of the cell is element k; element 0 is a placeholder that is never a visit.
    std::vector<std::int16_t> NewCellPause{0};
    std::vector<std::int16_t> NewCellCommand{0};
    std::vector<bool> Read{false};
    bool SubsPresent{false};
    std::int32_t SubStringA{0};
    std::int32_t SubStringB{0};

    velundra::UOPs& UOPs();
    velundra::CELL_COMMAND& CELL_COMMAND();
    velundra::POST_COMMAND& POST_COMMAND();
    velundra::PRE_COMMANDS& PRE_COMMANDS();
    velundra::Palette& Palette();
    velundra::PG& PG();

private:
    ChildList<velundra::UOPs> uops_;
    ChildList<velundra::CELL_COMMAND> cellCommand_;
    ChildList<velundra::POST_COMMAND> postCommand_;
    ChildList<velundra::PRE_COMMANDS> preCommands_;
    ChildList<velundra::Palette> palette_;
    ChildList<velundra::PG> pg_;
};

// One use of a cell by a PGC: which visit it was and that visit's still time and command.
struct CellVisit {
    std::int16_t slot{0};
    std::int16_t cellPause{0};
    std::int16_t cellCommand{0};
};

// Takes the next unused visit of a cell's visit record and marks it used. Once every visit
// is used, visit 1 serves again and nothing changes. A record without any visit fails with
// "Subscript out of range", for the caller's handler to report.
CellVisit TakeVisit(PGC_Number_Properties& visits);

struct PG_Properties {
    PG_Properties() = default;
    ~PG_Properties();

    std::int16_t Chapter{0};  // part-of-title number in a title PGC; 0 in menu PGCs

    velundra::cell_ref& cell_ref();

private:
    ChildList<velundra::cell_ref> cellRef_;
};

struct Cell_Ref_Properties {
    std::int16_t Vob_Id{0};
    std::int16_t CELL_ID{0};
};

// A colour entry. A PGC's own palette keeps the Cr byte in U and the Cb byte in V (Cr and
// Cb 0); the palettes of PaletteList keep them in Cr and Cb (U and V 0).
struct Palette_Properties {
    std::int16_t Y{0};
    std::int16_t U{0};
    std::int16_t V{0};
    std::int16_t Cr{0};
    std::int16_t Cb{0};
};

// One navigation command: its command text and its eight bytes as the disc holds them.
using RawCommand = std::array<std::uint8_t, 8>;
struct PRE_COMMANDS_Properties {
    std::string Command;
    RawCommand Raw{};
};
struct POST_COMMAND_Properties {
    std::string Command;
    RawCommand Raw{};
};
struct CELL_COMMAND_Properties {
    std::string Command;
    RawCommand Raw{};
};

// One prohibited user operation as a line of the user-operation list text.
struct UOPs_Properties {
    std::string Command;
};

// A title of a title set (in TitleVTS), position = title number within the title set.
struct TITLES_Properties {
    TITLES_Properties() = default;
    ~TITLES_Properties();

    std::int16_t Chapter_Count{0};
    std::int16_t VTS_TTN{0};
    std::int16_t VTS{0};
    std::int16_t TitleNumber{0};

    // The PGCs that the title's chapters enter, dense by PGC number.
    velundra::PGC_Number& PGC_Number();

private:
    ChildList<velundra::PGC_Number> pgcNumber_;
};

// A title jump found in a navigation command.
struct TempCommands_Properties {
    std::string Command;
    std::int16_t Title{0};
    std::int16_t Program{0};  // part of title, 0 for a jump to the title itself
    std::int16_t VTS{0};      // title set of the command; 0 the video manager
};

// A distinct colour table of the job's menu PGCs (16 entries in the Y, Cr, Cb layout).
struct PALETTE_NUMBER_Properties {
    PALETTE_NUMBER_Properties() = default;
    ~PALETTE_NUMBER_Properties();

    velundra::Palette& Palette();

private:
    ChildList<velundra::Palette> palette_;
};

struct FolderProps {
    std::string MainFolderKey;  // "chk" once the source tree's root node exists
};

class Language : public KeyedCollection<Language_Properties> {
public:
    Language() : KeyedCollection("Language") {}
    ItemPtr Add(std::int16_t PGCs, std::string_view cFolder);
};

class PGC_Number : public KeyedCollection<PGC_Number_Properties> {
public:
    PGC_Number() : KeyedCollection("PGC_Number") {}
    ItemPtr Add(std::int16_t PGC);
};

class PG : public KeyedCollection<PG_Properties> {
public:
    PG() : KeyedCollection("PG") {}
};

class cell_ref : public KeyedCollection<Cell_Ref_Properties> {
public:
    cell_ref() : KeyedCollection("Cell_Ref") {}
    ItemPtr Add(std::int16_t VobId, std::int16_t CellId);
};

class Palette : public KeyedCollection<Palette_Properties> {
public:
    Palette() : KeyedCollection("Palette") {}
    ItemPtr Add(std::int16_t cY, std::int16_t cU, std::int16_t cV, std::int16_t cCr,
                std::int16_t cCb);
};

class PRE_COMMANDS : public KeyedCollection<PRE_COMMANDS_Properties> {
public:
    PRE_COMMANDS() : KeyedCollection("PRE_COMMANDS") {}
    ItemPtr Add(std::string_view cCommand);
};

class POST_COMMAND : public KeyedCollection<POST_COMMAND_Properties> {
public:
    POST_COMMAND() : KeyedCollection("POST_COMMAND") {}
    ItemPtr Add(std::string_view cCommand);
};

class CELL_COMMAND : public KeyedCollection<CELL_COMMAND_Properties> {
public:
    CELL_COMMAND() : KeyedCollection("CELL_COMMAND") {}
    ItemPtr Add(std::string_view cCommand);
};

class UOPs : public KeyedCollection<UOPs_Properties> {
public:
    UOPs() : KeyedCollection("UOPs") {}
    ItemPtr Add(std::string_view UOP);
};

class TITLES : public KeyedCollection<TITLES_Properties> {
public:
    TITLES() : KeyedCollection("TITLES") {}
};

class TempCommands : public KeyedCollection<TempCommands_Properties> {
public:
    TempCommands() : KeyedCollection("TempCommands") {}
};

class Palette_Number : public KeyedCollection<PALETTE_NUMBER_Properties> {
public:
    Palette_Number() : KeyedCollection("PALETTE_NUMBER") {}
};

class FolderLang : public KeyedCollection<FolderProps> {
public:
    FolderLang() : KeyedCollection("FolderLang") {}
};

}  // namespace velundra
