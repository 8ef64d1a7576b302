/*
 * Converts between time texts, frame counts and DVD BCD playback times in PAL and NTSC, covering
 * drop-frame labels, 3:2 pulldown and standard conversion. Each public function runs its body
 * through OnErrorEnd under a GlobalFunctions procedure name, and parse or range failures inside
 * are thrown as VError. Results depend on the shared VideoStandard and on the target standard.
 * OtherStandard flips VideoStandard for the length of a GetModCheck with swap. TimeToFrames also
 * stores its rate in DiscFrameRate.
 */
#include "core/timecode.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "core/bits.h"
#include "core/error_numbers.h"
#include "core/job_state.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "platform/tracer.h"

namespace velundra {

std::string VideoStandard;
std::int16_t DiscFrameRate = 0;

namespace {

constexpr Proc Traced(const char* name) { return Proc{"GlobalFunctions", name}; }

// Ties go to the even neighbour, as everywhere in the time arithmetic.
double Nearest(double x) { return std::nearbyint(x); }

// The negated test also rejects NaN, which fails both comparisons.
std::int32_t CheckedInt32(double x) {
    if (!(x >= std::numeric_limits<std::int32_t>::min() &&
          x <= std::numeric_limits<std::int32_t>::max())) {
        throw VError(kErrOverflow, "Overflow: frame count " + std::to_string(x));
    }
    return static_cast<std::int32_t>(x);
}

std::int32_t RoundToInt32(double x) { return CheckedInt32(Nearest(x)); }

// Characters pos to pos + length - 1 (from 1) of a text, as far as it reaches.
std::string_view Mid(std::string_view text, std::size_t pos, std::size_t length) {
    // pos counts from 1; pos 0 wraps to a huge value and, like a start past the end, yields an
    // empty view that Number rejects.
    return pos - 1 < text.size() ? text.substr(pos - 1, length) : std::string_view();
}

std::string_view Right(std::string_view text, std::size_t length) {
    return text.size() > length ? text.substr(text.size() - length) : text;
}

// A decimal field of a text; anything but an optionally signed whole number is a type
// mismatch.
std::int32_t Number(std::string_view field) {
    std::string_view t = field;
    while (!t.empty() && t.front() == ' ') {
        t.remove_prefix(1);
    }
    while (!t.empty() && t.back() == ' ') {
        t.remove_suffix(1);
    }
    bool negative = false;
    if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    if (t.empty()) {
        throw VError(kErrTypeMismatch, "Type mismatch: \"" + std::string(field) + "\"");
    }
    std::int64_t value = 0;
    for (char c : t) {
        if (c < '0' || c > '9') {
            throw VError(kErrTypeMismatch, "Type mismatch: \"" + std::string(field) + "\"");
        }
        // The 64-bit sum is checked after each digit, so it stops at the first step past the int32
        // maximum; "-2147483648" is refused as overflow although it fits.
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int32_t>::max()) {
            throw VError(kErrOverflow, "Overflow: \"" + std::string(field) + "\"");
        }
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

struct TimeFields {
    double h, m, s, f;
};

TimeFields ReadTime(std::string_view time) {
    // Fields sit at fixed places: hours 1-2, minutes 4-5, seconds 7-8, frames the last two, so
    // "01:02:03;04" gives 1, 2, 3, 4 whatever the separators.
    return {static_cast<double>(Number(Mid(time, 1, 2))),
            static_cast<double>(Number(Mid(time, 4, 2))),
            static_cast<double>(Number(Mid(time, 7, 2))),
            static_cast<double>(Number(Right(time, 2)))};
}

bool NtscOutput() { return !TargetIsPal(); }

bool Converting(std::int16_t converted) { return ConvertsStandard() && converted != 0; }

// The two BCD frame digits of a playback time's frame byte (as a bit text), read past the
// rate code.
std::int32_t FrameDigits(const std::string& frameBits) {
    std::string digits = "00" + std::string(Mid(frameBits, 3, 6));
    return Number(BintoInt(digits, 0));
}

// A whole number of the time text: at least two digits.
std::string TwoDigits(double value) {
    if (!(std::fabs(value) < 1e15)) {
        throw VError(kErrOverflow, "Overflow: time field " + std::to_string(value));
    }
    std::string text = std::to_string(static_cast<std::int64_t>(value));
    // A lone digit is padded, 7 giving "07"; longer values keep all their digits, so 123 hours
    // read "123".
    return text.size() == 1 ? "0" + text : text;
}

// Works in the other standard while it lives; the caller's standard comes back afterwards,
// also when a call in between fails.
class OtherStandard {
public:
    explicit OtherStandard(bool active) : active_(active), saved_(VideoStandard) {
        if (active_) {
            VideoStandard = VideoStandard == "PAL" ? "NTSC" : "PAL";
        }
    }
    ~OtherStandard() {
        if (active_) {
            VideoStandard = saved_;
        }
    }
    OtherStandard(const OtherStandard&) = delete;
    OtherStandard& operator=(const OtherStandard&) = delete;

private:
    bool active_;
    std::string saved_;
};

std::uint32_t Bcd(std::int32_t twoDigits) {
    return static_cast<std::uint32_t>((twoDigits / 10) << 4 | (twoDigits % 10));
}

}  // namespace

std::int32_t Asset2Frames(std::string_view time, double rate) {
    return OnErrorEnd(Traced("Asset2Frames"), [&] {
        // At 29.97, "00:01:00:00" is 1798.2 and rounds to 1798: minutes scale by the fractional
        // rate, with no drop-frame labels.
        const double f = rate > 0 ? rate : (VideoStandard == "NTSC" ? 29.97 : 25.0);
        const TimeFields t = ReadTime(time);
        return RoundToInt32(t.h * f * 3600 + t.m * f * 60 + t.s * f + t.f);
    });
}

std::int32_t SST2Frames(std::string_view time, std::int16_t drop, std::int16_t converted,
                        double rate) {
    return OnErrorEnd(Traced("SST2Frames"), [&] {
        double f = rate;
        // Only exactly 0 picks a default; a negative rate is used as given, unlike in
        // Asset2Frames.
        if (f == 0) {
            f = VideoStandard == "NTSC" ? 30 : 25;
            // The text was written in the other standard.
            if (Converting(converted)) {
                f = VideoStandard == "NTSC" ? 25 : 30;
            }
        }
        const TimeFields t = ReadTime(time);
        const std::int32_t n = RoundToInt32(t.h * f * 3600 + t.m * f * 60 + t.s * f + t.f);
        // The count so far is in labels; GetDropFrame with "R" and rate 0 (29.97) turns it back
        // into real frames.
        if (drop == -1 && NtscOutput()) {
            return GetDropFrame(n, 0, "R");
        }
        return n;
    });
}

std::string ConvertFrame2Time(std::int32_t& count, std::int16_t drop, double rate,
                              std::int16_t labelCheck, std::int16_t converted,
                              std::int16_t rescale, std::int16_t thirty) {
    return OnErrorEnd(Traced("ConvertFrame2Time"), [&] {
        if (count < 0) {
            count = 0;
        }
        double f = 0;
        std::string separator;
        if (VideoStandard == "NTSC") {
            f = rate != 0 ? rate : 29.97;
            separator = ":";
        } else {
            f = rate != 0 ? rate : 25;
            separator = ";";
        }
        if (drop == -1 && NtscOutput()) {
            // The rate for GetDropFrame is the rounded rate when rescaling, else 30 when thirty is
            // set, else 0, which GetDropFrame reads as 29.97; the label count is written back.
            const std::int32_t r = rescale != 0 ? RoundToInt32(f) : (thirty != 0 ? 30 : 0);
            count = GetDropFrame(count, r, "");
        }
        if (Converting(converted)) {
            // Without rescale the count stays and is read at the other standard's whole rate: 45
            // frames in a PAL job read 00:00:01:15.
            if (rescale == 0) {
                if (VideoStandard == "PAL") {
                    separator = ":";
                    f = 30;
                } else {
                    separator = ";";
                    f = 25;
                }
            } else if (VideoStandard == "NTSC") {
                // Not inverses (25 / 29.97 is 0.8342): kept so that times match those the
                // program has always written.
                separator = ":";
                // 1000 frames become 1199 (1198.8 rounded).
                count = RoundToInt32(count * 1.1988);
                f = 30;
            } else {
                separator = ";";
                // 1000 frames become 832.
                count = RoundToInt32(count * 0.8324);
                f = 25;
            }
        }
        // Each remainder is rounded because f may be fractional: 1800 at 29.97 gives m =
        // floor(1800 / 1798.2) = 1, c = round(1.8) = 2, s 0, frames 2, so "00:01:00:02".
        double c = count;
        const double h = std::floor(c / (f * 3600));
        c = Nearest(c - h * 3600 * f);
        const double m = std::floor(c / (f * 60));
        c = Nearest(c - m * 60 * f);
        const double s = std::floor(c / f);
        const double frames = Nearest(c - s * f);
        std::string text = TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s) + separator +
                           TwoDigits(frames);
        if (labelCheck != 0) {
            return GetModCheck(text, 0);
        }
        return text;
    });
}

std::string GetModCheck(std::string_view time, std::int16_t swap) {
    return OnErrorEnd(Traced("GetModCheck"), [&] {
        if (!NtscOutput() && swap == 0) {
            return std::string(time);
        }
        OtherStandard standard(swap != 0);
        std::int32_t frames = SST2Frames(time, 0, -1, 0);
        std::string t = ConvertFrame2Time(frames, -1, 30, 0, -1, 0, 0);
        const std::string_view tail = Right(t, 5);
        // Seconds and frames of 00:00 or 00:01 outside each tenth minute name a skipped label, so
        // the frames become 02, the first that exists: "00:01:00:00" turns into "00:01:00:02".
        if ((tail == "00:01" || tail == "00:00") && SubMin(t) % 10 != 0) {
            t = t.substr(0, 9) + "02";
        }
        // The corrected labels go back to real frames and are written once more without drop.
        frames = SST2Frames(t, -1, -1, 0);
        return ConvertFrame2Time(frames, 0, 30, 0, -1, 0, 0);
    });
}

std::int32_t GetDropFrame(std::int32_t count, std::int32_t rate, std::string_view direction) {
    return OnErrorEnd(Traced("GetDropFrame"), [&] {
        if (!NtscOutput()) {
            return count;
        }
        const double f = rate > 0 ? rate : 29.97;
        const bool reverse = direction == "R";
        double s = std::floor(count / f);
        double m = std::floor(s / 60);
        // Two labels go at the start of every minute but each tenth.
        const double skipped = m > 0 ? m - std::floor(m / 10) : 0;
        // Forward, 1800 real frames at 29.97: s 60, m 1, one skipped minute start, so 2 labels are
        // added, giving 1802.
        double a = reverse ? -2 * skipped : 2 * skipped;
        // In reverse the minute is recounted after subtracting, and each minute crossed back
        // returns two frames: 1802 gives s 60, m 1, a -2, then m stays 1, giving 1800.
        if (reverse) {
            const double m0 = m;
            s = std::floor((count + a) / f);
            m = std::floor(s / 60);
            a = Nearest(a + 2 * (m0 - m));
        }
        return CheckedInt32(count + a);
    });
}

double GetPullDown(std::int32_t count, std::string_view direction, std::string_view kind) {
    return OnErrorEnd(Traced("GetPullDown"), [&] {
        if (direction == "R") {
            return Nearest(0.8 * count + 0.001);
        }
        // Halves round down, since only a fraction above 0.5 adds one: 6 gives 7.5, kept at 7.
        const double x = 1.25 * count;
        double r = std::floor(x);
        if (x - r > 0.5) {
            r += 1;
        }
        if (kind == "TD") {
            // "TD" moves results at phase 2, 3 or 4 of each five back to phase 1: count 2 (2.5,
            // kept at 2) and count 3 (3.75, raised to 4) both give 1.
            const double phase = std::fmod(r, 5);
            if (phase == 2) {
                r -= 1;
            } else if (phase == 3) {
                r -= 2;
            } else if (phase == 4) {
                r -= 3;
            }
        }
        return r;
    });
}

std::int32_t TimeToFrames(std::string_view bcdText) {
    return OnErrorEnd(Traced("TimeToFrames"), [&] {
        // The first six hex digits are read as decimal, which gives the BCD hours, minutes and
        // seconds; the last two become an eight-character bit text of the frame byte.
        const std::int64_t h = Number(Mid(bcdText, 1, 2));
        const std::int64_t m = Number(Mid(bcdText, 3, 2));
        const std::int64_t s = Number(Mid(bcdText, 5, 2));
        const std::string frameBits = HexToBin(Mid(bcdText, 7, 2));
        // The rate follows VideoStandard, not the rate code in the frame byte, and is kept in
        // DiscFrameRate.
        const std::int16_t rate = VideoStandard == "PAL" ? 25 : 30;
        DiscFrameRate = rate;
        const std::string_view code = Mid(frameBits, 1, 2);
        // Summed wide: in 16 bits the seconds overflowed from 9 h 7 min on.
        const std::int64_t n = (h * 3600 + m * 60 + s) * rate + FrameDigits(frameBits);
        // A still's time of 12 (PAL) or 10 or 15 (NTSC) frames counts as one frame.
        if ((code == "01" && n == 12) || (code == "11" && (n == 15 || n == 10))) {
            return std::int32_t{1};
        }
        return CheckedInt32(static_cast<double>(n));
    });
}

std::string BCDToFrames(std::int32_t bcd, std::int32_t start, std::int16_t menuVobIndex,
                        const MenuVobTypeLookup& vobType) {
    return OnErrorEnd(Traced("BCDToFrames"), [&] {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", static_cast<std::uint32_t>(bcd));
        const std::string_view digits(hex, 8);
        const double h = Number(digits.substr(0, 2));
        const double m = Number(digits.substr(2, 2));
        const double s = Number(digits.substr(4, 2));
        const std::string frameBits = HexToBin(digits.substr(6, 2));
        const std::string_view code = Mid(frameBits, 1, 2);
        // An unknown rate code gives rate 0, so only the frame digits count.
        const double r = code == "01" ? 25 : (code == "11" ? 30 : 0);
        std::int64_t n = RoundToInt32(h * 3600 * r + m * 60 * r + s * r + FrameDigits(frameBits));
        if (start == 0) {
            // With start 0, one is taken off so that end is the last frame: a 10-frame cell gives
            // "0_9_9" unless the type is StillMenu.
            n -= 1;
        }
        const std::int64_t end = CheckedInt32(static_cast<double>(start + n));
        const std::string type = vobType(CurrentTitleSetIndex, menuVobIndex);
        std::int64_t first = 0;
        std::int64_t second = n;
        // Combo and Video give start and end; StillMenu gives 0, the still's 12 or 15, and end;
        // others give 0, the count and end. Start 100 with 10 frames gives "100_110_110" or
        // "0_10_110".
        if (type == "Combo" || type == "Video") {
            first = start;
            second = end;
        } else if (type == "StillMenu") {
            second = VideoStandard == "NTSC" ? 15 : 12;
        }
        return std::to_string(first) + "_" + std::to_string(second) + "_" + std::to_string(end);
    });
}

std::int32_t Frames_To_DVD_TimeCode(std::int32_t count, std::int16_t swap) {
    return OnErrorEnd(Traced("Frames_To_DVD_TimeCode"), [&] {
        const bool ntsc = VideoStandard == "NTSC";
        // The rate is 30 when exactly one of swap and NTSC holds; an empty VideoStandard counts as
        // not NTSC.
        const std::int32_t r = (swap != 0) != ntsc ? 30 : 25;
        if (count < 0) {
            throw VError(kErrInvalidCall,
                         "Invalid procedure call or argument: frame count " + std::to_string(count));
        }
        // At 25, 90061 frames split into 1 h, 0 min, 2 s and 11 frames, giving 0x01000251.
        const std::int32_t frames = count % r;
        const std::int32_t seconds = count % (60 * r) / r;
        const std::int32_t minutes = count % (3600 * r) / (60 * r);
        const std::int32_t hours = count / (3600 * r);
        // Two BCD digits hold at most 99 hours.
        if (hours > 99) {
            throw VError(kErrOverflow, "Overflow: " + std::to_string(hours) + " hours");
        }
        // Frame tens keep two bits and units the low nibble; the top two bits carry the rate code,
        // 0x40 for 25 and 0xC0 for 30, the "01" and "11" that TimeToFrames and BCDToFrames read.
        const std::uint32_t frameByte =
            ((static_cast<std::uint32_t>(frames / 10) & 3) << 4) |
            static_cast<std::uint32_t>(frames % 10) | (r == 25 ? 0x40u : 0xC0u);
        return static_cast<std::int32_t>(Bcd(hours) << 24 | Bcd(minutes) << 16 |
                                         Bcd(seconds) << 8 | frameByte);
    });
}

std::int32_t SubMin(std::string_view time) {
    // Fixed columns 4-5: "00:07:00:00" gives 7.
    return OnErrorEnd(Traced("SubMin"), [&] { return Number(Mid(time, 4, 2)); });
}

}  // namespace velundra
