/*
 * Computes where each cell starts in the encoded stream and rescales frame counts and time codes
 * between the PAL and NTSC rates. GetLocation chooses the path. Without conversion, a film-rate
 * start goes through NewGetPulldown, which turns a video frame into a film frame and may flag the
 * cell and VOB id of the current title set. Under conversion, counts go through
 * ConvertFrameDuration, which scales by a fixed factor and, unless simple, lets CompareScenes
 * correct the result by comparing time codes. ConvertCellTimes writes the rescaled times back into
 * the model's cells.
 */
#include "pipeline/video/chapter_points.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr char kChapterPointsModule[] = "CreateECL";
constexpr double kFilmTo25 = 1.042709376;
constexpr double k25To2997 = 1.1988;
constexpr double k2997To25 = 0.8341675;
constexpr char kReversedPulldown[] = " -3_2";

// The rates are compared exactly, so a rate stored as 23.98 or 24.0001 is not film.
bool IsFilm(double rate) { return rate == 24.0 || rate == 23.976 || rate == 23976.0; }

// The rounding of the encoder's own arithmetic: halves to even, and a result outside the
// 32-bit range is an error rather than a wrapped number.
std::int32_t CLng(double value) {
    const double n = std::nearbyint(value);
    // The condition is written negated so that a NaN, which fails every comparison, also raises
    // the overflow error.
    if (!(n >= std::numeric_limits<std::int32_t>::min() &&
          n <= std::numeric_limits<std::int32_t>::max())) {
        throw std::overflow_error("Overflow");
    }
    return static_cast<std::int32_t>(n);
}

// The index is always taken within title set CurrentTitleSetIndex, so vobIndex counts from 1
// inside that title set.
VOB_ID_Properties& Vob(std::int16_t vobIndex) {
    return DiscVTS().Item(CurrentTitleSetIndex).Vob_Id().Item(vobIndex);
}

std::string FrameTime(std::int32_t frames, std::int16_t drop, double rate,
                      std::int16_t converted = 0) {
    return ConvertFrame2Time(frames, drop, rate, 0, converted, 0, 0);
}

// Data_End_Time is the time of the last frame and Track_Duration is the time of the whole count.
// For example, 250 frames at 25 give the time of frame 249 and the duration of 250 frames.
void SetCellTimes(CELL_ID_Properties& cell, std::int32_t frames, double rate) {
    cell.Data_End_Time = FrameTime(frames - 1, 0, rate);
    cell.Track_Duration = FrameTime(frames, 0, rate);
    cell.EndFrame = frames;
}

// A slide show keeps its time, not its pictures: the item encodes one frame and the cell's
// times move to the new rate.
void ConvertSlideShow(CELL_ID_Properties& cell, double newRate) {
    // g is the cell's duration in frames. With ConvertAudio, that count is rescaled and all three
    // fields are rebuilt at newRate. Otherwise, only the frame fields of the two time codes are
    // rescaled, and EndFrame is read back from the new duration.
    std::int32_t g = SST2Frames(cell.Track_Duration, 0, 0, 0);
    if (Run().ConvertAudio) {
        g = ConvertFrameDuration(g, newRate, true);
        SetCellTimes(cell, g, newRate);
    } else {
        cell.Data_End_Time = ConvertFrameTime(cell.Data_End_Time);
        cell.Track_Duration = ConvertFrameTime(cell.Track_Duration);
        cell.EndFrame = SST2Frames(cell.Track_Duration, 0, 0, newRate);
    }
}

}  // namespace

// Without conversion, a film start of 0 returns 0 without calling NewGetPulldown, so a cell at the
// very start is never flagged, and other rates pass through unchanged. Under conversion,
// ConvertAudio keeps the frame as it is; otherwise it is rescaled with the time-code correction.
std::int32_t GetLocation(std::int32_t startFrame, double rate, std::int16_t vobIndex,
                         std::int16_t cellIndex) {
    return OnErrorEnd(Proc{kChapterPointsModule, "GetLocation"}, [&]() -> std::int32_t {
        if (!ConvertsStandard()) {
            if (IsFilm(rate)) {
                return startFrame > 0 ? NewGetPulldown(startFrame, vobIndex, cellIndex) : 0;
            }
            return startFrame;
        }
        return Run().ConvertAudio ? startFrame : ConvertFrameDuration(startFrame, rate, false);
    });
}

