#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/keyed_collection.h"
#include "model/child_list.h"
#include "model/model_fwd.h"

namespace velundra {

// One sub-picture stream of a menu VOB.
struct SUB_STREAM_Properties {
    SUB_STREAM_Properties() = default;
    ~SUB_STREAM_Properties();

    bool StreamUsed{false};

    // Dense by cell id.
    velundra::CELL_DETAILS& CELL_DETAILS();

private:
    ChildList<velundra::CELL_DETAILS> cellDetails_;
};

// One cell within a sub-picture stream.
struct CELL_DETAILS_Properties {
    CELL_DETAILS_Properties() = default;
    ~CELL_DETAILS_Properties();

    bool HighLights{false};

    // The cell's sub-picture events in script order.
    velundra::bmp& bmp();

private:
    ChildList<velundra::bmp> bmp_;
};

// One sub-picture event: a bitmap with its timing, display area, colours and contrasts.
// Colours and contrasts keep the DVD order of pixel kinds: E2, E1, P, Bg.
struct BMP_Properties {
    BMP_Properties() = default;
    ~BMP_Properties();

    std::string Track_Start_Time_To_Video;
    std::string Data_Duration;
    std::string Track_Duration;
    std::string Cell_FileName;
    std::int32_t BCD_Duration{0};
    std::string Display_Mode;
    std::string Language;  // two-letter code
    std::string Drop;
    std::string Resolution;
    std::string FilePath;
    std::int16_t Width{0};
    std::int16_t Height{0};
    std::int16_t Display_Area_X1{0};
    std::int16_t Display_Area_X2{0};
    std::int16_t Display_Area_Y1{0};
    std::int16_t Display_Area_Y2{0};
    std::int16_t Pixel_Area_Top{0};
    std::int16_t Pixel_Area_Bottom{0};
    std::int16_t Color_E2{0};
    std::int16_t Color_E1{0};
    std::int16_t Color_Bg{0};
    std::int16_t Color_P{0};
    std::int16_t Contrast_E2{0};
    std::int16_t Contrast_E1{0};
    std::int16_t Contrast_P{0};
    std::int16_t Contrast_Bg{0};
    std::string Stop_Time_To_Video;
    std::string Stop_Duration;
    bool EnableStop{false};
    std::string ForcedStart;
    // The next eleven are carried along by bitmap copies but never set; the highlight's
    // own settings live in HIGHLIGHT_STREAM.
    std::string ButtonMode_1;
    std::string ButtonMode_2;
    std::string ButtonMode_3;
    std::string End_Time_Of_Select;
    std::int16_t Button_Offset{0};
    std::int16_t Number_Of_Buttons{0};
    std::int16_t Forced_Selected_Button{0};
    std::int16_t Forced_Activated_Button{0};
    bool Alternate_Conversion_Rule{false};
    bool Cell_Found{false};
    std::int16_t Cell_Found_Called{0};
    bool HighLight_Present{false};
    std::int16_t ConvertedHeight{0};
    std::int16_t ConvertedWidth{0};
    std::int16_t ConvertedOriginX{0};
    std::int16_t ConvertedOriginY{0};
    std::int16_t ConvertedDisplay_Area_X1{0};
    std::int16_t ConvertedDisplay_Area_X2{0};
    std::int16_t ConvertedDisplay_Area_Y1{0};
    std::int16_t ConvertedDisplay_Area_Y2{0};
    std::int16_t ConvertedPixel_Area_Top{0};
    std::int16_t ConvertedPixel_Area_Bottom{0};
    std::int16_t ConvertedSubSizeX{0};
    std::int16_t ConvertedSubSizeY{0};
    std::string EndFrame;  // the event's end time text, despite the name
    std::int32_t PTSstamp{0};
    bool AlreadyWritten{false};
    // When the unit starts to show, as the converter's script gives it before any time rule
    // moves it: 90 kHz units on its VOB id's time line, the clock of the navigation packs'
    // VOBU times counted from the VOB id's first. A record carried into a later cell keeps its
    // unit's start. None for a record that no script event made.
    std::optional<std::int64_t> SourceStart;
    // Its highlight came from a pack before SourceStart (highlight information ahead of the
    // picture, or a unit the time rules moved onto its cell's start): the first pack of the
    // unit's own time replaces it, since that is what the source shows over this picture.
    bool HighlightAhead{false};

    velundra::HIGHLIGHT_STREAM& HIGHLIGHT_STREAM();

private:
    ChildList<velundra::HIGHLIGHT_STREAM> highlightStream_;
};

// A button highlight of a navigation pack matched to a bitmap.
struct HIGHLIGHT_STREAM_Properties {
    HIGHLIGHT_STREAM_Properties() = default;
    ~HIGHLIGHT_STREAM_Properties();

