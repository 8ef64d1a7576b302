#pragma once

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "model/dense_fill.h"
#include "scenarist/section_writers.h"
#include "script_test_support.h"

namespace velundra::testing {

// Hand-made menus for the scenario writer's tests, on top of ScriptTest's title sets.
class ScenarioTest : public ScriptTest {
protected:
    // A language unit of the code whose chains have these menu types (PGC_Type).
    Language_Properties& AddUnit(VTS_Properties& item, const std::string& code,
                                 const std::vector<int>& types) {
        Language_Properties& unit = *item.Language().Add(0, code);
        for (int type : types) {
            unit.PGC_Number().Add(static_cast<std::int16_t>(type));
        }
        unit.PGC_Quantity = static_cast<std::int16_t>(types.size());
        return unit;
    }

    static PGC_Number_Properties& Chain(std::int64_t v, std::int64_t j, std::int64_t k) {
        return DiscVTS().Item(v).Language().Item(j).PGC_Number().Item(k);
    }

    // A program of the chain playing these (VOB ID, cell ID) cells.
    static void AddProgram(PGC_Number_Properties& chain,
                           const std::vector<std::pair<int, int>>& cells) {
        PG_Properties& program = *chain.PG().Add();
        for (auto [vob, cell] : cells) {
            program.cell_ref().Add(static_cast<std::int16_t>(vob), static_cast<std::int16_t>(cell));
        }
    }

    // The same, and each cell that the domain has gets its occurrence slot for the chain's
    // position, as the reader records it (still time and cell command 0: Visit sets them);
    // the scenario writer takes one for every cell it writes.
    static void AddPlayedProgram(PGC_Number_Properties& chain,
                                 const std::vector<std::pair<int, int>>& cells) {
        AddProgram(chain, cells);
        const auto [v, k] = PlaceOfChain(chain);
        for (auto [vob, cell] : cells) {
            CellID_Properties* record = IfoCellRecord(v, vob, cell);
            if (record != nullptr) {
                PGC_Number_Properties& slots = DenseItem(record->PGC_Number(), k);
                slots.NewCellPause.push_back(0);
                slots.NewCellCommand.push_back(0);
                slots.Read.push_back(false);
            }
        }
    }

    // The IFO side of a cell of DiscVTS item v, or nullptr when the domain has none.
    static CellID_Properties* IfoCellRecord(std::int64_t v, int vob, int cell) {
        const auto item = DiscVTS().Find(v);
        if (item == nullptr || item->Video().Count() == 0) {
            return nullptr;
        }
        const auto ifoVob = item->Video().Item(1).VobId().Find(vob);
        return ifoVob == nullptr ? nullptr : ifoVob->CellId().Find(cell).get();
    }

    // Occurrence `slot` (from 1) of the cell in chain position k: its still time and cell
    // command number.
    static void Visit(std::int64_t v, int vob, int cell, std::int64_t k, std::size_t slot,
                      int pause, int command) {
        PGC_Number_Properties& slots = IfoCellRecord(v, vob, cell)->PGC_Number().Item(k);
        slots.NewCellPause.at(slot) = static_cast<std::int16_t>(pause);
        slots.NewCellCommand.at(slot) = static_cast<std::int16_t>(command);
    }

    // DiscVTS position and position in its unit of a menu chain.
    static std::pair<std::int64_t, std::int64_t> PlaceOfChain(const PGC_Number_Properties& chain) {
        std::int64_t v = 0;
        for (VTS_Properties& item : DiscVTS()) {
            ++v;
            for (Language_Properties& unit : item.Language()) {
                std::int64_t k = 0;
                for (PGC_Number_Properties& candidate : unit.PGC_Number()) {
                    ++k;
                    if (&candidate == &chain) {
                        return {v, k};
                    }
                }
            }
        }
        return {0, 0};
    }

    // A title of TitleVTS title set `titleSet`, with its number on the disc and, per chain,
    // the chapter each program starts.
    static void AddTitle(std::int64_t titleSet, int number,
                         const std::vector<std::vector<int>>& chainChapters) {
        while (TitleVTS().Count() < titleSet) {
            TitleVTS().Add(0, "", "", "");
        }
        TITLES_Properties& title = *TitleVTS().Item(titleSet).TITLES().Add();
        title.TitleNumber = static_cast<std::int16_t>(number);
        title.VTS = static_cast<std::int16_t>(titleSet);
        title.VTS_TTN = static_cast<std::int16_t>(TitleVTS().Item(titleSet).TITLES().Count());
        for (const std::vector<int>& chapters : chainChapters) {
            PGC_Number_Properties& chain = *title.PGC_Number().Add(0);
            for (int chapter : chapters) {
                chain.PG().Add()->Chapter = static_cast<std::int16_t>(chapter);
            }
        }
    }

    // A title jump of a navigation command of title set titleSet (0 the video manager) to
    // chapter `chapter` of title `title` (0: the title itself), as TitleJumpList holds it.
    static void AddJump(int titleSet, int title, int chapter) {
        TempCommands_Properties& jump = *TitleJumpList().Add();
        jump.VTS = static_cast<std::int16_t>(titleSet);
        jump.Title = static_cast<std::int16_t>(title);
        jump.Program = static_cast<std::int16_t>(chapter);
    }

    // The chapter jumps of a test disc's menu buttons, which the highlight stage records as
    // it decodes the button commands: "jump title T chapter C" in title set N's menus.
    static void AddButtonChapterJumps(const KeyValues& manifest) {
        static const std::regex key(R"(vts\[(\d+)\]\.menu\..*\.button\[\d+\]\.src)");
        static const std::regex jump(R"(jump title (\d+) chapter (\d+);)");
        for (const std::string& k : manifest.KeysStartingWith("vts[")) {
            std::smatch m;
            std::smatch j;
            const std::string value = manifest.Get(k);
            if (std::regex_match(k, m, key) && std::regex_search(value, j, jump)) {
                AddJump(std::stoi(m[1]), std::stoi(j[1]), std::stoi(j[2]));
            }
        }
    }

    // The main log with its lines ended by "\n" alone.
    std::string LogLines() const {
        std::string text = MainLogText();
        std::erase(text, '\r');
        return text;
    }

    // The scenario section written by GenerateLayout alone, for the batch of every title set.
    std::string WriteLayout() {
        BatchFirstTitleSet = 1;
        BatchLastTitleSet = static_cast<std::int16_t>(DiscVTS().Count());
        const auto file = dir / "layout.SCP";
        {
            ScriptFile script(file);
            GenerateLayout(script);
            script.Finish();
        }
        return ReadFile(file);
    }
};

}  // namespace velundra::testing
