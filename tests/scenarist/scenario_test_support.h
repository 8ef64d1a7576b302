#pragma once

#include <regex>
#include <string>
#include <utility>
#include <vector>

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
