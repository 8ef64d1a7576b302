#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace velundra::ui {

// A rectangle as the face's drawing calls take it: right and bottom are exclusive, and an
// inverted one (right < left) is kept as it is, since it simply draws nothing.
struct Box {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    Box Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const Box&, const Box&) = default;
};

// Rounds to the nearest integer, halves to even.
int RoundHalfEven(double value);

// The slant of the slanted shapes for a face of height h.
int Slant(int height);

// The width a slanted button needs so that at least 5 pixels stay beside its slant: the
// width grown in steps of 5.
int WidenForSlant(int width, int slant);

// The natural size of a picture scaled to fit a box, aspect ratio kept (scaled up as well as
// down). A picture with no width or height fits as 0 x 0.
struct FittedSize {
    int width = 0;
    int height = 0;
};
FittedSize FitPictureSize(int boxWidth, int boxHeight, int naturalWidth, int naturalHeight);

// The character a caption's last single "&" marks (empty when the "&" ends the caption), or
// nothing when the caption has no single "&" ("&&" is a literal ampersand).
std::optional<QString> AccessKeyOf(const QString& caption);

// The caption with its "||" line breaks as line feeds, for measuring and drawing.
QString CaptionText(const QString& caption);

// Where caption and picture go on the face.
struct CaptionLayoutInput {
    int width = 0;
    int height = 0;
    int buttonShape = 0;
    int contentLeft = 0;   // content left limit of the shape
    int contentRight = 0;  // content right limit of the shape
    QString caption;
    int captionAlign = 2;
    int captionStyle = 0;
    int pictureAlign = 0;
    int pictureSizeCode = 16;  // 16, 24, 32; 40 stretch, 48 fit
    int naturalWidth = 0;
    int naturalHeight = 0;
};
struct CaptionLayout {
    Box caption;
    Box picture;
    bool rebuildPicture = false;
};
// Measures text (line feeds break lines, words wrap within width, "&" marks an access key):
// the width and height of the wrapped block.
using TextMeasure = std::function<QPoint(const QString& text, int width, int height)>;
CaptionLayout ComputeCaptionLayout(const CaptionLayoutInput& input, const TextMeasure& measure,
                                   bool rebuildPicture);

// The corners of the three bevel rings and the closing point, P(0) to P(15).
using BevelPoints = std::array<QPoint, 16>;
BevelPoints BevelRingPoints(int buttonShape, int width, int height, int contentLeft,
                            int contentRight);

// The shift of a custom-click button while pressed, for CustomClick 1 to 8; (0, 0) else.
QPoint CustomClickOffset(int customClick);

}  // namespace velundra::ui
