#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/currency.h"

namespace velundra::ui {

// The running size totals of the preview window: what the kept menu assets weigh now and
// after re-encoding at the chosen average bitrate.
struct PreviewTotals {
    Currency AudioBytes{};         // demuxed audio of the kept assets
    Currency FixedVideoBytes{};    // new video whose size does not follow the bitrate
    Currency EncodedVideoBytes{};  // video still to encode, at the chosen bitrate
    Currency OriginalBytes{};      // the kept assets as they are (video and audio)
    double EncodeSeconds{0};       // video to encode, other than 23.976 material
    double FilmEncodeSeconds{0};   // 23.976 video to encode
    std::int32_t TotalFrames{0};
    std::int32_t TotalSubPictures{0};
};

// The texts of the window's size boxes.
struct TotalsTexts {
    std::string AudioText, VideoText;
    std::string TotalText, TotalMB;
    std::string Original, OriginalMB;
    std::string TotalDVD, TotalDVDMB;
    std::string TotalOriginalDVD, TotalOriginalDVDMB;
};

// Bytes of `seconds` of video at `bitrate` kbit/s.
Currency BitrateToBytes(double seconds, std::int32_t bitrate);

// The bitrate list: "500" to "9349" kbit/s, one entry per kbit/s.
inline constexpr std::int32_t kFirstBitrate = 500;
inline constexpr std::int32_t kLastBitrate = 9349;
// The entry selected for a bitrate: its own, or the first when it is outside the list.
std::int32_t BitrateListIndex(std::int32_t bitrate);

// Recomputes EncodedVideoBytes at the list's text (empty: CCE_Average_Bitrate). NTSC jobs
// count film and video seconds; PAL jobs only video seconds. A text that is no whole
// number throws.
void CalculateTotals(PreviewTotals& totals, std::string_view bitrateText);

// The size boxes' texts. The no-re-encoding estimate counts the audio once: OriginalBytes
// holds it already.
TotalsTexts ShowTotals(const PreviewTotals& totals);

// The shortest decimal text of a number (no separators, no trailing zeros).
std::string NumberText(Currency value);
// Bytes in MB to 2 decimals and in GB to 3, halves to even, with their unit.
std::string MegabyteText(Currency bytes);
std::string GigabyteText(Currency bytes);

// The last frame of a sub-picture shown from `start` for `duration` (HH:MM:SS:FF) at the
// preview's frame rate; a zero duration shows it half a second.
std::int32_t SubPictureEndFrame(std::string_view start, std::string_view duration);
// The preview's frame rate: 25 when the target is PAL, else 30.
std::int32_t PreviewFrameRate();

}  // namespace velundra::ui
