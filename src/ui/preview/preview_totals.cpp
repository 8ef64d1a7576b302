/*
 * Turns the preview's running totals into byte counts and the size boxes' texts. CalculateTotals
 * rewrites EncodedVideoBytes from the bitrate text, and ShowTotals reads that field as left there.
 * Call CalculateTotals again after the bitrate or the encode seconds change. ShowTotals passes the
 * re-encoded size and the kept size, each with the sub-picture allowance, through the VOB size
 * estimate, then adds RemainingFiles for the disc totals. The text helpers print Currency without
 * separators, or as MB and GB rounded halves to even.
 */
#include "ui/preview/preview_totals.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "muxman/vob_size_estimate.h"

namespace velundra::ui {
namespace {

// Two 2048-byte sectors for each sub-picture, in 32-bit arithmetic as the estimate has it.
Currency SubPictureAllowance(std::int32_t subPictures) {
    // The product is formed in 64 bits, then narrowed to 32: 10 sub-pictures give 10 × 2 × 2048 =
    // 40960 bytes.
    const std::int64_t bytes = static_cast<std::int64_t>(subPictures) * 2 * 2048;
    return Currency::FromInteger(static_cast<std::int32_t>(bytes));
}

// Prints fixed decimals, then strips trailing zeros only when there is a point: 1.50 gives "1.5",
// 2.00 gives "2", and 1200 stays "1200".
std::string TrimmedDecimal(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    // A small negative that rounds to zero prints as "-0", which is shown as "0".
    return text == "-0" ? "0" : text;
}

std::string RoundedText(double value, int decimals) {
    // Rounds at the given place before printing: 2.125 to 2 decimals is 212.5, which rounds to 212
    // and prints "2.12".
    const double scale = std::pow(10.0, decimals);
    return TrimmedDecimal(std::nearbyint(value * scale) / scale, decimals);  // halves to even
}

}  // namespace

Currency BitrateToBytes(double seconds, std::int32_t bitrate) {
    // kbit/s × seconds × 1000 / 8: 60 s at 6000 kbit/s is 45,000,000 bytes.
    return Currency::FromDouble(static_cast<double>(bitrate) * seconds * 1000.0 / 8.0);
}

std::int32_t BitrateListIndex(std::int32_t bitrate) {
    // Bitrates 500 to 9349 map to entries 0 to 8849; anything outside, such as 9350 or 0, selects
    // entry 0, the same entry as 500.
    if (bitrate < kFirstBitrate || bitrate > kLastBitrate) {
        return 0;
    }
    return bitrate - kFirstBitrate;
}

void CalculateTotals(PreviewTotals& totals, std::string_view bitrateText) {
    // Cleared first, so a throw on a bad text leaves the encoded size at zero rather than at its
    // old value.
    totals.EncodedVideoBytes = {};
    std::int32_t bitrate = Options().CCE_Average_Bitrate;
    if (!bitrateText.empty()) {
        // The whole text must parse: "6000" is accepted, while "6000 " or "6.5" throws.
        const auto [end, error] =
            std::from_chars(bitrateText.data(), bitrateText.data() + bitrateText.size(), bitrate);
        if (error != std::errc() || end != bitrateText.data() + bitrateText.size()) {
            throw std::invalid_argument("bitrate is no whole number");
        }
    }
    // Any standard other than "PAL" adds film and video seconds separately, each only when
    // positive. PAL assigns from EncodeSeconds alone, without that positive check.
    if (VideoStandard != "PAL") {
        if (totals.EncodeSeconds > 0) {
            totals.EncodedVideoBytes += BitrateToBytes(totals.EncodeSeconds, bitrate);
        }
        if (totals.FilmEncodeSeconds > 0) {
            totals.EncodedVideoBytes += BitrateToBytes(totals.FilmEncodeSeconds, bitrate);
        }
    } else {
        totals.EncodedVideoBytes = BitrateToBytes(totals.EncodeSeconds, bitrate);
    }
}

std::string NumberText(Currency value) {
    // Works on the magnitude in unsigned arithmetic, so even the most negative raw value negates;
    // the sign is put back at the end.
    const bool negative = value.raw < 0;
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value.raw) : static_cast<std::uint64_t>(value.raw);
    // The whole part comes from dividing by the scale. The remainder is padded to four digits and
    // stripped of trailing zeros, so a remainder of 500 prints "0500", then "05".
    std::string text = std::to_string(magnitude / Currency::kScale);
    std::uint64_t fraction = magnitude % Currency::kScale;
    if (fraction != 0) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04llu", static_cast<unsigned long long>(fraction));
        std::string decimals = digits;
        while (decimals.back() == '0') {
            decimals.pop_back();
        }
        text += "." + decimals;
    }
    return negative ? "-" + text : text;
}

std::string MegabyteText(Currency bytes) {
    // Binary megabytes: 1,048,576 bytes show as "1 MB" and 1,572,864 as "1.5 MB".
    return RoundedText(bytes.ToDouble() / 1024 / 1024, 2) + " MB";
}

std::string GigabyteText(Currency bytes) {
    return RoundedText(bytes.ToDouble() / 1024 / 1024 / 1024, 3) + " GB";
}

TotalsTexts ShowTotals(const PreviewTotals& totals) {
    TotalsTexts texts;
    const Currency subPictures = SubPictureAllowance(totals.TotalSubPictures);
    // Added to each estimate to give the disc totals.
    const Currency remaining = Run().RemainingFiles;
    texts.AudioText = NumberText(totals.AudioBytes);
    const Currency video = totals.FixedVideoBytes + totals.EncodedVideoBytes;
    texts.VideoText = NumberText(video);

    // The re-encoded estimate: new video plus audio plus the sub-picture allowance, with a zero
    // start timecode and TotalFrames.
    const Currency encoded = muxman::EstimateVOBSize(video + totals.AudioBytes + subPictures,
                                                     "00:00:00:00", totals.TotalFrames);
    texts.TotalText = NumberText(encoded);
    texts.TotalMB = MegabyteText(encoded);
    texts.TotalDVD = NumberText(encoded + remaining);
    texts.TotalDVDMB = GigabyteText(encoded + remaining);

    const Currency kept = muxman::EstimateVOBSize(totals.OriginalBytes + subPictures,
                                                  "00:00:00:00", totals.TotalFrames);
    texts.Original = NumberText(kept);
    texts.OriginalMB = MegabyteText(kept);
    texts.TotalOriginalDVD = NumberText(kept + remaining);
    texts.TotalOriginalDVDMB = GigabyteText(kept + remaining);
    return texts;
}

std::int32_t PreviewFrameRate() {
    return TargetIsPal() ? 25 : 30;
}

std::int32_t SubPictureEndFrame(std::string_view start, std::string_view duration) {
    const std::int32_t rate = PreviewFrameRate();
    const std::int32_t first = Asset2Frames(start, rate);
    if (duration != "00:00:00:00") {
        // With start at frame 50 and a duration of 25 frames, the end is 50 + 25 + 1 = 76.
        return first + Asset2Frames(duration, rate) + 1;
    }
    // A zero duration adds 12 frames at 25 fps and 15 at 30.
    return first + (rate == 25 ? 12 : 15);
}

}  // namespace velundra::ui
