/*
 * None of these functions keeps state; each result follows from its arguments alone.
 * ComputeCaptionLayout is the main path: it derives a content frame from the shape, reserves room
 * for the picture on one side, measures the caption through the caller's callback, places caption
 * and picture, then clamps both inside the frame. The other helpers feed it or the painting code:
 * half-even rounding, slant widths, aspect-kept picture fitting, access-key and caption-text
 * parsing, the bevel ring points and the custom-click offsets.
 */
#include "ui/controls/button_geometry.h"

#include <algorithm>
#include <cmath>

namespace velundra::ui {

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// For ordinary heights the product is exactly height + 1, so a height of 20 gives 21.
int Slant(int height) { return RoundHalfEven(4.0 * ((height + 1) / 4.0)); }

// Grows the width in steps of 5 until it exceeds the slant by at least 5. Example: width 10 and
// slant 21 pass 15, 20 and 25 and stop at 30, where 30 - 21 = 9.
int WidenForSlant(int width, int slant) {
    int widened = width;
    while (widened - slant < 5) {
        widened += 5;
    }
    return widened;
}

// Scales by the smaller ratio so the aspect is kept: a 200 x 50 picture in a 100 x 50 box gives
// ratios 0.5 and 1 and a 100 x 25 result. A non-positive natural size yields the default
// FittedSize.
FittedSize FitPictureSize(int boxWidth, int boxHeight, int naturalWidth, int naturalHeight) {
    if (naturalWidth <= 0 || naturalHeight <= 0) {
        return {};
    }
    const double rw = static_cast<double>(boxWidth) / naturalWidth;
    const double rh = static_cast<double>(boxHeight) / naturalHeight;
    const double r = rh < rw ? rh : rw;
    return {RoundHalfEven(naturalWidth * r), RoundHalfEven(naturalHeight * r)};
}

std::optional<QString> AccessKeyOf(const QString& caption) {
    // Read as the caption is drawn, left to right: "&&" is a literal ampersand, and of the
    // single markers the last one counts.
    std::optional<QString> key;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) {
            continue;
        }
        if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // A trailing single marker gives an empty key rather than none. Example: "A&&B&C" skips
        // the pair and yields "C".
        key = i + 1 < caption.size() ? QString(caption[i + 1]) : QString();
    }
    return key;
}

