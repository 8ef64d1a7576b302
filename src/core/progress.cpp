/*
 * Keeps the ranges and values of two progress bars and has the window draw them, refusing values
 * outside the range with error 380. UpdateProgressBars sets the status text and moves the step
 * bar. It then sets the job bar from the run state's Progress, which SetProgress advances by the
 * unit that SetProgressMax derives. VideoConversionProgress counts encoded files on disk as the
 * step's progress. Integer results are held to 16 bits, and anything larger raises error 6.
 */
#include "core/progress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/file_lists.h"
#include "core/job_state.h"
#include "core/settings.h"
#include "platform/tracer.h"

namespace velundra {

ProgressBar ProgressBar1(platform::ProgressBarId::Step);
ProgressBar ProgressBar2(platform::ProgressBarId::Job);

namespace {

constexpr long kErrOverflow = 6;
constexpr long kErrInvalidPropertyValue = 380;

// Accepts only -32768..32767; any other value raises error 6 ("Overflow") instead of wrapping.
std::int16_t ToInteger(long value) {
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        throw VError(kErrOverflow, "Overflow");
    }
    return static_cast<std::int16_t>(value);
}

}  // namespace

void ProgressBar::Min(double min) {
    // A Min equal to Max is refused as well, so the range never becomes empty.
    if (min >= max_) {
        throw VError(kErrInvalidPropertyValue, "Invalid property value");
    }
    min_ = min;
    // A value below the new minimum is raised to it, so the value stays inside the range.
    value_ = std::max(value_, min_);
    Draw();
}

void ProgressBar::Max(double max) {
    if (max <= min_) {
        throw VError(kErrInvalidPropertyValue, "Invalid property value");
    }
    max_ = max;
    value_ = std::min(value_, max_);
    Draw();
}

void ProgressBar::Value(double value) {
    // Written as a negated test so that a NaN value is refused too.
    if (!(value >= min_ && value <= max_)) {
        throw VError(kErrInvalidPropertyValue, "Invalid property value");
    }
    value_ = value;
    Draw();
}

void ProgressBar::Draw() const {
    platform::View().ShowProgress(id_, min_, max_, value_);
}

void UpdateProgressBars(std::int32_t current, std::int32_t maximum, const std::string& text,
                        bool reset, bool follow) {
    try {
        platform::View().SetText(platform::ViewText::Status, text);
        Run().cProcedure = text;
        // The step bar moves only for 0 < current ≤ maximum. Example: current 3 of 12 gives 25
        // percent.
        if (maximum > 0 && current > 0 && current <= maximum && !reset) {
            double percent = static_cast<double>(current) / maximum * 100;
            if (percent <= 100 &&
                static_cast<float>(ProgressBar1.Max()) >= static_cast<float>(percent)) {
                ProgressBar1.Value(static_cast<float>(percent));
            }
        } else if (reset) {
            ProgressBar1.Value(0);
        }
        // A job progress above 100 is refused here; the error is caught below, which also skips
        // processing the window's events.
        ProgressBar2.Value(follow ? ProgressBar1.Value() : Run().Progress);
        platform::View().ProcessPendingEvents();
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        // A refused value (the job's progress past 100, say) skips the rest of this update.
    }
}

void ShowJobEnd(bool completed) {
    ProgressBar2.Value(completed ? ProgressBar2.Max() : ProgressBar2.Min());
    platform::View().SetText(platform::ViewText::Status, completed ? kFinishedStatus : kIdleStatus);
}

void SetProgressMax() {
    OnErrorEnd(Proc{"GlobalFunctions", "SetProgressMax"}, [] {
        // Both maximums are set before Min(0), so the job bar's range is valid before its minimum
        // is set.
        ProgressBar1.Max(100);
        ProgressBar2.Max(100);
        ProgressBar2.Min(0);
        ProgressBar2.Value(0);
        // A job without IFOs is sized as one with a single IFO rather than dividing by zero.
        const std::int16_t menus = std::max<std::int16_t>(Run().TotalMenus, 1);
        // Example: 3 IFOs give 39 units and lrint(90 / 39) = 2, so 13 × 3 × 2 = 78. 1 IFO gives
        // lrint(90 / 13) = 7 and 91. More than 2520 IFOs overflow the 16-bit unit count and raise
        // error 6.
        const std::int16_t units = ToInteger(static_cast<long>(menus) * 13);
        Run().ProgressCounter = ToInteger(std::lrint(90.0 / units));
    });
}

void SetProgress(bool five) {
    OnErrorEnd(Proc{"GlobalFunctions", "SetProgress"}, [&] {
        Temp_Settings_Properties& run = Run();
        // The sum is checked against 16 bits, so a runaway Progress raises error 6 rather than
        // wrapping.
        run.Progress =
            ToInteger(static_cast<long>(run.Progress) + (five ? 5 : run.ProgressCounter));
        // The reset puts the step bar back at 0, while the job bar takes the new Progress.
        UpdateProgressBars(0, 0, run.cProcedure, true, false);
        platform::View().ProcessPendingEvents();
    });
}

void VideoConversionProgress() {
    OnErrorEnd(Proc{"GlobalFunctions", "VideoConversionProgress"}, [] {
        std::int32_t count = 0;
        // With RejigFlag the streams are counted in two folders, DEMUXED and DEMUXED_CELLID, and
        // added together.
        if (!RejigFlag) {
            count = GetFileCount(TitleFolder + "/FRAMESERVING", "M2V");
        } else {
            count = GetFileCount(TitleFolder + "/DEMUXED", "M2V") +
                    GetFileCount(TitleFolder + "/DEMUXED_CELLID", "M2V");
        }
        // With a VideoCount of 0, or more files than it, the step bar stays where it is and only
        // the status and the job bar change.
        UpdateProgressBars(count, Run().VideoCount, "Encoding", false, false);
    });
}

}  // namespace velundra
