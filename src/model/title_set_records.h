#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/currency.h"
#include "core/keyed_collection.h"
#include "model/child_list.h"
#include "model/model_fwd.h"

namespace velundra {

// One IFO of the source disc: the video manager or a title set. In DiscVTS the video
// manager stands at 1 and title set n at n + 1; in TitleVTS title set n stands at n.
struct VTS_Properties {
    VTS_Properties() = default;
    ~VTS_Properties();

    std::string VTS_Type;  // "Default" once the menus were given the default palette
    std::int16_t Title_Quantity{0};
    std::string OutputDir;
    std::string Root;
    std::string OriginalIfo;
    bool Split_Cell{false};
    // Sub-picture stream numbers (decimal text) recorded per display variant.
    std::string Wide;
    std::string Normal;
    std::string Letter;
    std::string Pan;
    bool ForcedStrip{false};
    Currency Size{};
    bool Authored{false};
    bool Abort{false};
    bool SubsPresent{false};
    bool UpdateIfoForSubs{false};

    velundra::Video& Video();
    velundra::Audio& Audio();
    velundra::Language& Language();
    velundra::TITLES& TITLES();
    velundra::Vob_Id& Vob_Id();

private:
    ChildList<velundra::Video> video_;
    ChildList<velundra::Audio> audio_;
    ChildList<velundra::Language> language_;
    ChildList<velundra::TITLES> titles_;
    ChildList<velundra::Vob_Id> vobId_;
};

// The menu video attributes of an IFO; its list holds one item once the menus were read.
struct Video_Properties {
    Video_Properties() = default;
    ~Video_Properties();

    std::string Standard;
    std::string Size;
    std::string Aspect_Ratio;
    std::string Bitrate;
    bool Line_21_Switch_1{false};
    bool Line_21_Switch_2{false};
    std::int16_t SubStream_Quantity{0};
    std::int16_t Audio_Quantity{0};
    std::string Mpeg_Type;
    bool LetterBoxed{false};
    std::string Camera;
    bool Display_Pan_Scan{false};
    bool Display_LetterBoxed{false};
    std::string Display_Mode;
    std::string Display;

    // The IFO side of the menu cells, dense by VOB id.
    velundra::VobId& VobId();

private:
    ChildList<velundra::VobId> vobId_;
};

// A menu audio stream declared in the IFO, or a demuxed audio stream of a menu VOB.
struct Audio_Properties {
    std::string Audio_Type;
    std::int32_t Bitrate{0};  // kbit/s; only for the streams of a menu VOB
    std::string Language;
};

// One menu VOB id on the IFO side; position v of its list is VOB id v.
struct VobID_Properties {
    VobID_Properties() = default;
    ~VobID_Properties();

    // Dense by cell id.
    velundra::CellId& CellId();

private:
    ChildList<velundra::CellId> cellId_;
};

// One menu cell on the IFO side; position c of its list is cell id c.
struct CellID_Properties {
    CellID_Properties() = default;
    ~CellID_Properties();

    std::int32_t Frames{0};
    std::int32_t BCD{0};  // the four playback-time bytes read as one big-endian number
    bool DummyCell{false};
    std::int16_t CellPause{0};
    std::int16_t CellCommand{0};
    std::int16_t Angle{0};

    // The cell's visit records, one per PGC position within a language unit (dense).
    velundra::PGC_Number& PGC_Number();

private:
    ChildList<velundra::PGC_Number> pgcNumber_;
};

class VTS : public KeyedCollection<VTS_Properties> {
public:
    VTS() : KeyedCollection("VTS") {}
    ItemPtr Add(std::int16_t Title, std::string_view Out, std::string_view Root,
                std::string_view IFO);
};

class Video : public KeyedCollection<Video_Properties> {
public:
    Video() : KeyedCollection("Video") {}
};

class Audio : public KeyedCollection<Audio_Properties> {
public:
    Audio() : KeyedCollection("Audio") {}
    ItemPtr Add(std::string_view cType, std::string_view cLanguage);
};

class VobId : public KeyedCollection<VobID_Properties> {
public:
    VobId() : KeyedCollection("VobID") {}
};

class CellId : public KeyedCollection<CellID_Properties> {
public:
    CellId() : KeyedCollection("CellID") {}
};

}  // namespace velundra