QString CaptionText(const QString& caption) {
    QString text = caption;
    text.replace(QStringLiteral("||"), QStringLiteral("\n"));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

namespace {

struct ContentFrame {
    int origin = 0;  // X0
    int right = 0;   // RE
    int width = 0;   // CW
};

// Shapes 1 and 3 move the origin in by two thirds of left plus 3; shapes 2 and 3 pull the right
// edge a third of the way from right towards width. Example: shape 1, left 30, width 100 gives
// origin 23, right 100, width 77.
ContentFrame FrameFor(int shape, int width, int left, int right) {
    switch (shape) {
    case 1: {
        const int origin = left - left / 3 + 3;
        return {origin, width, width - origin};
    }
    case 2: {
        const int edge = right + (width - right) / 3;
        return {0, edge, edge};
    }
    case 3: {
        const int origin = left - left / 3 + 3;
        const int edge = right + (width - right) / 3;
        return {origin, edge, edge - origin};
    }
    case 7:
    case 8:
        return {3, right - 3, right - 3};
    default:
        return {0, width, right};
    }
}

Box Bounded(Box box, const ContentFrame& frame, int height) {
    box.top = std::max(box.top, 4);
    box.left = std::max(box.left, frame.origin + 4);
    box.right = std::min(box.right, frame.right - 4);
    box.bottom = std::min(box.bottom, height - 5);
    return box;
}

}  // namespace

CaptionLayout ComputeCaptionLayout(const CaptionLayoutInput& in, const TextMeasure& measure,
                                   bool rebuildPicture) {
    const int w = in.width;
    const int h = in.height;
    const ContentFrame frame = FrameFor(in.buttonShape, w, in.contentLeft, in.contentRight);
    const int x0 = frame.origin;
    const int re = frame.right;
    const int cw = frame.width;
    const int ps = in.pictureSizeCode;
    const bool hasPicture = in.naturalWidth + in.naturalHeight > 0;

    int lp = 0;
    int rp = 0;
    int tp = 0;
    int bp = 0;
    // Only a size code below 33 reserves a square of that many pixels: alignments 0 and 1 on the
    // left, 2 and 3 on the right, 4 above, 5 below.
    if (hasPicture && ps < 33) {
        switch (in.pictureAlign) {
        case 0:
        case 1:
            lp = ps;
            break;
        case 2:
        case 3:
            rp = ps;
            break;
        case 4:
            tp = ps;
            break;
        case 5:
            bp = ps;
            break;
        default:
            break;
        }
    }

    Box caption;
    int th = 0;
    const bool hasCaption = !in.caption.isEmpty();
    if (hasCaption) {
        const QPoint size = measure(CaptionText(in.caption), cw - 8 - (lp + rp), h - 8 - (tp + bp));
        int tw = size.x();
        th = size.y();
        // Two extra pixels each way leave room for the offset copies DrawCaption draws for a
        // nonzero caption style.
        if (in.captionStyle != 0) {
            tw += 2;
            th += 2;
        }
        int dx = 0;
        // Example for centring with no picture: cw 100, tw 40 and x0 0 give dx 30. Alignments
        // other than 0 to 2 leave dx at 0.
        switch (in.captionAlign) {
        case 0:
            dx = x0 + 4 + lp + (lp > 0 ? 4 : 0);
            break;
        case 1:
            dx = re - 4 - rp - tw - (rp > 0 ? 4 : 0);
            break;
        case 2:
            if (lp > 0 && in.pictureAlign == 1) {
                dx = (cw - (tw + lp + 4)) / 2 + x0 + 4 + lp;
            } else if (rp > 0 && in.pictureAlign == 3) {
                dx = (cw - (tw + rp + 4)) / 2 + x0;
            } else {
                dx = (cw - (lp + rp) - tw) / 2 + x0 + lp;
            }
            break;
        default:
            break;
        }
        caption = Box{0, 0, tw, th}.Moved(dx, 0);
    }

    Box picture;
    if (hasPicture) {
        switch (in.pictureAlign) {
        case 0:
            picture.left = x0 + 4;
            break;
        case 1:
            picture.left = hasCaption ? caption.left - 4 - lp : x0 + 4;
            break;
        case 2:
            picture.left = re - 4 - rp;
            break;
        case 3:
            picture.left = hasCaption ? caption.right + 4 : re - 4 - rp;
            break;
        case 4:
            // Stacked layouts centre picture and caption together. Example: h 60, th 14 and tp 16
            // put the picture top at 15 and the caption top at 33.
            picture.top = (h - (th + tp)) / 2;
            caption = caption.Moved(0, picture.top + tp + 2);
            break;
        case 5:
            picture.top = (h - (th + bp)) / 2 + th + 4;
            caption = caption.Moved(0, picture.top - th - 2);
            break;
        default:
            break;
        }
        if (in.pictureAlign < 4) {
            caption = caption.Moved(0, (h - th) / 2);
            picture.top = (h - ps) / 2;
        } else {
            picture.left = (cw - ps) / 2 + x0;
        }
        picture.right = picture.left + ps;
        picture.bottom = picture.top + ps;
    } else {
        caption = caption.Moved(0, (h - th) / 2);
    }

    CaptionLayout out;
    out.caption = Bounded(caption, frame, h);
    out.rebuildPicture = rebuildPicture;
    // Codes of 33 and up skip clamping: 40 fills the face inset by 1 on shape 6 or 3 otherwise,
    // shapes 7 and 8 take the whole window, and any other picture is fitted 12 pixels inside the
    // frame and centred; the 40 and fitted cases set rebuildPicture.
    if (ps < 33) {
        out.picture = Bounded(picture, frame, h);
    } else if (ps == 40) {
        out.picture = in.buttonShape == 6 ? Box{1, 1, w - 1, h - 1} : Box{3, 3, w - 3, h - 3};
        out.rebuildPicture = true;
    } else if (in.buttonShape == 7 || in.buttonShape == 8) {
        out.picture = Box{0, 0, w, h};
    } else if (hasPicture) {
        const FittedSize fit = FitPictureSize(cw - 12, h - 12, in.naturalWidth, in.naturalHeight);
        const int left = (cw - fit.width) / 2 + x0;
        const int top = (h - fit.height) / 2;
        out.picture = Box{left, top, left + fit.width, top + fit.height};
        out.rebuildPicture = true;
    } else {
        out.picture = picture;
    }
    return out;
}

BevelPoints BevelRingPoints(int shape, int w, int h, int xl, int xr) {
    // l and r are 1 on the sides shapes 1, 2 and 3 slant; the point order is the one
    // DrawBevelRings walks.
    const int l = (shape == 1 || shape == 3) ? 1 : 0;
    const int r = (shape == 2 || shape == 3) ? 1 : 0;
    return {{
        {xl + 2 - 4 * l, h - 3},      {2 + 2 * l, 2},          {xr - 3 + 3 * r, 2},
        {w - 3 - 3 * r, h - 3},       {xl + 1 - 4 * l, h - 3},  // inner
        {xl + 1 - 3 * l, h - 2},      {1 + l, 1},              {xr - 2 + 2 * r, 1},
        {w - 2 - 2 * r, h - 2},       {xl - 4 * l, h - 2},      // middle
        {xl - l, h - 1 + l},          {0, 0},                  {xr - 1 + r, 0},
        {w - 1, h - 1 + r},           {xl - 1 - 2 * l, h - 1},  // outer
        {w - 1, h - 1},                                         // closing
    }};
}

// Codes 1 to 8 give a one-pixel step; any other code gives no move.
QPoint CustomClickOffset(int customClick) {
    switch (customClick) {
    case 1: return {0, -1};
    case 2: return {1, -1};
    case 3: return {-1, -1};
    case 4: return {1, 1};
    case 5: return {-1, 1};
    case 6: return {1, 0};
    case 7: return {0, 1};
    case 8: return {-1, 0};
    default: return {0, 0};
    }
}

}  // namespace velundra::ui
