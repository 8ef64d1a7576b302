/*
 * Gives the menu VOB and menu cell records their release tracing and their child lists: each
 * accessor passes the owning record's name and the child's name to ChildList::Get and returns the
 * list it gives back.
 */
#include "model/menu_vob_records.h"

#include "model/navigation_records.h"
#include "model/subpicture_records.h"
#include "model/title_set_records.h"

namespace velundra {

VOB_ID_Properties::~VOB_ID_Properties() { TraceRecordRelease("VOB_ID_Properties"); }
velundra::Audio& VOB_ID_Properties::Audio() { return audio_.Get("VOB_ID_Properties", "Audio"); }
velundra::SUB_STREAM& VOB_ID_Properties::SUB_STREAM() {
    return subStream_.Get("VOB_ID_Properties", "SUB_STREAM");
}
velundra::CELL_ID& VOB_ID_Properties::CELL_ID() {
    return cellId_.Get("VOB_ID_Properties", "CELL_ID");
}

CELL_ID_Properties::~CELL_ID_Properties() { TraceRecordRelease("CELL_ID_Properties"); }
velundra::UOPs& CELL_ID_Properties::UOPs() { return uops_.Get("CELL_ID_Properties", "UOPs"); }

}  // namespace velundra
