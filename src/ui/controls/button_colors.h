#pragma once

#include <QColor>
#include <cstdint>
#include <vector>

namespace velundra::ui {

// Colours of the button control as its properties hold them: a value of 0 or more is an RGB
// colour 0x00BBGGRR, a negative one names a system colour in its low byte (0x800000nn).
using OleColor = std::int32_t;

inline constexpr OleColor kSystemButtonFace = static_cast<OleColor>(0x8000000FU);
inline constexpr OleColor kSystemButtonText = static_cast<OleColor>(0x80000012U);
inline constexpr int kBlack = 0x000000;
inline constexpr int kGrey = 0x808080;
inline constexpr int kWhite = 0xFFFFFF;

constexpr int Rgb(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }
constexpr int RedOf(int color) { return color & 255; }
constexpr int GreenOf(int color) { return (color >> 8) & 255; }
constexpr int BlueOf(int color) { return (color >> 16) & 255; }

QColor ToQColor(int rgb);
int FromQColor(const QColor& color);
int FromQRgb(unsigned int argb);

// The colour of system colour index (a Windows system colour number): the application's
// palette where it has a matching role, else the usual Windows default; 0 for an unknown one.
int SystemColor(int index);

// RGB of an OLE colour: the value itself, or the system colour it names.
int TranslateColor(OleColor color);

// A colour lightened (delta > 0) or darkened by delta in every channel. With
// proportionalBlue the blue channel moves by delta * blue / 192; with avoidBlackWhite a
// result of pure black or white is tried again with the opposite delta (64 for a delta of
// 0), and delta is left at the one used; invert turns each channel to 255 minus itself.
int ShiftColor(int color, int& delta, bool proportionalBlue, bool avoidBlackWhite, bool invert);
int ShiftColor(int color, int delta, bool proportionalBlue = false);

// n colours from start to end, each channel moving by an equal step (rounded down).
std::vector<int> BlendColors(int n, int start, int end);

// The face colours derived from the back colours for a face style.
struct FaceColors {
    int face = 0;
    int shade = 0;
    int hoverFace = 0;
    int checkedFace = 0;
};
FaceColors DeriveFaceColors(int buttonStyle, OleColor backColor, OleColor hoverBackColor);

}  // namespace velundra::ui
