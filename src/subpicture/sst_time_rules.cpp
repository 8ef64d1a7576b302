/*
 * Applies the timing rules that fit a script event's start or end to its cell in the loaded model.
 * CheckSSTTime takes per-call Rules from the standards, then sends starts through StartRules and
 * ends through EndRules. These read VOB, cell, stream and bitmap records and move between time
 * texts and frame counts. The result is checked again and, without Muxman, passed through
 * GetModCheck (after ConvertFramesOf when the standard is converted without audio), and its
 * separator is replaced by the target's. Every frame reading goes through Checked, so an
 * unreadable time throws VError, which the public functions' catch-all logs and answers with an
 * empty text or false. ProgramEnded always passes through. EndRunsPastCell and CellStartTime reuse
 * CellEndOf and EndFramesUpTo for the same time line.
 */
#include "subpicture/sst_time_rules.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "core/error_numbers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "subpicture/record_lookup.h"
#include "subpicture/subpicture_text.h"

namespace velundra {
namespace {

constexpr Proc kCheckProc{"NewSUBS", "CheckSSTTime"};
constexpr Proc kDurationProc{"NewSUBS", "SSTDuration"};
constexpr Proc kConvertProc{"NewSUBS", "ConvertFrames"};
// Passed in the flag positions of SST2Frames and ConvertFrame2Time that the helpers below set; 0
// is passed where they leave a flag clear.
constexpr std::int16_t kOn = -1;

bool PalSource() { return VideoStandard == "PAL"; }
bool Converting() { return ConvertsStandard(); }
bool NtscTarget() { return !TargetIsPal(); }
// The playing speed changes only when the standard is converted and the audio is converted with
// it.
bool SpeedChanges() { return Converting() && Run().ConvertAudio; }
bool WithMuxman() { return Options().Muxman != 0; }

// What the target standard fixes for one call: the frame separator and the threshold; the
// rate changes with the target only when the conversion changes the playing speed.
struct Rules {
    std::string separator;
    std::int32_t threshold;
    double rate;
};
// An NTSC target gives ":" and 20, a PAL target ";" and 16. The rate follows the source unless the
// speed changes: a PAL source to NTSC with ConvertAudio gives 30.0, and without it 25.0.
Rules CallRules() {
    const bool ntsc = NtscTarget();
    Rules r{ntsc ? ":" : ";", ntsc ? 20 : 16, PalSource() ? 25.0 : 30.0};
    if (SpeedChanges()) {
        r.rate = ntsc ? 30.0 : 25.0;
    }
    return r;
}

// The frame readings go through helpers that end the program on a text they cannot read,
// so every text is looked at first: one that is not a time fails only this call.
std::string_view Checked(std::string_view time) {
    if (!ReadTimeText(time)) {
        throw VError(kErrTypeMismatch, "Type mismatch: time \"" + std::string(time) + "\"");
    }
    return time;
}
// The four counts differ only in the flag they set (DropCount the first, TargetCount the second)
// and in the rate, which DropCountAt alone passes.
std::int32_t DropCount(std::string_view t) { return SST2Frames(Checked(t), kOn, 0, 0); }
std::int32_t PlainCount(std::string_view t) { return SST2Frames(Checked(t), 0, 0, 0); }
std::int32_t TargetCount(std::string_view t) { return SST2Frames(Checked(t), 0, kOn, 0); }
std::int32_t DropCountAt(std::string_view t, double rate) {
    return SST2Frames(Checked(t), kOn, 0, rate);
}

std::string PlainText(std::int32_t n, double rate) {
    return ConvertFrame2Time(n, 0, rate, 0, 0, 0, 0);
}
std::string LabelText(std::int32_t n, double rate) {
    return ConvertFrame2Time(n, kOn, rate, 0, 0, 0, 0);
}

std::string Zero(const Rules& r) { return "00:00:00" + r.separator + "00"; }

// The sum of EndFrame over cells 1 to last of a VOB id.
std::int32_t EndFramesUpTo(VOB_ID_Properties& vob, std::int64_t last) {
    std::int64_t sum = 0;
    for (std::int64_t c = 1; c <= last; ++c) {
        sum += CellRecord(vob, c).EndFrame;
    }
    return static_cast<std::int32_t>(sum);
}

void Detail(const std::string& text) { WLOG("\t\t" + text); }

std::string StartRules(std::string w, const Rules& r, std::int16_t vobIndex,
                       std::int16_t cellIndex, std::int16_t streamItem, std::int16_t bitmap) {
    VOB_ID_Properties& vob = VobRecord(vobIndex);
    CELL_ID_Properties& cell = CellRecord(vob, cellIndex);
    if (vob.Vob_Type == "Video" && cellIndex != 1) {
        const std::int32_t cellStart = PlainCount(cell.Track_Scene_StartTime);
        const std::int32_t threshold = r.threshold;
        // A start before the cell's scene start moves to the cell's StartFrame.
        if (DropCount(w) < cellStart) {
            w = LabelText(cell.StartFrame, r.rate);
        } else if (DropCount(w) - cellStart >= threshold) {
            if (SpeedChanges()) {
                w = PlainText(DropCount(w), r.rate);
            }
        } else if (bitmap == 1) {
            w = LabelText(cell.StartFrame, r.rate);
        } else {
            w = LabelText(static_cast<std::int32_t>(threshold * 1.75) + cell.StartFrame, r.rate);
        }
        CELL_ID_Properties& previous = CellRecord(vob, cellIndex - 1);
        const std::int32_t previousLength = previous.EndFrame - previous.StartFrame;
        const std::int64_t previousCount =
            CellDetailsRecord(StreamRecord(vob, streamItem), cellIndex - 1).bmp().Count();
        // If the previous cell had bitmaps and lasted at most two thresholds (40 frames for NTSC),
        // 0.75 threshold is added: 15 frames for NTSC and 12 for PAL.
        if (previousCount > 0 && previousLength <= 2 * threshold && !WithMuxman()) {
            const std::int32_t n = Converting() ? DropCountAt(w, r.rate) : DropCount(w);
            const auto added = static_cast<std::int32_t>(threshold * 0.75);
            w = PlainText(n + added, r.rate);
            Detail(" PreviousCell < 2*Threshold - Adding " + std::to_string(added) +
                   " frames to StartTime");
        } else {
            w = PlainText(DropCountAt(w, r.rate), r.rate);
            Detail("NewCheckTime = " + w);
        }
        return w;
    }
    // A first-cell start under the threshold is reset to zero: an NTSC start at frame 19 becomes
    // "00:00:00:00".
    if (cellIndex == 1) {
        if (DropCount(w) < r.threshold) {
            w = Zero(r);
            Detail("< Threshold - Reset to " + w);
        }
        return w;
    }
    // A menu that is not "Video" runs its script times on over the whole VOB.
    const std::int32_t offset = EndFramesUpTo(vob, cellIndex - 1);
    // An exactly zero start text is moved to one frame past the end of the cells before it.
    if (w == "00:00:00:00") {
        Detail("*****Error in SST file, cell#" + std::to_string(cellIndex) +
               " has a 0 starttime - set to end of previous cell*****");
        w = PlainText(offset + 1, r.rate);
    }
    if (WithMuxman()) {
        if (vob.Vob_Type != "SlideShow") {
            return w;
        }
        if (SpeedChanges()) {
            // When the speed changes, the frame count is multiplied by the factor for the source
            // standard and rounded to the nearest frame.
            const double n = PalSource() ? PlainCount(w) * 1.042709376 : DropCount(w) * 0.8341675;
            w = PlainText(static_cast<std::int32_t>(std::nearbyint(n)), r.rate);
        }
        // A slideshow start that falls before the end of the earlier cells is moved to that end.
        if ((Converting() && TargetCount(w) < offset) || (!Converting() && DropCount(w) < offset)) {
            Detail("Slideshow track for Muxman - correcting SST");
            w = PlainText(offset, r.rate);
        }
        return w;
    }
    // Without Muxman the start is made relative to the cell, and a result under 14 frames becomes
    // zero: with an offset of 500, a start at 510 gives 10 and then zero.
    w = PlainText(DropCount(w) - offset, r.rate);
    if (PlainCount(w) < 14) {
        w = Zero(r);
    }
    Detail(" > 1 Cell; NewCellStart = " + w + " PreviousFrames= " + std::to_string(offset));
    return w;
}

// What an end is measured against: the offset taken off it and where the cell ends.
struct CellEnd {
    std::int32_t offset{0};
    std::string time;
};
// With Muxman the offset is 1. Otherwise a non-Video cell after the first has the sum of the
// earlier cells' EndFrame as its offset, and every other cell has 0. The end time is taken from
// EndFrame (summed for non-Video under Muxman), from EndFrame as a label when the speed changes,
// or else from Track_Duration as it stands.
CellEnd CellEndOf(VOB_ID_Properties& vob, std::int16_t cellIndex, const Rules& r) {
    CELL_ID_Properties& cell = CellRecord(vob, cellIndex);
    const bool video = vob.Vob_Type == "Video";
    CellEnd e;
    if (WithMuxman()) {
        e.offset = 1;
    } else if (cellIndex > 1 && !video) {
        e.offset = EndFramesUpTo(vob, cellIndex - 1);
    }
    if (WithMuxman()) {
        e.time = PlainText(video ? cell.EndFrame : EndFramesUpTo(vob, cellIndex), r.rate);
    } else if (SpeedChanges()) {
        e.time = LabelText(cell.EndFrame, r.rate);
    } else {
        e.time = cell.Track_Duration;
    }
    return e;
}

// Muxman muxes a VOB id as one segment, so only its last cell ends one; Scenarist's tracks
// keep the rule at every cell's end.
bool EndsSegment(VOB_ID_Properties& vob, std::int16_t cellIndex) {
    // A cell index at or past the VOB id's cell count is its last cell.
    return !WithMuxman() || cellIndex >= vob.CELL_ID().Count();
}

std::string EndRules(std::string w, const Rules& r, std::int16_t vobIndex, std::int16_t cellIndex,
                     std::int16_t streamItem, std::int16_t bitmap, std::string& nextStart) {
    VOB_ID_Properties& vob = VobRecord(vobIndex);
    CELL_ID_Properties& cell = CellRecord(vob, cellIndex);
    const auto [offset, cellEndTime] = CellEndOf(vob, cellIndex, r);
    CELL_DETAILS_Properties& details =
        CellDetailsRecord(StreamRecord(vob, streamItem), cellIndex);
    const std::int64_t count = details.bmp().Count();
    BMP_Properties& record = BitmapRecord(details, bitmap);

    const bool open = w == kOpenEnd;
    // A position past the cell's bitmaps is taken as its last one.
    if (open && bitmap >= count) {
        Detail("Either Last BMP or 1 only - EndTime = CellEnd = " + cellEndTime);
        return cellEndTime;
    }
    if (open) {
        // Before an open end takes the next start, a next start less than a threshold past the
        // cell start is moved to 1.75 thresholds. This is written back through nextStart so the
        // caller sees it.
        if (DropCount(nextStart) - cell.StartFrame < r.threshold) {
            nextStart = LabelText(static_cast<std::int32_t>(r.threshold * 1.75) + cell.StartFrame,
                                  r.rate);
            Detail("Resetting Next BMP start time (under threshold)");
        }
        w = PlainText(DropCount(nextStart) - offset, r.rate);
        Detail("Not the last BMP; NOSTOP set; EndTime = NextBMP - 1 = " + w);
        return w;
    }
    // A closed end that is not the last bitmap keeps its stop. It is capped to the next start when
    // it does not come before it (a difference under 1).
    if (bitmap < count) {
        record.EnableStop = true;
        if (DropCount(nextStart) - DropCount(w) < 1) {
            Detail("CheckTime over ran NextBMP; CheckTime = NextBMP-1; EnableStop = True");
            return PlainText(DropCount(nextStart) - offset, r.rate);
        }
        Detail("CheckTime unchanged; EnableStop = True");
        return PlainText(DropCount(w) - offset, r.rate);
    }
    // For the last bitmap, an end past the cell end becomes the cell end with the stop turned off.
    const std::int32_t end = DropCount(w) - offset;
    const std::int32_t cellEnd = PlainCount(cellEndTime);
    if (end > cellEnd) {
        record.EnableStop = false;
        Detail("CheckTime over ran CELLEND; Reset EnableStop = False");
        return cellEndTime;
    }
    // An end within 7 frames of the cell end, for example at 995 of 1000, loses its stop only
    // where a segment ends.
    if (cellEnd - end <= 7) {
        if (EndsSegment(vob, cellIndex)) {
            record.EnableStop = false;
            Detail(
                "CheckTime has STOP but is within 7 frames of CELLEND; Reset EnableStop = False");
            return cellEndTime;
        }
        // The next cell of the VOB id follows in the same segment: without its stop the
        // picture would show on into it.
        Detail("CheckTime has STOP within 7 frames of a CELLEND inside the VOB id; "
               "EnableStop = True");
    }
    record.EnableStop = true;
    // The end returned here is the text as read, without the offset taken off.
    return w;
}

std::string ConvertFramesOf(const std::string& time) {
    const std::optional<TimeText> t = ReadTimeText(time);
    if (!t) {
        throw VError(kErrTypeMismatch, "Type mismatch: time \"" + time + "\"");
    }
    // A frame field of 0 or less is returned unchanged.
    if (t->frames <= 0) {
        return time;
    }
    // A PAL source's frames are scaled by 1.1988 and other sources' by 0.8341675, then rounded:
    // PAL frame 20 gives 23.976, which rounds to 24. The first eight characters are kept, a
    // leading 0 is added below 10, and ":" is used after a PAL source and ";" otherwise.
    const double frames = PalSource() ? t->frames * 1.1988 : t->frames * 0.8341675;
    const auto n = static_cast<int>(std::nearbyint(frames));
    return time.substr(0, 8) + (PalSource() ? ":" : ";") + (n < 10 ? "0" : "") +
           std::to_string(n);
}

}  // namespace

std::string CheckSSTTime(const std::string& time, const std::string& mode, std::int16_t vob,
                         std::int16_t cell, std::int16_t streamItem, std::int16_t bitmap,
                         std::string& nextStart) {
    TraceScope scope(kCheckProc);
    try {
        const Rules r = CallRules();
        const bool start = mode == "S";
        // A "-" anywhere in a start text gives zero without any cell rule being applied.
        if (start && time.find('-') != std::string::npos) {
            return Zero(r);
        }
        std::string w;
        if (start) {
            WLOG("\tStartTime[cTime] from SST = " + time);
            w = StartRules(time, r, vob, cell, streamItem, bitmap);
        } else {
            WLOG("\tEndTime[cTime] from SST = " + time);
            w = EndRules(time, r, vob, cell, streamItem, bitmap, nextStart);
        }
        // Checking the final text makes an unreadable result fail this call before it reaches
        // GetModCheck.
        Checked(w);
        if (!WithMuxman()) {
            w = GetModCheck(Converting() && !Run().ConvertAudio ? ConvertFramesOf(w) : w, 0);
        }
        // Keeps HH:MM:SS and the last two characters, and puts the target's separator between
        // them.
        return w.substr(0, 8) + r.separator + w.substr(w.size() - 2);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        WLOG("\t\tCheckSSTTime gave no time for " + time + ": " + CurrentError().description);
        return {};
    }
}

bool EndRunsPastCell(const std::string& end, std::int16_t vob, std::int16_t cell) {
    if (end == kOpenEnd) {
        return true;
    }
    try {
        VOB_ID_Properties& record = VobRecord(vob);
        const CellEnd e = CellEndOf(record, cell, CallRules());
        // The end counts as past the cell when, after the offset is taken off, it lies beyond the
        // cell end as CellEndOf gives it.
        return DropCount(end) - e.offset > PlainCount(e.time);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        return false;
    }
}

std::string CellStartTime(std::int16_t vob, std::int16_t cell) {
    VOB_ID_Properties& record = VobRecord(vob);
    const double rate = CallRules().rate;
    if (record.Vob_Type == "Video") {
        const CELL_ID_Properties& c = CellRecord(record, cell);
        // The scene start text is used when it reads as a time; otherwise the cell's StartFrame is
        // written at the call's rate.
        return ReadTimeText(c.Track_Scene_StartTime) ? c.Track_Scene_StartTime
                                                     : PlainText(c.StartFrame, rate);
    }
    return PlainText(EndFramesUpTo(record, cell - 1), rate);
}

// For an NTSC target the start, and the end unless the speed changes, are written again through
// ConvertFrame2Time at 30. An end whose SubMin is not a multiple of 10 and which ends in "00:01"
// or "00:02" has its frames set to "00".
std::string SSTDuration(const std::string& start, const std::string& end, bool withStop) {
    TraceScope scope(kDurationProc);
    try {
        Checked(start);
        Checked(end);
        std::string s = start;
        std::string e = end;
        double rate = 25;
        const bool ntsc = NtscTarget();
        if (ntsc) {
            rate = 30;
            std::int32_t n = TargetCount(start);
            s = ConvertFrame2Time(n, kOn, 30, 0, kOn, 0, 0);
            if (!SpeedChanges()) {
                n = TargetCount(end);
                e = ConvertFrame2Time(n, kOn, 30, 0, kOn, 0, 0);
            }
            const std::string_view tail = std::string_view(e).substr(e.size() - 5);
            if (SubMin(e) % 10 != 0 && (tail == "00:01" || tail == "00:02")) {
                e = e.substr(0, 9) + "00";
            }
        }
        std::int32_t n = TargetCount(e) - TargetCount(s);
        // With a stop, one frame is taken off. Otherwise, for a Scenarist version other than
        // "3.0", an NTSC end ending in "00:00" after a start with SubMin above 0 gains 2 frames.
        if (withStop) {
            n -= 1;
        } else if (Options().ScenaristVersion != "3.0" && e.ends_with("00:00") && ntsc &&
                   SubMin(s) > 0) {
            n += 2;
        }
        return ConvertFrame2Time(n, 0, rate, 0, kOn, 0, 0);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        WLOG("\t\tSSTDuration gave no duration from " + start + " to " + end + ": " +
             CurrentError().description);
        return {};
    }
}

std::string ConvertFrames(const std::string& time) {
    // Unlike the other public functions, a failure here is not caught but handed to OnErrorEnd
    // under kConvertProc.
    return OnErrorEnd(kConvertProc, [&] { return ConvertFramesOf(time); });
}

}  // namespace velundra
