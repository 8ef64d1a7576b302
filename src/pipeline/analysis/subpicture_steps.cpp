#include "pipeline/analysis/subpicture_steps.h"

#include "subpicture/highlight_reader.h"
#include "subpicture/sst_cells.h"
#include "subpicture/subpicture_convert.h"
#include "subpicture/subpicture_rip.h"

namespace velundra {

SubpictureStages JobSubpictureStages() {
    return {CreateIFO, NewConvert_SUBS, LoadSSTCells};
}

void JobVobParse(const std::string& bovPath) {
    VobParse(bovPath);
}

}  // namespace velundra
