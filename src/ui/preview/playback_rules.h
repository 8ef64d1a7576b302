#pragma once

#include <cstdint>
#include <string>

namespace velundra::ui {

// The arithmetic of the preview's playback, apart from the window: the frames the slider
// counts, the whole-second seeks and the video area's two sizes.

// Rates are the preview's frame rate (PreviewFrameRate, preview_totals.h), which is not
// the stream's own in a conversion job.

struct SliderScale {
    int maximum{0};
    int tickFrequency{0};
};
// A still gets one step; anything else its duration in preview frames, ticked in tenths.
SliderScale ScaleSlider(double durationSeconds, bool still, int previewRate);

// The slider value of a position, rounded halves to even.
int SliderFrame(double seconds, int previewRate);
// Seeking moves in whole seconds: the slider value's second, rounded halves to even.
double SeekSeconds(int sliderValue, int previewRate);
// The slider's tool tip at a position: "Frame# " and the frame, unrounded.
std::string FrameToolTip(double seconds, int previewRate);

// The video area, kept in twips (15 to a pixel) as the size button halves and doubles it.
inline constexpr int kTwipsPerPixel = 15;
inline constexpr int kVideoWidthTwips = 9060;
inline constexpr int kVideoHeightTwips = 5565;
struct VideoArea {
    int widthTwips{kVideoWidthTwips};
    int heightTwips{kVideoHeightTwips};
    bool halfSize{false};
};
// The other size: doubled back from half size, halved from full size (rounded halves to
// even), with the size button's caption changed to name the size it now leads to.
VideoArea SwitchVideoArea(const VideoArea& area);
std::string SwitchSizeCaption(const std::string& caption, bool halfSizeBefore);
int TwipsToPixels(int twips);

}  // namespace velundra::ui
