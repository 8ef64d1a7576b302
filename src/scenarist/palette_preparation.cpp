#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/log_writers.h"
#include "model/model.h"
#include "scenarist/track_parts.h"

namespace velundra {
namespace {

// A menu program chain by its language unit and its position in the unit, both from 1.
struct ChainPlace {
    std::int64_t unit{0};
    std::int64_t position{0};
    bool operator==(const ChainPlace&) const = default;
};

// One reference to a cell that more than one reference of the title set plays.
struct SharedCell {
    std::int16_t vob{0};
    std::int16_t cell{0};
    ChainPlace chain;
    bool chainHasSubPictures{false};
};

PGC_Number_Properties& ChainAt(VTS_Properties& titleSet, const ChainPlace& place) {
    return titleSet.Language().Item(place.unit).PGC_Number().Item(place.position);
}

// Calls visit(place, cell reference) for every cell reference of the title set's menus, in
// the order of units, program chains, programs and references.
template <class Visit>
void WalkCellReferences(VTS_Properties& titleSet, Visit&& visit) {
    std::int64_t j = 0;
    for (Language_Properties& unit : titleSet.Language()) {
        ++j;
        std::int64_t k = 0;
        for (PGC_Number_Properties& chain : unit.PGC_Number()) {
            ++k;
            for (PG_Properties& program : chain.PG()) {
                for (const Cell_Ref_Properties& ref : program.cell_ref()) {
                    visit(ChainPlace{j, k}, chain, ref);
                }
            }
        }
    }
}

bool CellHasSubPictures(VTS_Properties& titleSet, const Cell_Ref_Properties& ref) {
    VOB_ID_Properties& vob = titleSet.Vob_Id().Item(ref.Vob_Id);
    if (vob.Vob_Type == "Video") {
        return vob.Sub_Present;
    }
    return vob.CELL_ID().Item(ref.CELL_ID).Cell_Sub_Present;
}

// Every reference to a cell that the title set plays more than once, in walk order, with
// whether its program chain plays sub-pictures anywhere.
std::vector<SharedCell> FindSharedCells(VTS_Properties& titleSet) {
    std::map<std::pair<std::int16_t, std::int16_t>, std::int64_t> plays;
    WalkCellReferences(
        titleSet, [&](const ChainPlace&, PGC_Number_Properties&, const Cell_Ref_Properties& ref) {
            ++plays[{ref.Vob_Id, ref.CELL_ID}];
        });
    std::vector<SharedCell> shared;
    std::vector<ChainPlace> withSubPictures;
    WalkCellReferences(titleSet, [&](const ChainPlace& place, PGC_Number_Properties&,
                                     const Cell_Ref_Properties& ref) {
        if (CellHasSubPictures(titleSet, ref)) {
            withSubPictures.push_back(place);
        }
        if (plays[{ref.Vob_Id, ref.CELL_ID}] > 1) {
            shared.push_back({ref.Vob_Id, ref.CELL_ID, place, false});
        }
    });
    for (SharedCell& record : shared) {
        for (const ChainPlace& place : withSubPictures) {
            record.chainHasSubPictures = record.chainHasSubPictures || place == record.chain;
        }
    }
    return shared;
}

// A program chain without sub-pictures that shares a cell takes the palette of the first
// program chain that plays that cell. The source is found per cell, by unit and position:
// counting chains across units, or always copying from the first shared cell's chain, gives
// a chain that shares nothing another's palette, or makes a conflict where none was.
void CopySharedPalettes(VTS_Properties& titleSet, const std::vector<SharedCell>& shared) {
    for (std::size_t k = 1; k < shared.size(); ++k) {
        const SharedCell& record = shared[k];
        if (record.chainHasSubPictures) {
            continue;
        }
        for (std::size_t first = 0; first < k; ++first) {
            if (shared[first].vob == record.vob && shared[first].cell == record.cell) {
                ChainAt(titleSet, record.chain).Palette_Number =
                    ChainAt(titleSet, shared[first].chain).Palette_Number;
                break;
            }
        }
    }
}

// A cell that two program chains play with two palettes other than the default: the
// authoring gives a scene one palette, so the title set must fall back to the default one.
bool PalettesConflict(VTS_Properties& titleSet) {
    const std::int64_t vobs = titleSet.Vob_Id().Count();
    if (vobs == 0) {
        return false;  // a title set without menus may have no menu video attributes either
    }
    VobId& ifoVobs = titleSet.Video().Item(1).VobId();
    for (std::int64_t v = 1; v <= vobs; ++v) {
        CellId& ifoCells = ifoVobs.Item(v).CellId();
        const std::int64_t cells = ifoCells.Count();
        for (std::int64_t c = 1; c <= cells; ++c) {
            if (ifoCells.Item(c).PGC_Number().Count() < 2) {
                continue;
            }
            std::int16_t reference = 0;
            bool conflict = false;
            WalkCellReferences(titleSet, [&](const ChainPlace&, PGC_Number_Properties& chain,
                                             const Cell_Ref_Properties& ref) {
                if (conflict || ref.Vob_Id != v || ref.CELL_ID != c) {
                    return;
                }
                if (reference == 0) {
                    reference = chain.Palette_Number;
                }
                conflict = chain.Palette_Number != reference;
            });
            if (conflict) {
                WLOG("Palette reset to default");
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void PreparePalettes(VTS_Properties& titleSet) {
    const std::vector<SharedCell> shared = FindSharedCells(titleSet);
    CopySharedPalettes(titleSet, shared);
    const bool conflict = PalettesConflict(titleSet);
    if (!titleSet.ForcedStrip && !conflict) {
        return;
    }
    for (Language_Properties& unit : titleSet.Language()) {
        for (PGC_Number_Properties& chain : unit.PGC_Number()) {
            chain.Palette_Number = 0;
            titleSet.VTS_Type = "Default";
        }
    }
}

}  // namespace velundra
