#include "scenarist/script_time.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/error_numbers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "platform/tracer.h"
#include "scenarist/script_run_values.h"

namespace velundra {
namespace {

constexpr Proc kCorrectTime{"Scenarist_Build", "CorrectTime"};
constexpr Proc kConvertFrameTime{"Scenarist_Build", "ConvertFrameTime"};

std::string_view Left(std::string_view text, std::size_t n) {
    return text.substr(0, n);
}
std::string_view Right(std::string_view text, std::size_t n) {
    return text.size() > n ? text.substr(text.size() - n) : text;
}

// The frame field, the last two characters; anything but a number is a type mismatch.
double FrameField(std::string_view time) {
    std::string_view field = Right(time, 2);
    while (!field.empty() && field.front() == ' ') {
        field.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
        throw VError(kErrTypeMismatch, "Type mismatch: \"" + std::string(Right(time, 2)) + "\"");
    }
    return value;
}

// The drop-frame rules of the timecode routines read the option Conversion. Some times are
// worked out as if the run did not convert; the option is switched off for that one call
// and has its own value again afterwards, also when the call fails.
class ConversionOff {
public:
    explicit ConversionOff(bool active = true) : saved_(Options().Conversion), active_(active) {
        if (active_) {
            Options().Conversion = 0;
        }
    }
    ~ConversionOff() {
        if (active_) {
            Options().Conversion = saved_;
        }
    }
    ConversionOff(const ConversionOff&) = delete;
    ConversionOff& operator=(const ConversionOff&) = delete;

private:
    std::int16_t saved_;
    bool active_;
};

// Frames of a time at rate r (0: the standard's whole rate), without drop-frame counting.
std::int32_t Frames(std::string_view time, double rate) {
    return SST2Frames(time, 0, 0, rate);
}

// The time of a frame count at rate r; drop applies the drop-frame labels where the run's
// output is NTSC, check moves the result off the labels drop-frame timecode skips.
std::string Time(std::int32_t frames, double rate, bool check, bool drop) {
    return ConvertFrame2Time(frames, drop ? -1 : 0, rate, check ? -1 : 0, 0, 0, 0);
}

std::string Relabelled(std::string_view time, bool check) {
    return Time(Frames(time, 0), 30, check, true);
}

bool OneOf(std::string_view kind, std::initializer_list<std::string_view> kinds) {
    for (std::string_view k : kinds) {
        if (kind == k) {
            return true;
        }
    }
    return false;
}

std::string NtscTime(std::string& time, std::string_view kind) {
    Settings_Properties& options = Options();
    std::string result = time;
    if (OneOf(kind, {"DT", "SV", "SD", "DET"})) {
        if (!ConvertsStandard(options.Conversion)) {
            if (SubMin(time) > 0) {
                result = Relabelled(time, true);
            }
        } else if (kind != "DET") {
            result = Relabelled(time, true);
        } else {
            ConversionOff off;
            result = Relabelled(time, false);
        }
        return result;
    }
    if (ConvertsStandard(options.Conversion) && kind == "SCN") {
        if (Run().ConvertAudio) {
            result = Time(Frames(time, 25), 30, false, true);
        } else {
            result = ConvertFrameTime(time, false);
        }
    }
    if (SubMin(result) <= 0) {
        return result;
    }
    time = result;
    const std::string& version = options.ScenaristVersion;
    if (version == "2.6" || version == "2.7") {
        if (kind == "FRAMEPAD") {
            return GetModCheck(time, 0);
        }
        ConversionOff off(ConvertsStandard(options.Conversion));
        return Relabelled(time, true);
    }
    if (kind != "D") {
        return GetModCheck(time, ConvertsStandard(options.Conversion) ? -1 : 0);
    }
    if (ConvertsStandard(options.Conversion)) {
        ConversionOff off;
        return Relabelled(time, false);
    }
    if (Right(time, 5) != "00:00" && SubMin(time) % 10 > 0) {
        return Relabelled(time, true);
    }
    return result;
}

std::string PalTime(std::string& time, std::string_view kind) {
    if (!ConvertsStandard() || OneOf(kind, {"D", "DET", "SUB", "FRAMEPAD"})) {
        return time;
    }
    if (kind == "SCN" && Run().ConvertAudio) {
        return Time(Frames(time, 30), 25, false, false);
    }
    return ConvertFrameTime(time, false);
}

}  // namespace

std::string ConvertFrameTime(std::string& time, bool /*other*/) {
    return OnErrorEnd(kConvertFrameTime, [&] {
        const double frames = FrameField(time);
        const bool pal = VideoStandard == "PAL";
        // 25 / 29.97 to seven decimals, and 29.97 / 25.
        const double factor = pal ? 0.8341675 : 1.1988;
        const std::int32_t cap = pal ? 25 : 30;
        const std::int32_t n = static_cast<std::int32_t>(std::nearbyint(frames * factor));
        std::string field;
        if (frames <= 0) {
            field = "00";
        } else if (n < 10) {
            field = "0" + std::to_string(n);
        } else {
            field = std::to_string(n >= cap ? cap - 1 : n);
        }
        return std::string(Left(time, 8)) + (pal ? ";" : ":") + field;
    });
}

std::string AudioEndTime(const std::string& time) {
    if (time.size() < 3) {
        return time;
    }
    return time.substr(0, time.size() - 3) + FrameSeparator + time.substr(time.size() - 2);
}

std::string CorrectTime(std::string& time, std::string_view kind) {
    return OnErrorEnd(kCorrectTime, [&] {
        const bool ntsc = VideoStandard == "NTSC";
        const std::string result = ntsc ? NtscTime(time, kind) : PalTime(time, kind);
        return std::string(Left(result, 8)) + (ntsc ? ":" : ";") + std::string(Right(result, 2));
    });
}

}  // namespace velundra
