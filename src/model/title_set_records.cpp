/*
 * Holds the out-of-line parts of the title-set records. Each destructor reports the release
 * through TraceRecordRelease, and each child-list accessor hands its owner and list name to
 * ChildList::Get. The two Add methods fill a new collection item through AddWith.
 */
#include "model/title_set_records.h"

#include "model/menu_vob_records.h"
#include "model/navigation_records.h"

namespace velundra {

VTS_Properties::~VTS_Properties() { TraceRecordRelease("VTS_Properties"); }
velundra::Video& VTS_Properties::Video() { return video_.Get("VTS_Properties", "Video"); }
velundra::Audio& VTS_Properties::Audio() { return audio_.Get("VTS_Properties", "Audio"); }
velundra::Language& VTS_Properties::Language() {
    return language_.Get("VTS_Properties", "Language");
}
velundra::TITLES& VTS_Properties::TITLES() { return titles_.Get("VTS_Properties", "TITLES"); }
velundra::Vob_Id& VTS_Properties::Vob_Id() { return vobId_.Get("VTS_Properties", "Vob_Id"); }

Video_Properties::~Video_Properties() { TraceRecordRelease("Video_Properties"); }
velundra::VobId& Video_Properties::VobId() { return vobId_.Get("Video_Properties", "VobId"); }

VobID_Properties::~VobID_Properties() { TraceRecordRelease("VobID_Properties"); }
velundra::CellId& VobID_Properties::CellId() {
    return cellId_.Get("VobID_Properties", "CellId");
}

CellID_Properties::~CellID_Properties() { TraceRecordRelease("CellID_Properties"); }
velundra::PGC_Number& CellID_Properties::PGC_Number() {
    return pgcNumber_.Get("CellID_Properties", "PGC_Number");
}

// Title goes into Title_Quantity. The three paths are stored as given, and every other field keeps
// its default.
VTS::ItemPtr VTS::Add(std::int16_t Title, std::string_view Out, std::string_view Root,
                      std::string_view IFO) {
    return AddWith([&](VTS_Properties& r) {
        r.Title_Quantity = Title;
        r.OutputDir = Out;
        r.Root = Root;
        r.OriginalIfo = IFO;
    });
}

// Bitrate stays 0. Per the field's comment, it is set only for streams demuxed from a menu VOB.
Audio::ItemPtr Audio::Add(std::string_view cType, std::string_view cLanguage) {
    return AddWith([&](Audio_Properties& r) {
        r.Audio_Type = cType;
        r.Language = cLanguage;
    });
}

}  // namespace velundra
