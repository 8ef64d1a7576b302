#include "pipeline/analysis/subpicture_steps.h"

#include "subpicture/sst_cells.h"
#include "subpicture/subpicture_convert.h"
#include "subpicture/subpicture_rip.h"

namespace velundra {

SubpictureStages JobSubpictureStages() {
    return {CreateIFO, NewConvert_SUBS, LoadSSTCells};
}

}  // namespace velundra
