/*
 * Rewrites sub-picture scripts one at a time, so that the events within a cell are stretched and
 * shifted to fit the timing constants. CheckSSTFor2SecondBMP derives those constants and hands
 * each stream script to RewriteScript. RewriteScript restores the converter's script, and then
 * ScriptRewrite copies the non-event lines and replaces each event line. RunState carries the
 * current VOB/cell run and the frames by which it has pushed later events. A BadLine thrown
 * anywhere abandons the rewrite of that whole script.
 */
#include "subpicture/sst_rewrite.h"

#include <optional>
#include <string>
#include <vector>

#include "core/error_numbers.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "subpicture/record_lookup.h"
#include "subpicture/sst_script.h"
#include "subpicture/sst_writer.h"
#include "subpicture/subpicture_text.h"

namespace velundra {
namespace {

constexpr Proc kSstRewriteProc{"NewSUBS", "CheckSSTFor2SecondBMP"};

// A line of the script that cannot be rewritten; the script stays as the converter wrote it.
struct BadLine {
    std::size_t line;
    std::string reason;
};

// All values are in frames at rate frames per second. threshold is the least that two consecutive
// events of a run must last together, oneSecond is the start shift at which later events are
// dropped, and single is the least one event should last.
struct Constants {
    double rate;
    std::int32_t threshold;
    std::int32_t oneSecond;
    std::int32_t single;
};

// The rewrite's state while one script is rewritten.
struct RunState {
    std::int16_t vob{0};
    std::int16_t cell{0};
    std::int32_t count{0};
    std::int32_t startShift{0};
    std::int32_t endShift{0};
    std::int32_t previousLength{0};
    std::int32_t stretches{0};
};

struct EventPlace {
    ScriptEvent event;
    std::int16_t vob;
    std::int16_t cell;
};

EventPlace ReadEvent(const std::vector<std::string>& lines, std::size_t i) {
    const std::optional<ScriptEvent> event = ReadScriptEvent(lines[i]);
    if (!event) {
        throw BadLine{i, "an event line needs four fields separated by TABs"};
    }
    const std::optional<BitmapNameFields> name = ReadBitmapName(BitmapBaseName(event->bitmap));
    if (!name || !name->vobId || !name->cellId) {
        throw BadLine{i, "the bitmap name \"" + event->bitmap + "\" names no VOB id and cell"};
    }
    return {*event, *name->vobId, *name->cellId};
}

class ScriptRewrite {
public:
    ScriptRewrite(const Constants& k, const std::vector<std::string>& lines)
        : k_(k), lines_(lines) {}

    std::vector<std::string> Rewritten() {
        std::vector<std::string> out;
        for (line_ = 0; line_ < lines_.size(); ++line_) {
            out.push_back(IsEventLine(lines_[line_], line_) ? EventLine() : lines_[line_]);
        }
        return out;
    }

private:
    std::int32_t Frames(const std::string& time) const {
        if (!ReadTimeText(time)) {
            throw BadLine{line_, "\"" + time + "\" is no time"};
        }
        return Asset2Frames(time, k_.rate);
    }
    std::string Time(std::int32_t frames) const {
        return ConvertFrame2Time(frames, 0, k_.rate, 0, 0, 0, 0);
    }
    CELL_ID_Properties& Cell(std::int16_t vob, std::int16_t cell) const {
        VOB_ID_Properties* v = CurrentTitleSet().Vob_Id().Find(vob).get();
        if (v == nullptr || v->CELL_ID().Find(cell) == nullptr) {
            throw BadLine{line_, "the title set has no VOB id " + std::to_string(vob) +
                                     " with a cell " + std::to_string(cell)};
        }
        return v->CELL_ID().Item(cell);
    }
    // For a Video VOB or for cell 1, this is the cell's own EndFrame. Otherwise it is the sum of
    // the EndFrames of cells 1 to cell, so cells ending at 100, 80 and 60 give 240 for cell 3.
    std::int32_t CellEnd(VOB_ID_Properties& vob, std::int16_t vobId, std::int16_t cell) const {
        if (vob.Vob_Type == "Video" || cell == 1) {
            return Cell(vobId, cell).EndFrame;
        }
        std::int32_t sum = 0;
        for (std::int16_t c = 1; c <= cell; ++c) {
            sum += Cell(vobId, c).EndFrame;
        }
        return sum;
    }

    // The next event after the event at line_: past at most two colour or contrast lines.
    // None when the event is the script's last (a blank line, or the end of the script,
    // ends it too).
    std::optional<std::size_t> NextEvent() const {
        std::size_t next = line_ + 1;
        for (int passed = 0; passed < 2 && next < lines_.size() &&
                             (lines_[next].starts_with("Color") || lines_[next].starts_with("Contr"));
             ++passed) {
            ++next;
        }
        if (next >= lines_.size() || lines_[next].empty() || lines_[line_ + 1].empty()) {
            return std::nullopt;
        }
        return next;
    }

