/*
 * Settles the dummy marks in two passes over every cell reference of the current title set's
 * menus. The first pass decides each possible-dummy program chain from the highlight flag of the
 * VOB ids its cells play. The second pass carries the chains' Dummy marks over to the VOB ids. The
 * order matters because the second pass reads the marks the first one sets.
 */
#include "pipeline/analysis/dummy_pgcs.h"

#include <cstdint>
#include <functional>
#include <string>

#include "core/log_writers.h"
#include "job/demux_files.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Every cell reference of the title set's menus in the order language unit, program chain,
// program, cell; visit gets the chain, its number in its unit and the VOB id played.
void ForEachReference(
    const std::function<void(PGC_Number_Properties&, std::int64_t, VOB_ID_Properties&)>& visit) {
    VTS_Properties& titleSet = CurrentTitleSet();
    for (Language_Properties& unit : titleSet.Language()) {
        std::int64_t number = 0;
        for (PGC_Number_Properties& pgc : unit.PGC_Number()) {
            // The number restarts at 1 for each language unit, so it numbers a chain within its
            // unit only.
            ++number;
            for (PG_Properties& program : pgc.PG()) {
                for (Cell_Ref_Properties& cell : program.cell_ref()) {
                    visit(pgc, number, titleSet.Vob_Id().Item(cell.Vob_Id));
                }
            }
        }
    }
}

}  // namespace

void FalsePgcCheck() {
    OnErrorEnd(Proc{"Test", "FalsePgcCheck"}, [] {
        ForEachReference(
            [](PGC_Number_Properties& pgc, std::int64_t number, VOB_ID_Properties& vob) {
                // A chain not flagged as a possible dummy keeps its marks as they are.
                if (!pgc.Possible_Dummy) {
                    return;
                }
                if (!vob.HighLight_Present) {
                    pgc.Dummy = true;
                    WLOG("Dummy PGC found for PGC Number " + std::to_string(number));
                } else {
                    // One highlighted reference clears both marks. Later references then skip the
                    // chain, so a chain stays a dummy only if none of its references played a
                    // highlighted VOB id, whatever their order.
                    pgc.Dummy = false;
                    pgc.Possible_Dummy = false;
                }
            });
        WLOG("Checking for Dummy Vobs");
        ForEachReference([](PGC_Number_Properties& pgc, std::int64_t, VOB_ID_Properties& vob) {
            // Dummy_Scanned makes a non-dummy reference final. For example, a VOB id played by one
            // dummy chain and one real chain ends as not a dummy in either order.
            if (!vob.Dummy_Scanned && pgc.Dummy) {
                vob.Dummy = true;
            } else {
                vob.Dummy = false;
                vob.Dummy_Scanned = true;
            }
        });
    });
}

}  // namespace velundra
