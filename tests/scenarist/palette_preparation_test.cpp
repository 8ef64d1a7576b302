// The palettes of a title set's menus before its tracks: shared cells take one palette, a
// conflict or stripped sub-pictures fall back to the default palette.
#include <gtest/gtest.h>

#include <set>

#include "scenario_test_support.h"
#include "scenarist/track_parts.h"

namespace velundra::testing {
namespace {

using Cell = std::pair<int, int>;  // VOB ID, cell ID

struct ChainSpec {
    int palette;
    std::vector<Cell> cells;
};

struct PaletteCase {
    std::string name;
    std::vector<std::vector<ChainSpec>> units;
    std::set<Cell> subPictureCells;
    bool forcedStrip{false};
    std::vector<std::vector<int>> expected;  // the palettes afterwards, per unit
    bool reset{false};                       // VTS_Type "Default"
    bool conflictLogged{false};
};

class PalettePreparationTest : public ScenarioTest {
protected:
    // A title set of two still-menu VOB IDs of two cells each, with its menus; every program
    // chain plays its cells in one program. The IFO side of every cell lists the chains that
    // play it.
    VTS_Properties& MakeTitleSet(const PaletteCase& c) {
        AddTitleSet({});
        VTS_Properties& titleSet = AddTitleSet({{"StillMenu", 2}, {"StillMenu", 2}});
        titleSet.ForcedStrip = c.forcedStrip;
        titleSet.VTS_Type = "Menus";
        VobId& ifoVobs = titleSet.Video().Item(1).VobId();
        while (ifoVobs.Count() < 2) {
            ifoVobs.Add();
        }
        for (VobID_Properties& vob : ifoVobs) {
            while (vob.CellId().Count() < 2) {
                vob.CellId().Add();
            }
        }
        for (const Cell& cell : c.subPictureCells) {
            titleSet.Vob_Id().Item(cell.first).CELL_ID().Item(cell.second).Cell_Sub_Present = true;
        }
        for (const std::vector<ChainSpec>& unit : c.units) {
            Language_Properties& language =
                AddUnit(titleSet, "l" + std::to_string(titleSet.Language().Count()),
                        std::vector<int>(unit.size(), 0));
            for (std::size_t k = 0; k < unit.size(); ++k) {
                PGC_Number_Properties& chain = language.PGC_Number().Item(k + 1);
                chain.Palette_Number = static_cast<std::int16_t>(unit[k].palette);
                AddProgram(chain, unit[k].cells);
                for (const Cell& cell :
                     std::set<Cell>(unit[k].cells.begin(), unit[k].cells.end())) {
                    ifoVobs.Item(cell.first).CellId().Item(cell.second).PGC_Number().Add(0);
                }
            }
        }
        return titleSet;
    }

    static std::vector<std::vector<int>> Palettes(VTS_Properties& titleSet) {
        std::vector<std::vector<int>> palettes;
        for (Language_Properties& unit : titleSet.Language()) {
            palettes.emplace_back();
            for (const PGC_Number_Properties& chain : unit.PGC_Number()) {
                palettes.back().push_back(chain.Palette_Number);
            }
        }
        return palettes;
    }
};

TEST_F(PalettePreparationTest, SharedCellsTakeOnePaletteOrTheTitleSetFallsBackToTheDefault) {
    const Cell shared{1, 1};
    const Cell other{1, 2};
    const Cell third{2, 1};
    const std::vector<PaletteCase> cases = {
        {"one unit, two menus share a cell: the second takes the first's palette",
         {{{3, {shared}}, {5, {shared}}}},
         {},
         false,
         {{3, 3}}},
        {"sub-pictures in the second menu block the copy: the conflict resets",
         {{{3, {shared}}, {5, {shared, other}}}},
         {other},
         false,
         {{0, 0}},
         true,
         true},
        {"palettes 0 and 4 on a shared cell are no conflict",
         {{{0, {shared}}, {4, {shared, other}}}},
         {other},
         false,
         {{0, 4}}},
        {"stripped sub-pictures put every menu on the default palette",
         {{{3, {shared}}, {5, {other}}}, {{6, {third}}}},
         {},
         true,
         {{0, 0}, {0}},
         true},
        {"no shared cell changes nothing", {{{3, {shared}}, {5, {other}}}}, {}, false, {{3, 5}}},
        // The chains sharing the cell are the first and third of the second unit: their
        // running numbers across the units (5 and 7) name no chain of either unit, yet the
        // copy must reach the third chain, and nothing must conflict.
        {"two units: the copy reaches the sharing chain of the second unit",
         {{{1, {other}}, {2, {other}}, {3, {other}}, {4, {other}}},
          {{2, {shared}}, {7, {third}}, {6, {shared}}, {8, {third}}}},
         {},
         false,
         {{1, 1, 1, 1}, {2, 7, 2, 7}}},
        // The first unit's chains 1 and 2 share a cell; the second unit's chain 2 shares
        // nothing and keeps its own palette.
        {"two units: a chain at the same position that shares nothing keeps its palette",
         {{{3, {shared}}, {5, {shared}}}, {{6, {other}}, {8, {third}}}},
         {},
         false,
         {{3, 3}, {6, 8}}},
        // Two groups of shared cells: each takes the palette of its own first chain. Taking
        // the first group's palette for the second group would make a conflict there.
        {"one unit, two groups of shared cells",
         {{{3, {shared}}, {5, {shared}}, {7, {other, third}}, {9, {other}}}},
         {third},
         false,
         {{3, 3, 7, 7}}},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.name);
        StartJobModel();
        const std::string logBefore = LogLines();
        VTS_Properties& titleSet = MakeTitleSet(c);
        PreparePalettes(titleSet);
        EXPECT_EQ(Palettes(titleSet), c.expected);
        EXPECT_EQ(titleSet.VTS_Type, c.reset ? "Default" : "Menus");
        const std::string log = LogLines().substr(logBefore.size());
        std::size_t lines = 0;
        for (std::size_t at = 0;
             (at = log.find("Palette reset to default", at)) != std::string::npos; ++at) {
            ++lines;
        }
        EXPECT_EQ(lines, c.conflictLogged ? 1u : 0u);
    }
}

TEST_F(PalettePreparationTest, ATitleSetWithoutMenusKeepsItsType) {
    AddTitleSet({});
    VTS_Properties& titleSet = *DiscVTS().Add(0, "", "", "");
    titleSet.ForcedStrip = true;
    PreparePalettes(titleSet);
    EXPECT_EQ(titleSet.VTS_Type, "");
}

}  // namespace
}  // namespace velundra::testing