    std::string EventLine() {
        EventPlace here = ReadEvent(lines_, line_);
        ScriptEvent& e = here.event;
        // Checked through Cell first, so that a missing VOB or cell throws BadLine before Item is
        // reached.
        Cell(here.vob, here.cell);
        VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(here.vob);
        const std::int32_t cellEnd = CellEnd(vob, here.vob, here.cell);
        const std::int32_t cellEndFrame = Cell(here.vob, here.cell).EndFrame;

        // A different VOB or cell starts a fresh run with count 1 and every shift, length and
        // stretch back at 0.
        if (here.vob == run_.vob && here.cell == run_.cell) {
            ++run_.count;
        } else {
            run_ = RunState{here.vob, here.cell, 1};
        }

        const std::int32_t s0 = run_.startShift;
        std::string start = Time(Frames(e.start) + s0);
        const bool open = e.end == kOpenEnd;
        std::int32_t end = 0;
        const std::optional<std::size_t> next = NextEvent();
        // An open end takes the next event's shifted start when that event is in the same cell,
        // and otherwise the cell's own EndFrame. A closed end gets the end shift only when the
        // next event shares the cell.
        if (!next) {
            end = open ? cellEndFrame : Frames(e.end);
        } else {
            const EventPlace following = ReadEvent(lines_, *next);
            const std::string nextStart = Time(Frames(following.event.start) + s0);
            if (following.vob == here.vob && following.cell == here.cell) {
                end = open ? Frames(nextStart) : Frames(e.end) + run_.endShift;
            } else {
                end = open ? cellEndFrame : Frames(e.end);
                // Clearing the shifts here means the drop test below sees only what this event
                // itself adds to the start shift.
                run_.startShift = 0;
                run_.endShift = 0;
            }
        }

        const std::int32_t length = end - Frames(start);
        // A short event is not itself lengthened; instead its shortfall pushes later starts. With
        // single at 12 and a length of 8, later starts move by 4 frames.
        if (length < k_.single) {
            run_.startShift += k_.single - length;
        }
        // With PAL's threshold of 51, a previous length of 20 and this length of 25 give r = 6. An
        // open event's start then moves 6 frames later, a closed event's end moves 6 later, and
        // the next pair test uses 31.
        if (run_.count >= 2 && run_.previousLength + length < k_.threshold) {
            const std::int32_t r = k_.threshold - run_.previousLength - length;
            if (open) {
                start = Time(Frames(start) + r);
                run_.startShift += r;
            } else {
                e.end = Time(Frames(e.end) + r);
                run_.endShift += r;
            }
            run_.previousLength = length + r;
            ++run_.stretches;
        } else {
            run_.previousLength = length;
        }

        // The first event of a run and every event of a StillMenu VOB are kept. Any other event
        // needs at least single frames between its start and cellEnd, a start shift under
        // oneSecond, and at most (threshold - 1) / 2 stretches, which is 25 for PAL's 51.
        const bool keep = run_.count == 1 || vob.Vob_Type == "StillMenu";
        bool dropped = true;
        if (keep || cellEnd - Frames(start) >= k_.single) {
            if (keep || (run_.startShift < k_.oneSecond &&
                         run_.stretches <= (k_.threshold - 1) / 2.0)) {
                dropped = false;
            } else {
                // A drop caused by those limits resets the stretch count and both shifts. A drop
                // because the event starts too near the cell end keeps them.
                run_.stretches = 0;
                run_.startShift = 0;
                run_.endShift = 0;
            }
        }
        e.start = Time(Frames(start));
        return ScriptEventText(e, dropped);
    }

    Constants k_;
    const std::vector<std::string>& lines_;
    std::size_t line_{0};
    RunState run_;
};

void RewriteScript(const Constants& k, const std::string& script) {
    RestoreOriginalScript(script);
    const std::optional<std::vector<std::string>> lines = ReadToolTextFile(script);
    if (!lines) {
        return;
    }
    try {
        ScriptRewrite rewrite(k, *lines);
        WriteRewrittenScript(script, *lines, rewrite.Rewritten());
    } catch (const BadLine& bad) {
        const std::string message = "Sub-picture script " + script + " line " +
                                    std::to_string(bad.line + 1) + " not rewritten: " +
                                    bad.reason;
        WLOG(message);
        LogWindow(message, true);
    }
}

}  // namespace

void CheckSSTFor2SecondBMP(std::int16_t chains, std::int16_t streams) {
    OnErrorEnd(kSstRewriteProc, [&] {
        WLF("ReWriting SST");
        const bool pal = VideoStandard == "PAL";
        // PAL gives 25 frames per second, a threshold of 51 and a oneSecond of 25; any other
        // standard gives 30, 61 and 30. The single length comes from Default_SSTSingle in both
        // cases.
        Constants k{pal ? 25.0 : 30.0, pal ? 51 : 61, pal ? 25 : 30, Options().Default_SSTSingle};
        if (Options().Default_SSTThreshold > 0) {
            k.threshold = Options().Default_SSTThreshold;
        }
        for (std::int16_t n = 1; n <= chains; ++n) {
            if (!FileExists(workdir::SubpictureIndex(TitleFolder, n))) {
                continue;
            }
            for (std::int16_t s = 0; s < streams; ++s) {
                RewriteScript(k, workdir::SubpictureScript(TitleFolder, n, s));
            }
        }
        LogWindow("", false);
    });
}

}  // namespace velundra
