// The primitives every face style is painted with: the custom-click shift, the face's clip
// and edge gradients, the background, the caption and picture, the bevel rings and the focus
// outline.
#include <algorithm>

#include "ui/controls/button_control.h"

namespace velundra::ui {

// While pressed, a button with customClick_ set in mode_ 0 moves its whole window by
// CustomClickOffset instead of drawing a pressed face, and kWindowShifted pairs each move with one
// move back so repeated calls never add up. Only the move out returns true, which makes
// PrepareFace return 0 and PaintBackground paint nothing. Example: customClick_ 4 gives (1, 1), so
// pressing moves the window one pixel right and down and releasing moves it back.
bool lvButtons_H::MoveForCustomClick() {
    if (customClick_ == 0 || mode_ != 0) {
        return false;
    }
    const QPoint offset = CustomClickOffset(customClick_);
    if (PressedLook() && (state_ & kWindowShifted) == 0) {
        // The window shows its previous face one pixel away instead of a pressed face.
        move(pos() + offset);
        state_ |= kWindowShifted;
        BackBuffer(false);
        if (!painting_) {
            update();
        }
        return true;
    }
    if ((state_ & kWindowShifted) != 0 && !PressedLook()) {
        move(pos() - offset);
        state_ &= ~kWindowShifted;
    }
    return false;
}

// Returns 0 when the window has just shifted, 1 when no edge clip applies, 3 when later painting
// is clipped to inner_, and 4 when it is clipped to innermost_ after an edge gradient. Example:
// shape 6 at rest, not hovered or on, falls through every branch with the clip cleared and returns
// 1.
int lvButtons_H::PrepareFace() {
    if (MoveForCustomClick()) {
        return 0;
    }
    int preparation = 1;
    // A resting style 5 face gets no edge at all.
    if (buttonStyle_ == 5 && !hover_ && !PressedLook() && !value_) {
        canvas_.SetClip(std::nullopt);
        return preparation;
    }
    const int shape = buttonShape_;
    canvas_.SetClip(std::nullopt);
    // On shapes 0 to 3 there are no inner regions, so these gradients cover the whole face and
    // the background paints over them; on the other shapes they stay as an edge.
    if (buttonStyle_ == 5 && (value_ || (shape != 6 && shape != 7))) {
        canvas_.DrawGradient(3, kWhite, kGrey, ScreenSize());
        canvas_.SetClip(innermost_);
        preparation = 4;
    }
    // Pressed or on faces get the reversed grey-to-white gradient in the inner_ ring and are then
    // clipped to innermost_; shapes 6 and 7 never take this branch.
    if ((PressedLook() || value_) && shape != 6 && shape != 7) {
        canvas_.SetClip(inner_);
        canvas_.DrawGradient(3, kGrey, kWhite, ScreenSize());
        canvas_.SetClip(innermost_);
        preparation = 4;
    } else if (shape == 7 || (shape == 6 && hover_)) {
        canvas_.FrameRegion(windowRegion_, shape == 7 ? TranslateColor(backColor_) : kBlack);
        canvas_.SetClip(inner_);
        preparation = 3;
    } else if (shape != 6) {
        canvas_.SetClip(inner_);
        preparation = 3;
    }
    return preparation;
}

// hoverColor and gradientColor are in-out: a negative value is replaced by backColor and the
// caller sees the replacement. faceState is 2 when pressed, else 1 when shown as default, else 0.
void lvButtons_H::PaintBackground(int backColor, PainterLists& lists, int& gradientColor,
                                  int& hoverColor) {
    lists.preparation = PrepareFace();
    if (lists.preparation == 0) {
        return;
    }
    lists.faceState = PressedLook() ? 2 : (state_ & kShownAsDefault) != 0 ? 1 : 0;
    if (hoverColor < 0) {
        hoverColor = backColor;
    }
    const bool useHover =
        hover_ && ((mode_ == 0 && !PressedLook()) || (mode_ != 0 && !value_));
    const int fill = useHover ? hoverColor : backColor;
    if (gradientMode_ == 0 || value_ || buttonShape_ == 7 || buttonShape_ == 8) {
        if (buttonStyle_ == 2 && (isEnabled() || mode_ != 0) && H() > 0) {
            // The face darkens smoothly by up to 25 towards the bottom.
            for (int y = 0; y <= H(); ++y) {
                // Example: H() 100 and y 50 give 12.5, which rounds half-even to 12, so that strip
                // is 12 darker; y equal to H() gives the full 25. The loop draws H() + 1 strips.
                const int delta = -RoundHalfEven(25.0 / H() * y);
                canvas_.DrawRect(0, y, W(), y + 1, ShiftColor(fill, delta, true));
            }
        } else {
            canvas_.DrawRect(0, 0, W(), H(), fill);
        }
        return;
    }
    // A hovered, unpressed gradient face is filled flat with the hover colour unless
    // gradientColor_ equals hoverBackColor_, in which case the gradient is drawn.
    if (hover_ && !PressedLook() && gradientColor_ != hoverBackColor_) {
        canvas_.DrawRect(0, 0, W(), H(), hoverColor);
        return;
    }
    if (gradientColor < 0) {
        gradientColor = backColor;
    }
    canvas_.DrawGradient(gradientMode_, backColor, gradientColor, ScreenSize());
}

// Text and picture shift one pixel down, and also right on shapes 0 to 3, while down or pressed,
// except on style 3. The picture is hidden when on for shapes 7 and 8; the caption is skipped on
// shapes 5 and up unless on.
void lvButtons_H::DrawCaption(int faceColor, int captionColor, bool down, bool& noGreyPass) {
    Box text = captionRect_;
    Box picture = pictureRect_;
    if ((down || PressedLook()) && buttonStyle_ != 3) {
        const int dx = buttonShape_ <= 3 ? 1 : 0;
        text = text.Moved(dx, 1);
        picture = picture.Moved(dx, 1);
    }
    if (!(value_ && (buttonShape_ == 7 || buttonShape_ == 8))) {
        DrawPicture(picture);
    }
    if (caption_.isEmpty() || (buttonShape_ >= 5 && !value_)) {
        return;
    }
    const QString shown = CaptionText(caption_);
    auto draw = [&](const Box& box, int color) {
        canvas_.DrawText(box, captionAlign_, shown, bufferFont_, TranslateColor(color));
    };
    if (isEnabled()) {
        int color = 0;
        if (hover_ && !PressedLook()) {
            color = TranslateColor(hoverForeColor_);
        } else if (!value_ && gradientMode_ != 0) {
            color = TranslateColor(foreColor_);
        } else if (buttonStyle_ == 7) {
            color = captionColor;
        } else {
            color = TranslateColor(foreColor_);
        }
        if (captionStyle_ != 0) {
            // Embossed or engraved: a lighter and a darker copy either side of the caption,
            // which itself moves one pixel down.
            const int delta = captionStyle_ == 2 ? 40 : -40;
            // Trace from (x, y): the first copy sits at (x - 1, y), the second at (x + 1, y + 2)
            // with the opposite shift, and the caption ends at (x, y + 1). Style 2 gives the first
            // copy +40, other nonzero styles -40.
            text = text.Moved(-1, 0);
            draw(text, ShiftColor(faceColor, delta));
            text = text.Moved(2, 2);
            draw(text, ShiftColor(faceColor, -delta));
            text = text.Moved(-1, -1);
        }
        draw(text, color);
        return;
    }
    int color = captionColor;
    // captionColor is used as it stands only when it is set and there is no gradient; only then
    // does the caller's noGreyPass decide whether the grey copy follows.
    if (!(captionColor >= 0 && gradientMode_ == 0)) {
        // The classic disabled caption: a white copy one pixel down-right under a grey one.
        color = kWhite;
        text = text.Moved(1, 1);
        noGreyPass = false;
    }
    draw(text, color);
    if (!noGreyPass) {
        draw(text.Moved(-1, -1), kGrey);
    }
}

// p holds three rings of five points (inner 0 to 4, middle 5 to 9, outer 10 to 14) and a closing
// point 15. Segments 4 to 5 and 9 to 10 would join rings and are skipped; k 0 to 3 use c[1..4], 5
// to 8 use c[5..8], 10 to 13 use c[9..12], and a negative colour leaves its segment out.
void lvButtons_H::DrawBevelRings(PainterLists& lists) {
    lists.points = BevelRingPoints(buttonShape_, W(), H(), contentLeft_, contentRight_);
    const BevelPoints& p = lists.points;
    const auto& c = lists.colors;
    for (int k = 0; k <= 13; ++k) {
        if (k == 4 || k == 9) {
            continue;
        }
        const int color = k <= 3 ? c[static_cast<std::size_t>(k + 1)]
                          : k <= 8 ? c[static_cast<std::size_t>(k)]
                                   : c[static_cast<std::size_t>(k - 1)];
        if (color < 0) {
            continue;
        }
        canvas_.Line(p[static_cast<std::size_t>(k)], p[static_cast<std::size_t>(k + 1)], color);
    }
    // The bottom outer edge goes on to the right corner.
    if (c[12] >= 0) {
        canvas_.Line(p[14], p[15], c[12]);
    }
}

// Drawn only for a button shown as default and never on shapes 7 and 8; shapes 4 to 6 always
// outline the content but draw nothing on style 2. color is in-out and becomes black when
// negative.
void lvButtons_H::DrawFocusIndicator(int& color, bool solid, bool aroundContent) {
    if ((state_ & kShownAsDefault) == 0 || buttonShape_ == 7 || buttonShape_ == 8) {
        return;
    }
    const int xl = contentLeft_;
    const int xr = contentRight_;
    const int w = W();
    const int h = H();
    if (buttonShape_ >= 4 && buttonShape_ <= 6) {
        if (buttonStyle_ == 2) {
            return;
        }
        aroundContent = true;
    }
    if (color < 0) {
        color = kBlack;
    }
    auto polyline = [&](const std::array<QPoint, 5>& points) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            canvas_.Line(points[i], points[i + 1], color);
        }
    };
    if (buttonShape_ >= 1 && buttonShape_ <= 3) {
        const int lf = xl != 0 ? 1 : 0;
        const int rf = w > xr ? 1 : 0;
        polyline({QPoint(xl + 4 - 6 * lf, h - 5), QPoint(4 + 4 * lf, 4),
                  QPoint(xr - 5 + 4 * rf, 4), QPoint(w - 5 - 6 * rf, h - 5),
                  QPoint(xl + 3 - 4 * lf, h - 5)});
        return;
    }
    Box q;
    if (aroundContent) {
        q = !caption_.isEmpty()
                ? captionRect_
                : Box{pictureRect_.left, pictureRect_.top, std::min(pictureRect_.right, w - 4),
                      std::min(pictureRect_.bottom, h - 4)};
        // Example: a captionRect_ of (10, 10, 50, 20) well inside the content, pressed, style not
        // 3, shape 0 gives m 2, p 1, s 1 and the box (9, 9, 54, 24).
        const int m = (captionRect_.right >= xr - 4 || captionRect_.left <= xl + 4) ? 1 : 2;
        const int p = ((value_ || PressedLook()) && buttonStyle_ != 3) ? 1 : 0;
        const int s = buttonShape_ == 0 ? 1 : 0;
        q = Box{q.left + s * p - m, q.top + p - m, q.right + 2 * s * p + m, q.bottom + 2 * p + m};
    } else {
        q = Box{xl + 4, 4, xr - 4, h - 4};
    }
    // The solid outline around content stops one pixel short of right and bottom; the one inset
    // from the content edges reaches them.
    if (!solid) {
        canvas_.DrawFocusRect(q);
    } else if (aroundContent) {
        polyline({QPoint(q.left, q.top), QPoint(q.right - 1, q.top),
                  QPoint(q.right - 1, q.bottom - 1), QPoint(q.left, q.bottom - 1),
                  QPoint(q.left, q.top)});
    } else {
        polyline({QPoint(q.left, q.bottom), QPoint(q.left, q.top), QPoint(q.right, q.top),
                  QPoint(q.right, q.bottom), QPoint(q.left, q.bottom)});
    }
}

// Shapes below 6 and a resting shape 6 ask for preparation 1; the others keep their preparation
// and get a black bottom outer edge instead.
void lvButtons_H::FrameAndPreparation(PainterLists& lists) const {
    if (buttonShape_ < 6 || (buttonShape_ == 6 && !hover_ && !PressedLook())) {
        lists.preparation = 1;
    } else {
        lists.colors[12] = kBlack;
    }
}

}  // namespace velundra::ui
