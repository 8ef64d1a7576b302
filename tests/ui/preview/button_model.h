#pragma once

// Menu sub-pictures with buttons for the overlay's tests, made on the preview's small job:
// a picture in stream s, cell c of a VOB with its times, one highlight, and its buttons.
#include <string>

#include "model/model.h"
#include "ui/preview/preview_model.h"

namespace velundra::testing {

struct ButtonSpec {
    std::int16_t x1{0}, y1{0}, x2{0}, y2{0};
    bool autoAction{false};
    std::string command;
    std::int16_t up{0}, down{0}, left{0}, right{0};
};

// A plain button at a place.
inline ButtonSpec At(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    ButtonSpec spec;
    spec.x1 = x1;
    spec.y1 = y1;
    spec.x2 = x2;
    spec.y2 = y2;
    return spec;
}

class ButtonModelTest : public PreviewJobTest {
protected:
    // A picture appended to cell c of stream s (both from 1), with a highlight holding the
    // buttons; none given: a picture without highlight.
    static BMP_Properties& Picture(VOB_ID_Properties& vob, std::int16_t s, std::int16_t c,
                                   const std::string& start, const std::string& duration,
                                   const std::vector<ButtonSpec>& buttons, bool enableStop = false) {
        while (vob.SUB_STREAM().Count() < s) {
            vob.SUB_STREAM().Add();
        }
        CELL_DETAILS& cells = vob.SUB_STREAM().Item(s).CELL_DETAILS();
        while (cells.Count() < c) {
            cells.Add();
        }
        BMP_Properties& picture = *cells.Item(c).bmp().Add();
        picture.Track_Start_Time_To_Video = start;
        picture.Track_Duration = duration;
        picture.EnableStop = enableStop;
        if (!buttons.empty()) {
            HIGHLIGHT_STREAM_Properties& highlight = *picture.HIGHLIGHT_STREAM().Add();
            for (const ButtonSpec& spec : buttons) {
                BUTTON_DETAILS_Properties& button = *highlight.BUTTON_DETAILS().Add();
                button.Auto_Action = spec.autoAction;
                button.Button_Action = spec.command;
                button.Up = spec.up;
                button.Down = spec.down;
                button.Left = spec.left;
                button.Right = spec.right;
                HIGH_LIGHT_AREA_Properties& area = *button.HIGH_LIGHT_AREA().Add();
                area.X1 = spec.x1;
                area.Y1 = spec.y1;
                area.X2 = spec.x2;
                area.Y2 = spec.y2;
            }
        }
        return picture;
    }

    static BUTTON_DETAILS_Properties& Button(VOB_ID_Properties& vob, std::int16_t s, std::int16_t c,
                                             std::int16_t b, std::int16_t n) {
        return vob.SUB_STREAM().Item(s).CELL_DETAILS().Item(c).bmp().Item(b).HIGHLIGHT_STREAM().Item(1)
            .BUTTON_DETAILS().Item(n);
    }
};

}  // namespace velundra::testing
