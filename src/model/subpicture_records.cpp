/*
 * Gives the sub-picture records their release tracing and their child lists. The lists nest in
 * this order: stream, cell, bitmap event, highlight, and then buttons with their areas and colour
 * groups. Each accessor passes the owning record's name and the child's name to ChildList::Get.
 */
#include "model/subpicture_records.h"

namespace velundra {

SUB_STREAM_Properties::~SUB_STREAM_Properties() { TraceRecordRelease("SUB_STREAM_Properties"); }
velundra::CELL_DETAILS& SUB_STREAM_Properties::CELL_DETAILS() {
    return cellDetails_.Get("SUB_STREAM_Properties", "CELL_DETAILS");
}

CELL_DETAILS_Properties::~CELL_DETAILS_Properties() {
    TraceRecordRelease("CELL_DETAILS_Properties");
}
velundra::bmp& CELL_DETAILS_Properties::bmp() { return bmp_.Get("CELL_DETAILS_Properties", "bmp"); }

BMP_Properties::~BMP_Properties() { TraceRecordRelease("BMP_Properties"); }
velundra::HIGHLIGHT_STREAM& BMP_Properties::HIGHLIGHT_STREAM() {
    return highlightStream_.Get("BMP_Properties", "HIGHLIGHT_STREAM");
}

HIGHLIGHT_STREAM_Properties::~HIGHLIGHT_STREAM_Properties() {
    TraceRecordRelease("HIGHLIGHT_STREAM_Properties");
}
velundra::BUTTON_DETAILS& HIGHLIGHT_STREAM_Properties::BUTTON_DETAILS() {
    return buttonDetails_.Get("HIGHLIGHT_STREAM_Properties", "BUTTON_DETAILS");
}
velundra::COLOR_GROUP& HIGHLIGHT_STREAM_Properties::COLOR_GROUP() {
    return colorGroup_.Get("HIGHLIGHT_STREAM_Properties", "COLOR_GROUP");
}

BUTTON_DETAILS_Properties::~BUTTON_DETAILS_Properties() {
    TraceRecordRelease("BUTTON_DETAILS_Properties");
}
velundra::HIGH_LIGHT_AREA& BUTTON_DETAILS_Properties::HIGH_LIGHT_AREA() {
    return highLightArea_.Get("BUTTON_DETAILS_Properties", "HIGH_LIGHT_AREA");
}

// The AddWith step sets nothing, so all sixteen selection and action colour and contrast fields
// keep their default 0 for the caller to fill.
COLOR_GROUP::ItemPtr COLOR_GROUP::Add() {
    return AddWith([](COLOR_GROUP_Properties&) {});
}

}  // namespace velundra