std::int32_t NewGetPulldown(std::int32_t frames, std::int16_t vobIndex, std::int16_t cellIndex) {
    return OnErrorEnd(Proc{kChapterPointsModule, "NewGetPulldown"}, [&]() -> std::int32_t {
        // b counts the complete five-frame groups, and each group adds four film frames. For
        // example, frames 13 gives b=2, result 8 and r=3.
        const std::int32_t b = frames / 5;  // frames is never negative here
        std::int32_t result = 4 * b;
        WLOG("Frames=" + std::to_string(frames) + ":CalcValue=" + std::to_string(b) +
             ":Adjust=" + std::to_string(result));
        const std::int32_t r = frames - 5 * b;
        const std::string where =
            "Vob=" + std::to_string(vobIndex) + ":Cellid=" + std::to_string(cellIndex);
        const std::int16_t muxman = Options().Muxman;
        // The remainder r decides what the partial group adds: 1 or 2 add themselves, 0 adds
        // nothing. At 3, Muxman 0 adds 2 and flags the reversed pulldown, while any other value
        // adds 3 without a flag. At 4, 3 is added and the flag is set only when Muxman is exactly
        // 1. For example, frames 13 with Muxman 0 gives 8+2=10, and the cell is flagged.
        switch (r) {
            case 1:
                result += 1;
                break;
            case 2:
                result += 2;
                break;
            case 3:
                if (muxman == 0) {
                    result += 2;
                    Vob(vobIndex).CELL_ID().Item(cellIndex).PulldownType = kReversedPulldown;
                    Vob(vobIndex).PulldownType = kReversedPulldown;
                    WLOG(where + " flagged for -3_2 pulldown");
                } else {
                    result += 3;
                }
                break;
            case 4:
                result += 3;
                if (muxman == 1) {
                    Vob(vobIndex).PulldownType = kReversedPulldown;
                    Vob(vobIndex).CELL_ID().Item(cellIndex).PulldownType = kReversedPulldown;
                    WLOG(where + " flagged for -3_2 pulldown [muxman requires it]");
                }
                break;
            default:
                break;
        }
        WLOG("NewCalcValue=" + std::to_string(r) + ":Adjust=" + std::to_string(result));
        return result;
    });
}

// Counts of 1 or less come back unchanged. Film is scaled towards 25 and 25 towards 29.97; any
// other rate, 29.97 or 0 included, is scaled towards 25. For example, 100 frames at 25 give
// CLng(119.88)=120, and 120 at 29.97 give CLng(100.1001)=100.
std::int32_t ConvertFrameDuration(std::int32_t frames, double rate, bool simple) {
    return OnErrorEnd(Proc{kChapterPointsModule, "ConvertFrameDuration"}, [&]() -> std::int32_t {
        if (frames <= 1) {
            return frames;
        }
        std::int32_t n = 0;
        double target = 25.0;
        if (IsFilm(rate)) {
            n = CLng(frames * kFilmTo25);
        } else if (rate == 25.0) {
            n = CLng(frames * k25To2997);
            target = 29.97;
        } else {
            n = CLng(frames * k2997To25);
        }
        return simple ? n : CompareScenes(frames, rate, n, target);
    });
}

