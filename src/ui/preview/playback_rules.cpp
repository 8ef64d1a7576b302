/*
 * Pure helpers: nothing here reads the window or the player, so each result follows from its
 * arguments alone.
 */
#include "ui/preview/playback_rules.h"

#include <cmath>
#include <cstdio>

namespace velundra::ui {
namespace {

// The current rounding mode rounds halves to even.
int Round(double value) {
    return static_cast<int>(std::nearbyint(value));
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so "Full Full" with Full→Half gives "Half Half",
    // and a replacement containing `from` is not rescanned.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace

SliderScale ScaleSlider(double durationSeconds, bool still, int previewRate) {
    if (still) {
        return {1, 1};
    }
    // At 30 fps a 12.5 s asset gives 375 steps, with a tick every 38 (37.5 rounded to even).
    const int maximum = Round(durationSeconds * previewRate);
    return {maximum, Round(maximum / 10.0)};
}

int SliderFrame(double seconds, int previewRate) {
    return Round(seconds * previewRate);
}

double SeekSeconds(int sliderValue, int previewRate) {
    // Value 45 at 30 fps is 1.5 s and seeks to 2; value 75 is 2.5 s and also seeks to 2.
    return Round(static_cast<double>(sliderValue) / previewRate);
}

std::string FrameToolTip(double seconds, int previewRate) {
    char text[40];
    // %.15g keeps the fraction: 1.5 s at 25 fps shows "Frame# 37.5".
    std::snprintf(text, sizeof text, "%.15g", seconds * previewRate);
    return std::string("Frame# ") + text;
}

VideoArea SwitchVideoArea(const VideoArea& area) {
    if (area.halfSize) {
        // Halving then doubling need not restore the size: 9060 goes to 4530 and back to 9060, but
        // 5565 goes to 2782 (2782.5 to even) and back to 5564.
        return {Round(area.widthTwips * 2.0), Round(area.heightTwips * 2.0), false};
    }
    return {Round(area.widthTwips / 2.0), Round(area.heightTwips / 2.0), true};
}

std::string SwitchSizeCaption(const std::string& caption, bool halfSizeBefore) {
    return halfSizeBefore ? ReplaceAll(caption, "Full", "Half") : ReplaceAll(caption, "Half", "Full");
}

int TwipsToPixels(int twips) {
    return Round(static_cast<double>(twips) / kTwipsPerPixel);
}

}  // namespace velundra::ui
