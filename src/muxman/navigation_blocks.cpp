/*
 * Writes the navigation block of one DiscVTS item into an open Muxman project. GenerateVTS walks
 * the item's language units, ChainItem writes each chain's keys, command lists and program list,
 * Programs and CellItem write the programs and cells, and MenuItems writes the button commands of
 * each menu bitmap. A ChainPlace passed down the calls says which item, unit and chain is being
 * written and whether a VOB ID filters the cells; with a filter the navigation written is neutral.
 * Writing changes the model as it goes: each cell written consumes an occurrence through TakeVisit
 * and each bitmap whose buttons are written gets AlreadyWritten set, so a second pass over the
 * same model writes differently.
 */
#include "muxman/navigation_blocks.h"

#include "core/log_writers.h"
#include "core/settings.h"
#include "model/model.h"
#include "muxman/command_translation.h"
#include "muxman/item_names.h"
#include "muxman/muxman_common.h"
#include "muxman/project_script.h"
#include "platform/tracer.h"
#include "reader/menu_id.h"

namespace velundra::muxman {
namespace {

// Where a chain of a unit is being written.
struct ChainPlace {
    // The DiscVTS item being written; 1 is the video manager, which gets the title menu in
    // MenuIdText and never becomes a title in GenerateVTS.
    std::int16_t v{0};
    std::int16_t j{0};  // the unit's position in the item
    std::int16_t k{0};  // the chain's position in the unit
    std::string L;      // the unit's language part of item names
    // 0 writes every cell with the disc's navigation; any other value keeps only the cells of that
    // VOB ID and turns links, palettes, commands and buttons neutral.
    std::int16_t vobFilter{0};
};

// With a filter the disc's menu types are ignored: the first chain becomes the title entry and
// every other one "No Menu" (vobFilter 3, k 2 gives "No Menu"). Without one, chain 1 of item 1 is
// the title menu and any other chain takes its type from PGC_Type through MenuTypeCode and
// ConvertMenuId.
std::string MenuIdText(const ChainPlace& at, const PGC_Number_Properties& chain) {
    if (at.vobFilter >= 1) {
        return at.k == 1 ? "Title Entry" : "No Menu";
    }
    if (at.v == 1 && at.k == 1) {
        return "Title Menu";
    }
    return ConvertMenuId(MenuTypeCode(chain.PGC_Type));
}

// A link to chain `target` of the same unit; empty when the unit has no such chain (the
// name would lead nowhere and Muxman refuses a project naming what it does not define).
std::string LinkedChain(const ChainPlace& at, std::int64_t target, std::int64_t chains,
                        std::string_view key) {
    // A target of 0 or less means the chain has no such link and is written as an empty value
    // without a warning.
    if (target < 1) {
        return {};
    }
    // Example: Next_PGC 5 in a unit of 4 chains logs a warning and writes an empty value.
    if (target > chains) {
        WLOG("\t" + std::string(key) + " " + std::to_string(target) + " of " +
             MenuChainName(at.v, at.L, at.k) + " names no chain of its unit: left empty");
        return {};
    }
    return MenuChainName(at.v, at.L, static_cast<std::int32_t>(target));
}

// With a filter the list item and its braces are still written, only left empty. Commands are
// numbered from 1 behind the label, so the third post command is written as "Post3: ..."; the same
// label goes to CheckGoto. TranslateCommandMuxman gets false and two zeros here where MenuItems
// passes true and the cell's IDs.
template <class Commands>
void CommandItem(ScriptFile& script, const ChainPlace& at, const char* item, const char* label,
                 Commands& commands) {
    script.Line(4, item);
    script.Open(4);
    if (at.vobFilter == 0) {
        std::int32_t i = 0;
        for (const auto& command : commands) {
            ++i;
            const std::string line = TranslateCommandMuxman(CheckGoto(command.Command, label), at.L,
                                                            at.v, at.k, at.j, false, 0, 0);
            script.Line(5, label + std::to_string(i) + ": " + line);
        }
    }
    script.Close(4);
}

// The menus of a cell: for each bitmap of the cell in the sub-picture stream its highlights
// were matched to, and each of its highlights, the commands of the live buttons. The
// content section writes the highlight plays from that same stream, so the two agree.
void MenuItems(ScriptFile& script, const ChainPlace& at, VOB_ID_Properties& vob,
               const Cell_Ref_Properties& ref) {
    // Only the stream recorded in SubStreamUsed is read; a VOB without it, or a cell with no
    // details in it, writes no menu item.
    const auto stream = vob.SUB_STREAM().Find(vob.SubStreamUsed);
    if (stream == nullptr) {
        return;
    }
    const auto details = stream->CELL_DETAILS().Find(ref.CELL_ID);
    if (details == nullptr) {
        return;
    }
    for (BMP_Properties& bitmap : details->bmp()) {
        for (HIGHLIGHT_STREAM_Properties& highlight : bitmap.HIGHLIGHT_STREAM()) {
            // The test sits inside the highlight loop: once a bitmap's first live button is
            // written the flag stops its later highlights, while a highlight whose buttons are all
            // Dummy writes an empty menu item and leaves the flag unset. A bitmap without
            // Cell_FileName is never written.
            if (bitmap.Cell_FileName.empty() || bitmap.AlreadyWritten) {
                continue;
            }
            script.Line(7, "Item=Menu");
            script.Open(7);
            for (BUTTON_DETAILS_Properties& button : highlight.BUTTON_DETAILS()) {
                if (button.Dummy) {
                    continue;
                }
                // A filtered project writes "Nop" for every live button; otherwise the disc's
                // command is translated with this cell's CELL_ID and VOB ID.
                script.Line(8, at.vobFilter == 0
                                   ? TranslateCommandMuxman(button.Button_Action, at.L, at.v, at.k,
                                                            at.j, true, ref.CELL_ID, ref.Vob_Id)
                                   : std::string("Nop"));
                bitmap.AlreadyWritten = true;
            }
            script.Close(7);
        }
    }
}

// c is the cell's running number across all programs of the chain and only shapes its name. A cell
// of a stripped VOB or a DummyCell of the IFO links the item's dummy menu scene, writes no menus
// and has still time 0.
void CellItem(ScriptFile& script, const ChainPlace& at, PGC_Number_Properties& chain,
              const Cell_Ref_Properties& ref, std::int32_t c) {
    // Video().Item(1) is read unguarded; FullProgramList keeps items with no Video entry from
    // reaching this point.
    VTS_Properties& item = DiscVTS().Item(at.v);
    VOB_ID_Properties& vob = item.Vob_Id().Item(ref.Vob_Id);
    CellID_Properties& ifoCell =
        item.Video().Item(1).VobId().Item(ref.Vob_Id).CellId().Item(ref.CELL_ID);
    const bool dummyScene = vob.Dummy || ifoCell.DummyCell;
    // The same cell can stand several times in one chain, each time with its own still time
    // and command: the reader kept one record per occurrence, taken here in play order.
    const CellVisit visit = TakeVisit(ifoCell.PGC_Number().Item(at.k));

    script.Line(6, "Item=Cell");
    script.Open(6);
    script.Key(7, "Name", MenuCellName(at.v, at.L, at.k, c));
    script.Key(7, "Linked Scene",
               dummyScene ? DummyMenuSceneName(at.v) : SceneName(at.v, ref.Vob_Id, ref.CELL_ID));
    // Menus are written only for a real scene of a VOB that has at least one sub-picture stream.
    if (!dummyScene && vob.SUB_STREAM().Count() >= 1) {
        MenuItems(script, at, vob, ref);
    }
    // The occurrence's cell command is kept only without a filter and when it names an entry of
    // the chain's cell command list; cellCommand 3 in a chain of 2 cell commands writes an empty
    // Command. "Cell3" matches the labels CommandItem writes for the "Cell" list.
    const bool command = at.vobFilter == 0 && visit.cellCommand >= 1 &&
                         visit.cellCommand <= chain.CELL_COMMAND().Count();
    script.Key(7, "Command", command ? "Cell" + std::to_string(visit.cellCommand) : "");
    script.Key(7, "Cell Still Time", dummyScene ? std::int16_t{0} : visit.cellPause);
    script.Line(7, "Access Restriction Flag=Permitted");
    script.Close(6);
}

// False gives an empty program list: for an item with no Video entry, when emptyPrograms or
// dummyVob is set, or for a Dummy chain. Without a filter every other chain gets its programs;
// with one only a chain that plays at least one cell of the filtered VOB ID.
bool FullProgramList(const ChainPlace& at, PGC_Number_Properties& chain, bool emptyPrograms,
                     bool dummyVob) {
    if (DiscVTS().Item(at.v).Video().Count() == 0 || emptyPrograms || dummyVob || chain.Dummy) {
        return false;
    }
    if (at.vobFilter == 0) {
        return true;
    }
    for (PG_Properties& program : chain.PG()) {
        for (const Cell_Ref_Properties& ref : program.cell_ref()) {
            if (ref.Vob_Id == at.vobFilter) {
                return true;
            }
        }
    }
    return false;
}

// g counts every program of the chain, written or not, so a name keeps the disc's program number,
// while c counts only the cells written. Example: filter 4 with program 1 playing VOB 3 and
// program 2 playing VOB 4 writes only program 2, named with g 2, its cell numbered 1.
void Programs(ScriptFile& script, const ChainPlace& at, PGC_Number_Properties& chain) {
    // A whole-disc project keeps every program, a per-VOB-ID one only those it plays.
    const bool everyProgram = Options().SingleMXP == 1;
    std::int32_t c = 0;
    std::int32_t g = 0;
    for (PG_Properties& program : chain.PG()) {
        ++g;
        bool head = false;
        // Without SingleMXP 1 the head is written lazily before the program's first kept cell, so
        // a program whose cells are all filtered out is left out entirely.
        auto writeHead = [&] {
            script.Line(5, "Item=Program");
            script.Open(5);
            script.Key(6, "Name", MenuProgramName(at.v, at.L, at.k, g));
            head = true;
        };
        if (everyProgram) {
            writeHead();
        }
        for (const Cell_Ref_Properties& ref : program.cell_ref()) {
            if (at.vobFilter != 0 && ref.Vob_Id != at.vobFilter) {
                continue;
            }
            if (!head) {
                writeHead();
            }
            CellItem(script, at, chain, ref, ++c);
        }
        // Closed only when opened, keeping the braces balanced for programs that were skipped.
        if (head) {
            script.Close(5);
        }
    }
}

// The chain's keys, its three command lists and its program list item are always written, even
// when the lists stay empty. With Strip_UOP set the UOP mask is all zeros whatever the chain
// holds.
void ChainItem(ScriptFile& script, const ChainPlace& at, PGC_Number_Properties& chain,
               std::int64_t chains, bool emptyPrograms, bool dummyVob) {
    script.Line(3, "Item=PGC");
    script.Open(3);
    script.Key(4, "Name", MenuChainName(at.v, at.L, at.k));
    script.Key(4, "Menu ID", MenuIdText(at, chain));
    script.Key(4, "Uop", Options().Strip_UOP != 0 ? std::string("00000000") : chain.UOPString);
    const bool neutral = at.vobFilter != 0;
    // A filtered chain writes empty Next and GoUp links, since the chains they name may not be in
    // this project.
    script.Key(4, "Next PGC", neutral ? "" : LinkedChain(at, chain.Next_PGC, chains, "Next PGC"));
    std::string goUp;
    if (!neutral) {
        // kResume is written as the keyword "resume" instead of a chain name.
        goUp = chain.GoUp_PGC == kResume ? std::string("resume")
                                         : LinkedChain(at, chain.GoUp_PGC, chains, "GoUp PGC");
    }
    script.Key(4, "GoUp PGC", goUp);
    script.Line(4, "PG Playback Mode=Sequential Playback");
    script.Line(4, "Repeat Times=0");
    script.Key(4, "PGC Still Time", chain.Still_Time);
    script.Key(4, "Palette",
               neutral ? std::string("DefaultPalette") : PaletteName(chain.Palette_Number));
    CommandItem(script, at, "Item=Pre Commands", "Pre", chain.PRE_COMMANDS());
    CommandItem(script, at, "Item=Post Commands", "Post", chain.POST_COMMAND());
    CommandItem(script, at, "Item=Cell Commands", "Cell", chain.CELL_COMMAND());
    script.Line(4, "Item=Program List");
    script.Open(4);
    if (FullProgramList(at, chain, emptyPrograms, dummyVob)) {
        Programs(script, at, chain);
    }
    script.Close(4);
    script.Close(3);
}

// The programs a per-VOB-ID title plays, one line for each of their cells of the VOB ID.
void PartOfTitleList(ScriptFile& script, const ChainPlace& unit, Language_Properties& language,
                     bool dummyVob) {
    // k and g count every chain and program, Dummy chains included, the same way GenerateVTS and
    // Programs do, so each name listed matches a program written in ChainItem.
    script.Line(3, "Item=Part Of Title List");
    script.Open(3);
    // With the VOB ID stripped the list holds only the placeholder program that GenerateDummyPGC
    // writes.
    if (dummyVob) {
        script.Line(4, "Item=" + DummyProgramName(unit.v, unit.L));
    } else if (DiscVTS().Item(unit.v).Video().Count() >= 1) {
        std::int32_t k = 0;
        for (PGC_Number_Properties& chain : language.PGC_Number()) {
            ++k;
            if (chain.Dummy) {
                continue;
            }
            std::int32_t g = 0;
            for (PG_Properties& program : chain.PG()) {
                ++g;
                for (const Cell_Ref_Properties& ref : program.cell_ref()) {
                    if (ref.Vob_Id == unit.vobFilter) {
                        script.Line(4, "Item=" + MenuProgramName(unit.v, unit.L, k, g));
                    }
                }
            }
        }
    }
    script.Close(3);
}

}  // namespace

// Start i is i times StillFrames at TargetRate: n 3 gives the timecodes of frames 0, StillFrames
// and twice StillFrames.
std::vector<std::string> GetCells(std::int32_t n) {
    std::vector<std::string> times;
    for (std::int32_t i = 0; i < n; ++i) {
        times.push_back(TimeCode(i * StillFrames(), TargetRate()));
    }
    return times;
}

// Every key of the placeholder chain is fixed and neutral. One cell is written per CELL_ID entry
// of the VOB ID; the cell names count from 0 while the linked scenes count from 1, so cell j plays
// scene j + 1.
void GenerateDummyPGC(ScriptFile& script, std::int16_t v, std::int16_t vobId, std::string_view L) {
    TraceScope scope(Proc{kModule, "GenerateDummyPGC"});
    const auto vob = DiscVTS().Item(v).Vob_Id().Find(vobId);
    if (vob == nullptr) {
        return;
    }
    script.Line(3, "Item=PGC");
    script.Open(3);
    script.Key(4, "Name", DummyChainName(v, L));
    script.Lines({
        {4, "Menu ID=No Menu"},
        {4, "Uop=00000000"},
        {4, "Next PGC="},
        {4, "GoUp PGC="},
        {4, "PG Playback Mode=Sequential Playback"},
        {4, "Repeat Times=0"},
        {4, "PGC Still Time=0"},
        {4, "Palette=DefaultPalette"},
    });
    for (const char* item : {"Item=Pre Commands", "Item=Post Commands", "Item=Cell Commands"}) {
        script.Line(4, item);
        script.Open(4);
        script.Close(4);
    }
    script.Line(4, "Item=Program List");
    script.Open(4);
    script.Line(5, "Item=Program");
    script.Open(5);
    script.Key(6, "Name", DummyProgramName(v, L));
    // Only the length of GetCells is used, which equals the VOB ID's CELL_ID count.
    const auto cells = static_cast<std::int32_t>(
        GetCells(static_cast<std::int32_t>(vob->CELL_ID().Count())).size());
    for (std::int32_t j = 0; j < cells; ++j) {
        script.Line(6, "Item=Cell");
        script.Open(6);
        script.Key(7, "Name", DummyCellName(v, L, j));
        script.Key(7, "Linked Scene", SceneName(v, vobId, j + 1));
        script.Lines({
            {7, "Command="},
            {7, "Cell Still Time=0"},
            {7, "Access Restriction Flag=Permitted"},
        });
        script.Close(6);
    }
    script.Close(5);
    script.Close(4);
    script.Close(3);
}

// j counts every unit, including those with no chains, so names stay at the disc's positions; a
// unit with PGC_Quantity below 1 writes nothing. at.k starts at 0 and is raised before each chain,
// giving the first chain number 1.
void GenerateVTS(ScriptFile& script, std::int16_t v, std::int16_t vobFilter, bool emptyPrograms,
                 bool dummyVob) {
    TraceScope scope(Proc{kModule, "GenerateVTS"});
    VTS_Properties& item = DiscVTS().Item(v);
    script.Line(1, "Item=" + BlockName(v));
    script.Open(1);
    std::int16_t j = 0;
    for (Language_Properties& unit : item.Language()) {
        ++j;
        if (unit.PGC_Quantity < 1) {
            continue;
        }
        ChainPlace at{v, j, 0, UnitItemLanguage(v, j), vobFilter};
        // A per-VOB-ID project authors a title set's cells as a title of its own.
        const bool title = vobFilter != 0 && v != 1;
        script.Line(2, title ? "Item=Title" : "Item=Language");
        script.Open(2);
        script.Key(3, "Name", BlockName(v) + at.L);
        if (!title) {
            script.Key(3, "Language", UnitLanguageCode(unit.Language_Folder));
        }
        const std::int64_t chains = unit.PGC_Number().Count();
        for (PGC_Number_Properties& chain : unit.PGC_Number()) {
            ++at.k;
            ChainItem(script, at, chain, chains, emptyPrograms, dummyVob);
        }
        // The placeholder chain follows the disc's chains, so their numbers are unchanged.
        if (dummyVob) {
            GenerateDummyPGC(script, v, vobFilter, at.L);
        }
        if (v >= 2 && vobFilter >= 1) {
            PartOfTitleList(script, at, unit, dummyVob);
        }
        script.Close(2);
    }
}

}  // namespace velundra::muxman