std::int32_t CompareScenes(std::int32_t frames, double rate, std::int32_t newFrames,
                           double targetRate) {
    return OnErrorEnd(Proc{kChapterPointsModule, "CompareScenes"}, [&]() -> std::int32_t {
        // a is the source count's time code at its own rate, with its frame field then moved to
        // the other standard. Rates other than 25 and 23.976, including 24.0 and 23976.0, are
        // formatted at 30 with drop -1.
        std::string a;
        if (rate == 25.0) {
            a = FrameTime(frames, 0, 25.0);
        } else if (rate == 23.976) {
            a = FrameTime(CLng(GetPullDown(frames, "R", "")), -1, 0);
        } else {
            a = FrameTime(frames, -1, 30.0);
        }
        a = ConvertFrameTime(a);
        std::string b;
        // ConvertFrameDuration only ever passes 25 or 29.97; with any other target, b stays empty.
        if (targetRate == 25.0) {
            b = FrameTime(newFrames, 0, 25.0);
        } else if (targetRate == 29.97) {
            b = FrameTime(newFrames, 0, 29.97, -1);
        }
        if (a == b) {
            return newFrames;
        }
        // When the two codes differ, the count is shifted by the difference of their frame values
        // at the target rate.
        return newFrames + Asset2Frames(a, targetRate) - Asset2Frames(b, targetRate);
    });
}

std::string ConvertFrameTime(const std::string& timeCode) {
    return OnErrorEnd(Proc{kChapterPointsModule, "ConvertFrameTime"}, [&]() -> std::string {
        // Only the last two characters are read as the frame field. std::stoi throws on non-digits
        // itself, and the used check also rejects a field like "5x".
        if (timeCode.size() < 2) {
            throw std::invalid_argument("Type mismatch");
        }
        const std::string field = timeCode.substr(timeCode.size() - 2);
        std::size_t used = 0;
        const int f = std::stoi(field, &used);
        if (used != field.size()) {
            throw std::invalid_argument("Type mismatch");
        }
        // A frame field of 0 needs no scaling, so the code is returned as given.
        if (f <= 0) {
            return timeCode;
        }
        const bool ntsc = VideoStandard == "NTSC";
        // For example, "00:00:01:15" on a job whose VideoStandard is not NTSC gives
        // 15×1.1988=17.98, which rounds to 18, so the result is "00:00:01:18". On an NTSC job, 15
        // gives 12.51, which rounds to 13, with ";" as the separator.
        const std::int32_t n = CLng(f * (ntsc ? k2997To25 : k25To2997));
        const std::string digits = (n < 10 ? "0" : "") + std::to_string(n);
        return timeCode.substr(0, 8) + (ntsc ? ";" : ":") + digits;
    });
}

std::int32_t ConvertCellTimes(std::int32_t frames, double rate, std::int16_t vobIndex,
                              std::int16_t cellIndex) {
    return OnErrorEnd(Proc{kChapterPointsModule, "ConvertCellTimes"}, [&]() -> std::int32_t {
        // With ConvertAudio, the count is kept because the asset already carries the target
        // timing.
        if (!Run().ConvertAudio) {
            frames = ConvertFrameDuration(frames, rate, true);
        }
        double newRate = 0;
        // The new rate is 30 or 25, never 29.97. With no known rate, the job's VideoStandard
        // decides: NTSC goes to 25 and everything else to 30.
        if (rate == 0) {
            newRate = VideoStandard != "NTSC" ? 30.0 : 25.0;
        } else {
            newRate = rate != 25.0 ? 25.0 : 30.0;
        }
        VOB_ID_Properties& vob = Vob(vobIndex);
        if (vob.Vob_Type == "Video") {
            // For a Video VOB id, the last cell gets the times whatever cellIndex is.
            SetCellTimes(vob.CELL_ID().Item(vob.CELL_ID().Count()), frames, newRate);
        } else if (vob.Vob_Type == "Combo" || vob.Vob_Type == "SlideShow") {
            CELL_ID_Properties& cell = vob.CELL_ID().Item(cellIndex);
            if (vob.Vob_Type == "Combo" && cell.VobType == "Video") {
                SetCellTimes(cell, frames, newRate);
            } else if (vob.Vob_Type == "SlideShow" || cell.VobType == "SlideShow") {
                ConvertSlideShow(cell, newRate);
                frames = 1;
            }
        }
        return frames;
    });
}

}  // namespace velundra