    // Display types of the three button groups: "Normal", "Wide", "Letter", "Pan" or
    // their combinations joined by ", ".
    std::string ButtonMode_1;
    std::string ButtonMode_2;
    std::string ButtonMode_3;
    std::string End_Time_Of_Select;  // never set by the highlight parser
    std::int16_t Button_Offset{0};
    std::int16_t Number_Of_Buttons{0};
    std::int16_t Forced_Selected_Button{0};   // 0 none
    std::int16_t Forced_Activated_Button{0};  // 0 none
    std::int16_t Numerical{0};

    // One per button, in button order.
    velundra::BUTTON_DETAILS& BUTTON_DETAILS();
    // Colour groups 1 to 3.
    velundra::COLOR_GROUP& COLOR_GROUP();

private:
    ChildList<velundra::BUTTON_DETAILS> buttonDetails_;
    ChildList<velundra::COLOR_GROUP> colorGroup_;
};

struct BUTTON_DETAILS_Properties {
    BUTTON_DETAILS_Properties() = default;
    ~BUTTON_DETAILS_Properties();

    std::int16_t Color_Index{0};
    // Numbers of the buttons reached by the arrow keys.
    std::int16_t Left{0};
    std::int16_t Right{0};
    std::int16_t Up{0};
    std::int16_t Down{0};
    std::string Button_Action;         // the command in command text
    std::string Button_Action_String;  // its eight bytes as sixteen hexadecimal digits
    std::int32_t lAction{0};           // never set
    bool Auto_Action{false};
    bool Dummy{false};  // the button is dropped from the rebuilt menu

    // The button's rectangle, one item.
    velundra::HIGH_LIGHT_AREA& HIGH_LIGHT_AREA();

private:
    ChildList<velundra::HIGH_LIGHT_AREA> highLightArea_;
};

struct HIGH_LIGHT_AREA_Properties {
    std::int16_t X1{0};
    std::int16_t X2{0};
    std::int16_t Y1{0};
    std::int16_t Y2{0};
};

// One button colour group: nibbles of the button colour information table.
struct COLOR_GROUP_Properties {
    std::int16_t Selection_Color_E2{0};
    std::int16_t Selection_Color_E1{0};
    std::int16_t Selection_Color_P{0};
    std::int16_t Selection_Color_Bg{0};
    std::int16_t Selection_Contrast_E2{0};
    std::int16_t Selection_Contrast_E1{0};
    std::int16_t Selection_Contrast_P{0};
    std::int16_t Selection_Contrast_Bg{0};
    std::int16_t Action_Color_E2{0};
    std::int16_t Action_Color_E1{0};
    std::int16_t Action_Color_P{0};
    std::int16_t Action_Color_Bg{0};
    std::int16_t Action_Contrast_E2{0};
    std::int16_t Action_Contrast_E1{0};
    std::int16_t Action_Contrast_P{0};
    std::int16_t Action_Contrast_Bg{0};
};

class SUB_STREAM : public KeyedCollection<SUB_STREAM_Properties> {
public:
    SUB_STREAM() : KeyedCollection("SUB_STREAM") {}
};

class CELL_DETAILS : public KeyedCollection<CELL_DETAILS_Properties> {
public:
    CELL_DETAILS() : KeyedCollection("CELL_DETAILS") {}
};

class bmp : public KeyedCollection<BMP_Properties> {
public:
    bmp() : KeyedCollection("BMP") {}
};

class HIGHLIGHT_STREAM : public KeyedCollection<HIGHLIGHT_STREAM_Properties> {
public:
    HIGHLIGHT_STREAM() : KeyedCollection("HIGHLIGHT_STREAM") {}
};

class BUTTON_DETAILS : public KeyedCollection<BUTTON_DETAILS_Properties> {
public:
    BUTTON_DETAILS() : KeyedCollection("BUTTON_DETAILS") {}
};

class HIGH_LIGHT_AREA : public KeyedCollection<HIGH_LIGHT_AREA_Properties> {
public:
    HIGH_LIGHT_AREA() : KeyedCollection("HIGH_LIGHT_AREA") {}
};

// Its records are made with no arguments and no key.
class COLOR_GROUP : public KeyedCollection<COLOR_GROUP_Properties> {
public:
    COLOR_GROUP() : KeyedCollection("COLOR_GROUP") {}
    ItemPtr Add();
};

}  // namespace velundra
