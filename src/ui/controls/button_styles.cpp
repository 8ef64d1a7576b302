// The painters of the eight face styles: each chooses its colours and composes the face from
// the primitives.
#include "ui/controls/button_control.h"

namespace velundra::ui {
namespace {

// Used by style 0 as the light inner bevel edge.
constexpr int kLightGrey = Rgb(233, 233, 233);

// Style 2's ring colours C(1) to C(8) by face-state number (normal, focused, pressed, hot):
// the base colour shifted (blue in proportion) or a fixed colour.
struct RingColor {
    bool shifted;
    int value;
};
// Rows are indexed by lists.faceState, so it must be 0 to 3 before the lookup. Entry i fills bevel
// slot c[i + 1].
constexpr RingColor kStyle2Rings[4][8] = {
    {{true, -10}, {true, 10}, {true, -24}, {true, -32}, {true, -5}, {true, 16}, {true, -36},
     {true, -48}},
    {{false, 0xF0D1B5}, {false, 0xF7D7BD}, {false, 0xF0D1B5}, {false, 0xE7AE8C},
     {false, 0xE7AE8C}, {false, 0xFFDFBF}, {false, 0xE7AE8C}, {false, 0xEF826B}},
    {{true, -22}, {true, -24}, {true, 0}, {true, 10}, {true, -32}, {true, -32}, {true, 5},
     {true, 16}},
    {{false, 0x6BCBFF}, {false, 0x8CDBFF}, {false, 0x6BCBFF}, {false, 0x31B2FF},
     {false, 0x31B2FF}, {false, 0xA6E9FF}, {false, 0x31B2FF}, {false, 0x0096E7}},
};

// Fills c[first] through c[last] inclusive; last must stay within 12 for the 13-slot array.
void SetEdges(std::array<int, 13>& c, int first, int last, int color) {
    for (int i = first; i <= last; ++i) {
        c[static_cast<std::size_t>(i)] = color;
    }
}

}  // namespace

// Enabled buttons also return -1, so only disabled toggles get the fixed grey.
int lvButtons_H::CommonCaptionColor() const {
    // A disabled toggle shows a flat grey caption, any other button the classic disabled look.
    return (isEnabled() || mode_ == 0) ? -1 : kGrey;
}

// Every style follows the same order: choose face colour f, paint the background, stop if no
// preparation is wanted, draw the caption, set bevel slots c[1] to c[12] for the face state, draw
// the rings, frame, and draw the focus indicator.
void lvButtons_H::PaintStyle0(PainterLists& lists) {
    int f = (IsToggle() && value_) ? colors_.checkedFace : colors_.face;
    int g = TranslateColor(gradientColor_);
    const int t = CommonCaptionColor();
    int k = t;
    int hover = colors_.hoverFace;
    PaintBackground(f, lists, g, hover);
    // With preparation 0, only the background is painted; caption, bevel, frame and focus
    // indicator are all skipped.
    if (lists.preparation == 0) {
        return;
    }
    bool noGreyPass = IsToggle();
    DrawCaption(f, t, value_, noGreyPass);
    // Only shapes 0 to 3 get bevel rings; higher shapes go straight to the frame.
    if (buttonShape_ <= 3) {
        int light = PressedLook() ? f : kLightGrey;
        // A checked or held button is forced into face state 3 with a light-grey edge and a black
        // focus indicator. An unchecked slanted shape takes its focus colour from the face
        // darkened by 48.
        if (ToggleHeld() || value_) {
            lists.faceState = 3;
            light = kLightGrey;
            k = kBlack;
        } else if (buttonShape_ >= 1) {
            k = ShiftColor(f, -48);
        }
        auto& c = lists.colors;
        // Slots 1 to 8 are reset to -1 first, so any pair a case leaves unset keeps -1.
        SetEdges(c, 1, 8, -1);
        switch (lists.faceState) {
        case 0:
            SetEdges(c, 5, 6, light);
            SetEdges(c, 7, 8, kGrey);
            break;
        case 1:
            SetEdges(c, 1, 2, light);
            SetEdges(c, 3, 4, kGrey);
            SetEdges(c, 5, 6, kWhite);
            SetEdges(c, 7, 8, kBlack);
            break;
        case 2:
            SetEdges(c, 7, 8, kGrey);
            break;
        default:
            SetEdges(c, 7, 8, light);
            break;
        }
        // Unchecked faces get 9 and 10 white (black when shown as default) and 11 and 12 black.
        // Checked or held faces get the two pairs reversed.
        if (!value_ && !ToggleHeld()) {
            SetEdges(c, 9, 10, (state_ & kShownAsDefault) != 0 ? kBlack : kWhite);
            SetEdges(c, 11, 12, kBlack);
        } else {
            SetEdges(c, 9, 10, kBlack);
            SetEdges(c, 11, 12, kWhite);
        }
        DrawBevelRings(lists);
    }
    FrameAndPreparation(lists);
    DrawFocusIndicator(k, value_, false);
}

// Face state is 2 when checked or held, and otherwise at least 1, so state 0 never reaches the
// rings here.
void lvButtons_H::PaintStyle1(PainterLists& lists) {
    int f = (IsToggle() && value_) ? colors_.checkedFace : colors_.face;
    int g = TranslateColor(gradientColor_);
    const int t = CommonCaptionColor();
    int k = t;
    int hover = colors_.hoverFace;
    PaintBackground(f, lists, g, hover);
    if (lists.preparation == 0) {
        return;
    }
    bool noGreyPass = IsToggle();
    DrawCaption(f, t, value_, noGreyPass);
    if (buttonShape_ <= 3) {
        if (ToggleHeld() || value_) {
            k = kBlack;
            lists.faceState = 2;
        } else {
            if (buttonShape_ >= 1) {
                k = ShiftColor(f, -48);
            }
            if (lists.faceState < 2) {
                lists.faceState = 1;
            }
        }
        auto& c = lists.colors;
        const bool pressed = lists.faceState == 2;
        // Being pressed swaps white and grey between slots {1,2,5,6} and {3,4,7,8}.
        for (const int i : {1, 2, 5, 6}) {
            c[static_cast<std::size_t>(i)] = pressed ? kGrey : kWhite;
        }
        for (const int i : {3, 4, 7, 8}) {
            c[static_cast<std::size_t>(i)] = pressed ? kWhite : kGrey;
        }
        SetEdges(c, 9, 12, kBlack);
        DrawBevelRings(lists);
    }
    FrameAndPreparation(lists);
    DrawFocusIndicator(k, value_, false);
}

// Uses the checked colour whenever mode_ is nonzero, not only through IsToggle. A pressed push
// button without a gradient shows the shade colour, and a disabled one shows the face darkened by
// 24.
void lvButtons_H::PaintStyle2(PainterLists& lists) {
    const int base = (mode_ != 0 && value_) ? colors_.checkedFace : colors_.face;
    int f = base;
    if (mode_ == 0) {
        if (PressedLook() && gradientMode_ == 0) {
            f = colors_.shade;
        } else if (!isEnabled()) {
            f = ShiftColor(base, -24, true);
        }
    }
    // An enabled caption uses colour 0. A disabled caption is f darkened by 104.
    const int t = isEnabled() ? 0 : ShiftColor(f, -104, true);
    int g = f;
    // With a gradient on shapes up to 6, the end colour is the gradient colour lightened by 48;
    // otherwise g equals f.
    if (buttonShape_ <= 6 && gradientMode_ != 0) {
        g = ShiftColor(TranslateColor(gradientColor_), 48, true);
    }
    int hover = colors_.hoverFace;
    PaintBackground(f, lists, g, hover);
    if (lists.preparation == 0) {
        return;
    }
    bool noGreyPass = true;
    DrawCaption(f, t, value_, noGreyPass);
    auto& c = lists.colors;
    // Shapes 4 and above get only an accent in c[12]: one fixed colour for a default button not
    // under the pointer, another under the pointer. Otherwise preparation is set to 1. No rings
    // are drawn for these shapes. This style never calls FrameAndPreparation or
    // DrawFocusIndicator.
    if (buttonShape_ >= 4) {
        if ((state_ & kShownAsDefault) != 0 && !hover_) {
            c[12] = 0xEF826B;
        } else if (hover_) {
            c[12] = 0x0096E7;
        } else {
            lists.preparation = 1;
        }
        return;
    }
    int outer = 0x733C00;
    // A disabled face clears the inner rings, and its outer ring is base darkened by 84.
    if (!isEnabled()) {
        SetEdges(c, 1, 8, -1);
        outer = ShiftColor(base, -84, true);
    } else {
        if (ToggleHeld() || value_) {
            // The order matters here. A checked or held face first takes state 1 if it is default
            // and 2 otherwise. Hovering without pressing then overrides this with 3. Finally,
            // state 1 without a focus rectangle drops back to 0.
            lists.faceState = (state_ & kShownAsDefault) != 0 ? 1 : 2;
        }
        if ((state_ & kPointerOver) != 0 && (state_ & kPressed) == 0) {
            lists.faceState = 3;  // hot
        } else if (lists.faceState == 1 && !showFocusRect_) {
            lists.faceState = 0;
        }
        // A shifted entry is an amount applied to base; for example, state 0 gives c[1] =
        // ShiftColor(base, -10, true). An unshifted entry is used as the colour itself.
        for (std::size_t i = 0; i < 8; ++i) {
            const RingColor& ring = kStyle2Rings[static_cast<std::size_t>(lists.faceState)][i];
            c[i + 1] = ring.shifted ? ShiftColor(base, ring.value, true) : ring.value;
        }
    }
    SetEdges(c, 9, 12, outer);
    DrawBevelRings(lists);
    // Rounded corners.
    const int w = W();
    const int h = H();
    // The outer-colour corner dots are set only when contentLeft_ is 0 on the left, and when
    // contentRight_ equals the width on the right.
    if (contentLeft_ == 0) {
        canvas_.SetPixel(1, h - 2, outer);
        canvas_.SetPixel(1, 1, outer);
    }
    if (w == contentRight_) {
        canvas_.SetPixel(w - 2, h - 2, outer);
        canvas_.SetPixel(w - 2, 1, outer);
    }
}

// The caption is plain grey, or grey darkened by 16 when disabled. It is passed false for the
// checked argument whatever value_ holds.
void lvButtons_H::PaintStyle3(PainterLists& lists) {
    int f = 0;
    if (mode_ == 0) {
        f = PressedLook() ? colors_.shade : colors_.face;
    } else {
        f = value_ ? colors_.checkedFace : colors_.face;
    }
    int g = TranslateColor(gradientColor_);
    const int t = isEnabled() ? kGrey : ShiftColor(kGrey, -16);
    int hover = colors_.hoverFace;
    PaintBackground(f, lists, g, hover);
    if (lists.preparation == 0) {
        return;
    }
    bool noGreyPass = true;
    DrawCaption(f, t, false, noGreyPass);
    if (buttonShape_ <= 3) {
        const int dark = ShiftColor(kGrey, -26);
        auto& c = lists.colors;
        // A disabled push button gets flat rings in the face colour inside a dark outer ring.
        if (!isEnabled() && mode_ == 0) {
            SetEdges(c, 1, 8, f);
            SetEdges(c, 9, 12, dark);
        } else {
            SetEdges(c, 1, 4, -1);
            // A toggle is state 2 when checked or held and state 3 otherwise. Any remaining state
            // 0 is lifted to 1.
            if (IsToggle()) {
                lists.faceState = (value_ || held_) ? 2 : 3;
            }
            if (lists.faceState < 2) {
                lists.faceState = 1;
            }
            SetEdges(c, 5, 6, lists.faceState == 2 ? f : kWhite);
            SetEdges(c, 7, 10, dark);
            SetEdges(c, 11, 12, kWhite);
        }
        DrawBevelRings(lists);
    }
    FrameAndPreparation(lists);
    int lavender = 0xCC9999;
    // The focus indicator always uses the same fixed colour and both flags true, independent of
    // state.
    DrawFocusIndicator(lavender, true, true);
}

// Uses the same state rules as style 1, but clears all inner slots, so only the two outer pairs
// swap white and grey when pressed.
void lvButtons_H::PaintStyle4(PainterLists& lists) {
    int f = (IsToggle() && value_) ? colors_.checkedFace : colors_.face;
    int g = TranslateColor(gradientColor_);
    const int t = CommonCaptionColor();
    int k = t;
    int hover = colors_.hoverFace;
    PaintBackground(f, lists, g, hover);
    if (lists.preparation == 0) {
        return;
    }
    bool noGreyPass = IsToggle();
    DrawCaption(f, t, value_, noGreyPass);
    if (buttonShape_ <= 3) {
        auto& c = lists.colors;
        SetEdges(c, 1, 8, -1);
        if (ToggleHeld() || value_) {
            k = kBlack;
            lists.faceState = 2;
        } else {
            if (buttonShape_ >= 1) {
                k = ShiftColor(f, -48);
            }
            if (lists.faceState < 2) {
                lists.faceState = 1;
            }
        }
        const bool pressed = lists.faceState == 2;
        SetEdges(c, 9, 10, pressed ? kGrey : kWhite);
        SetEdges(c, 11, 12, pressed ? kWhite : kGrey);
        DrawBevelRings(lists);
    }
    FrameAndPreparation(lists);
    DrawFocusIndicator(k, value_, false);
}

void lvButtons_H::PaintStyle5(PainterLists& lists) {
    int f = (IsToggle() && value_) ? colors_.checkedFace : colors_.face;
    // The focus colour is computed before any early return. An unchecked slanted shape uses the
    // container's back colour darkened by 32; everything else uses black.
    int k = (!(IsToggle() && value_) && buttonShape_ >= 1)
                ? ShiftColor(containerBackColor_, -32)
                : kBlack;
    int g = TranslateColor(gradientColor_);
    const int t = CommonCaptionColor();
    int hover = colors_.hoverFace;
    PaintBackground(f, lists, g, hover);
    if (lists.preparation == 0) {
        return;
    }
    bool noGreyPass = IsToggle();
    DrawCaption(f, t, value_, noGreyPass);
    if (buttonShape_ <= 3) {
        auto& c = lists.colors;
        SetEdges(c, 1, 8, -1);
        // Flat until the pointer is over it or it is checked.
        if ((state_ & kPointerOver) != 0 || value_) {
            // A hovered, unchecked face is lifted from state 0 to 1, while checked or held forces
            // 2.
            if (ToggleHeld() || value_) {
                lists.faceState = 2;
            } else if (lists.faceState < 1) {
                lists.faceState = 1;
            }
            const bool pressed = lists.faceState == 2;
            SetEdges(c, 9, 10, pressed ? kGrey : kWhite);
            SetEdges(c, 11, 12, pressed ? kWhite : kGrey);
        } else {
            SetEdges(c, 9, 12, -1);
        }
        DrawBevelRings(lists);
    }
    FrameAndPreparation(lists);
    DrawFocusIndicator(k, value_, false);
}

// Has only two states: 1 (sunken) for checked, held or pressed, and 0 (raised) otherwise.
void lvButtons_H::PaintStyle6(PainterLists& lists) {
    int f = (IsToggle() && value_) ? colors_.checkedFace : colors_.face;
    int g = TranslateColor(gradientColor_);
    const int t = CommonCaptionColor();
    int k = t;
    int hover = colors_.hoverFace;
    PaintBackground(f, lists, g, hover);
    if (lists.preparation == 0) {
        return;
    }
    bool noGreyPass = IsToggle();
    DrawCaption(f, t, value_, noGreyPass);
    if (buttonShape_ <= 3) {
        // The light edge is 0xDFDFDF lightened by 8.
        const int light = ShiftColor(0xDFDFDF, 8);
        auto& c = lists.colors;
        SetEdges(c, 1, 4, -1);
        if (ToggleHeld() || value_) {
            k = kBlack;
            lists.faceState = 1;
        } else {
            lists.faceState = PressedLook() ? 1 : 0;
            if (buttonShape_ >= 1) {
                k = ShiftColor(f, -48);
            }
        }
        const bool sunken = lists.faceState == 1;
        // Sunken swaps grey and light between slots {5,6,9,10} and {7,8,11,12}; slots 1 to 4 stay
        // -1.
        for (const int i : {5, 6, 9, 10}) {
            c[static_cast<std::size_t>(i)] = sunken ? kGrey : light;
        }
        for (const int i : {7, 8, 11, 12}) {
            c[static_cast<std::size_t>(i)] = sunken ? light : kGrey;
        }
        DrawBevelRings(lists);
    }
    FrameAndPreparation(lists);
    DrawFocusIndicator(k, value_, false);
}

void lvButtons_H::PaintStyle7(PainterLists& lists) {
    int f = 0;
    if (mode_ == 0) {
        f = PressedLook() ? colors_.shade : colors_.face;
    } else {
        f = value_ ? colors_.checkedFace : colors_.face;
    }
    // Slanted push buttons take their focus colour from the face darkened by 64. Checked toggles
    // use grey darkened by 32, and everything else uses black.
    int k = kBlack;
    if (mode_ == 0 && buttonShape_ >= 1) {
        k = ShiftColor(f, -64);
    } else if (IsToggle() && value_) {
        k = ShiftColor(kGrey, -32);
    }
    int g = f;
    // For an unchecked face with a gradient, the end colour is the gradient colour lightened by
    // 31, and a pressed face goes back to the normal face colour.
    if (!value_ && gradientMode_ != 0) {
        g = ShiftColor(TranslateColor(gradientColor_), 31);
        if (PressedLook()) {
            f = colors_.face;
        }
    }
    int hover = colors_.hoverFace;
    PaintBackground(f, lists, g, hover);
    if (lists.preparation == 0) {
        return;
    }
    int t = 0;
    // A pressed push button or a checked face draws its caption in the face colour, or in f
    // darkened by 32 if disabled and checked. An enabled one uses the translated fore colour, and
    // a disabled unchecked toggle uses grey.
    if ((PressedLook() && mode_ == 0) || value_) {
        t = (!isEnabled() && value_) ? ShiftColor(f, -32, true) : colors_.face;
    } else if (isEnabled()) {
        t = TranslateColor(foreColor_);
    } else {
        t = (IsToggle() && !value_) ? kGrey : -1;
    }
    // A pressed or checked caption takes the same colour under the pointer.
    const bool borrowHover = foreColor_ == hoverForeColor_ || value_;
    // hoverForeColor_ is overwritten only around the DrawCaption call and restored immediately
    // after it.
    const OleColor savedHover = hoverForeColor_;
    if (borrowHover) {
        hoverForeColor_ = t;
    }
    bool noGreyPass = IsToggle();
    DrawCaption(f, t, value_, noGreyPass);
    if (borrowHover) {
        hoverForeColor_ = savedHover;
    }
    if (buttonShape_ <= 3) {
        auto& c = lists.colors;
        if (ToggleHeld() || value_) {
            // A checked face is state 2, while a held but unchecked one is forced to 0.
            lists.faceState = value_ ? 2 : 0;
        }
        if (lists.faceState == 2) {
            // Sunken edges are shades of the face colour when a gradient is on and of grey
            // otherwise.
            const int base = gradientMode_ != 0 ? colors_.face : kGrey;
            SetEdges(c, 1, 2, ShiftColor(base, -32));
            SetEdges(c, 3, 4, base);
            SetEdges(c, 5, 6, ShiftColor(base, -64));
            SetEdges(c, 7, 8, ShiftColor(base, -16));
        } else {
            SetEdges(c, 1, 2, kWhite);
            SetEdges(c, 3, 4, f);
            SetEdges(c, 5, 6, ShiftColor(f, 31, true));
            SetEdges(c, 7, 8, ShiftColor(f, -64, true));
        }
        SetEdges(c, 9, 12, kBlack);
        DrawBevelRings(lists);
        const int w = W();
        const int h = H();
        // The corner dots reuse ring colours c[1], c[3], c[5] and c[7] to round the bevel, with
        // black at the outer corners. They obey the same contentLeft_ and contentRight_ conditions
        // as style 2.
        if (contentLeft_ == 0) {
            canvas_.SetPixel(3, 3, c[1]);
            canvas_.SetPixel(1, h - 3, c[3]);
            canvas_.SetPixel(2, 2, c[5]);
            canvas_.SetPixel(1, h - 2, kBlack);
            canvas_.SetPixel(1, 1, kBlack);
        }
        if (w == contentRight_) {
            canvas_.SetPixel(w - 4, h - 4, c[3]);
            canvas_.SetPixel(w - 3, 1, c[3]);
            canvas_.SetPixel(w - 3, h - 3, c[7]);
            canvas_.SetPixel(w - 2, h - 2, kBlack);
            canvas_.SetPixel(w - 2, 1, kBlack);
        }
    }
    FrameAndPreparation(lists);
    DrawFocusIndicator(k, value_, true);
}

}  // namespace velundra::ui
