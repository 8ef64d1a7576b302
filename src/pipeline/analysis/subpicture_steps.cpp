/*
 * Binds the sub-picture library's functions to the interfaces of the VOB analysis and the run
 * driver, so callers reach them through these wrappers. Each wrapper passes its arguments and
 * result through without change.
 */
#include "pipeline/analysis/subpicture_steps.h"

#include "subpicture/display_mode_check.h"
#include "subpicture/highlight_reader.h"
#include "subpicture/process_sst.h"
#include "subpicture/sst_cells.h"
#include "subpicture/sst_rewrite.h"
#include "subpicture/subpicture_convert.h"
#include "subpicture/subpicture_rip.h"

namespace velundra {

SubpictureStages JobSubpictureStages() {
    // The order follows SubpictureStages' fields: createIfo, convertSubs, then loadSstCells.
    return {CreateIFO, NewConvert_SUBS, LoadSSTCells};
}

void JobCheckSstFor2SecondBmp(std::int16_t pgcCount, std::int16_t streamCount) {
    CheckSSTFor2SecondBMP(pgcCount, streamCount);
}

bool JobProcessSst(std::int16_t pgcCount, std::int16_t streamCount) {
    return ProcessSST(pgcCount, streamCount);
}

void JobCheckDisplayMode() { CheckDisplayMode(); }

void JobVobParse(const std::string& bovPath) {
    VobParse(bovPath);
}

}  // namespace velundra
