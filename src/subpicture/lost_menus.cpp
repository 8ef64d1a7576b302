/*
 * Logs and notes a job loss for each sub-picture-showing menu chain of the current title set,
 * naming it by title set, position and language folder.
 */
#include "subpicture/lost_menus.h"

#include "core/job_state.h"
#include "core/log_writers.h"
#include "job/demux_files.h"
#include "job/job_outcome.h"
#include "model/model.h"

namespace velundra {

void NoteMenusLosingSubpictures(const std::string& why) {
    // Index 1 is the video manager; index n is title set n-1.
    const std::string where = CurrentTitleSetIndex == 1
                                  ? std::string("Video manager")
                                  : "Title set " + std::to_string(CurrentTitleSetIndex - 1);
    for (Language_Properties& unit : CurrentTitleSet().Language()) {
        // k counts every chain, so the menu number is the chain's position even when earlier
        // chains show no sub-pictures.
        std::int64_t k = 0;
        for (PGC_Number_Properties& chain : unit.PGC_Number()) {
            ++k;
            if (!chain.SubsPresent) {
                continue;
            }
            const std::string loss = where + " menu " + std::to_string(k) + " (" +
                                     unit.Language_Folder + ") loses its sub-pictures and buttons: " +
                                     why;
            WLOG(loss);
            NoteJobLoss(loss);
        }
    }
}

}  // namespace velundra
