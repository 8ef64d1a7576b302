#pragma once

#include <cstdint>
#include <string>

#include "core/currency.h"
#include "core/keyed_collection.h"
#include "model/child_list.h"
#include "model/model_fwd.h"

namespace velundra {

// What the run learns and decides about one menu VOB id; position v of its list is VOB
// id v, as in the IFO-side VobId list.
struct VOB_ID_Properties {
    VOB_ID_Properties() = default;
    ~VOB_ID_Properties();

    bool Line_21_Switch_1{false};
    std::string Line_21_FilePath_1;
    bool Audio_Present{false};
    std::int16_t Audio_Stream_Quantity{0};
    bool Sub_Present{false};
    bool HighLight_Present{false};
    std::string Vob_Type;  // "Video", "StillMenu", "SlideShow" or "Combo"
    std::int32_t Frames{0};
    double Fps{0};
    std::int16_t Field_Order{0};  // 0 top field first
    bool CCE_Encoded{false};
    std::string CCE_AVS;
    std::string CCE_ECL;
    bool Pulldown{false};
    bool Dummy{false};
    bool Rejig_Encoded{false};
    std::string Rejig_File_Path;
    bool Audio_Transcoded{false};
    bool Dummy_Scanned{false};
    bool AudioSet{false};
    bool WAV{false};
    std::string QuencAVS;
    std::string QuencProg;
    std::int16_t SubStreamUsed{0};
    std::string PulldownType;
    bool ForcedStrip{false};
    std::int32_t TotalSubs{0};
    Currency cFileSize{};
    std::int32_t AudioSize{0};
    bool IsMenu{false};
    bool PalOrFilm{false};

    velundra::Audio& Audio();
    // Dense: position p is sub-picture stream number p - 1.
    velundra::SUB_STREAM& SUB_STREAM();
    // Dense by cell id.
    velundra::CELL_ID& CELL_ID();

private:
    ChildList<velundra::Audio> audio_;
    ChildList<velundra::SUB_STREAM> subStream_;
    ChildList<velundra::CELL_ID> cellId_;
};

// What the run learns and decides about one menu cell; position c is cell id c.
struct CELL_ID_Properties {
    CELL_ID_Properties() = default;
    ~CELL_ID_Properties();

    std::int32_t Frames{0};
    bool Cell_Sub_Present{false};
    bool Line_21_Switch_1{false};
    std::string Line_21_FilePath_1;
    std::int16_t Angle{0};
    std::string Data_End_Time;
    std::string Track_Duration;
    std::string Track_Scene_StartTime;
    std::int32_t StartFrame{0};
    std::int32_t EndFrame{0};
    std::int32_t TotalFrames{0};
    std::int32_t VTSM_START{0};
    std::int32_t VTSM_END{0};
    double Fps{0};
    bool Pulldown{false};
    bool CCE_Encoded{false};
    std::string CCE_ECL;
    std::string CCE_AVS;
    bool Rejig_Encoded{false};
    std::string Rejig_File_Path;
    std::string QuencAVS;
    std::int32_t PlayBackTime{0};
    std::int32_t StartSector{0};
    std::int32_t EndSector{0};
    std::int32_t ChapterPoint{0};
    std::string ActualSceneTimeWithDrop;
    std::string ActualSceneTimeWithoutDrop;
    std::string ActualSceneEndTimeWithDrop;
    std::string ActualSceneEndTimeWithOutDrop;
    std::string PulldownType;
    std::string VobType;
    std::string UOPStringForMuxman;
    bool Bmps{false};

    velundra::UOPs& UOPs();

private:
    ChildList<velundra::UOPs> uops_;
};

class Vob_Id : public KeyedCollection<VOB_ID_Properties> {
public:
    Vob_Id() : KeyedCollection("VOB_ID") {}
};

class CELL_ID : public KeyedCollection<CELL_ID_Properties> {
public:
    CELL_ID() : KeyedCollection("CELL_ID") {}
};

}  // namespace velundra
