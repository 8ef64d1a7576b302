/*
 * Loads the ripped sub-picture scripts of the current title set's menus into the model: for each
 * program chain whose index exists, Loader reads the index's size and origin, then each of the 32
 * streams' scripts, keeping the latest header lines and turning every event line into a bitmap
 * record under its VOB id, stream and cell. A unit whose end runs past its cell is also recorded,
 * fitted, in each later cell it shows on into, ahead of that cell's own records, and ahead_ keeps
 * those counts so the cell's own units take the right positions. Any unusable line throws
 * StageFailure, which ProcessSST turns into a logged refusal; otherwise dummy sub-pictures and,
 * for unconverted NTSC, closed captions are added.
 */
#include "subpicture/process_sst.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "subpicture/closed_captions.h"
#include "subpicture/dummy_subpictures.h"
#include "subpicture/record_lookup.h"
#include "subpicture/sst_script.h"
#include "subpicture/sst_time_rules.h"
#include "subpicture/subpicture_text.h"
#include "subpicture/vobsub_index.h"

namespace velundra {
namespace {

constexpr Proc kProcessSstProc{"NewSUBS", "ProcessSST"};
// Scripts are looked for as streams 0 to 31 of each chain; logs and records number them from 1.
constexpr std::int16_t kStreamNumbers = 32;

// Ends the stage: what could not be read, and where.
struct StageFailure {
    std::string message;
};
[[noreturn]] void Refuse(const std::string& file, std::size_t line, const std::string& reason) {
    throw StageFailure{file + " line " + std::to_string(line + 1) + ": " + reason};
}

// PAL heights divided by 1.2, NTSC ones multiplied, to the nearest line (halves up).
std::int16_t Scaled(std::int16_t value) {
    // PAL 574 gives 478.33 + 0.5, so 478; NTSC 478 gives 573.6 + 0.5, so 574.
    const double x = VideoStandard == "PAL" ? value / 1.2 : value * 1.2;
    return static_cast<std::int16_t>(x + 0.5);
}

// When a unit starts to show, from its script start as read: the converter counts frames at
// the source's nominal rate (25, or 30 for 30000/1001) on the VOB id's time line; a start
// before the line's own (a minus sign) is its beginning. None for a time that is none.
std::optional<std::int64_t> SourceStartOf(const std::string& start) {
    if (start.find('-') != std::string::npos) {
        return 0;
    }
    if (!ReadTimeText(start)) {
        return std::nullopt;
    }
    // Frames as SST2Frames counts them, times 3600 (PAL) or 3003, give 90 kHz units: 25 PAL frames
    // are 90000.
    const std::int64_t frames = SST2Frames(start, 0, 0, 0);
    return frames * (VideoStandard == "PAL" ? 3600 : 3003);
}

std::string SubtitlesFile(const std::string& name) {
    return (std::filesystem::path(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Subtitles)) /
            name)
        .string();
}

// The most recent header line of each kind, kept across scripts and read when an event
// needs its values.
struct HeaderLines {
    std::string tape;
    std::string pixelArea;
    std::string displayArea;
    std::string contrast;
    std::string colour;
};

// A stream's display mode and language folder, read once per script by FormOf and copied into each
// of its records.
struct StreamForm {
    std::string displayMode;
    std::string language;
};

// Holds the index values, header lines and counters that persist while chains and streams are
// loaded in order; each event leans on what earlier lines and scripts left behind.
class Loader {
public:
    Loader(std::int16_t chains, std::int16_t streams) : chains_(chains), streams_(streams) {}

    // False when a stop request ended the loading.
    bool LoadChains() {
        // A chain's index is read before its scripts so its size and origin apply to their events;
        // a chain without an index file is skipped with its scripts.
        for (std::int16_t k = 1; k <= chains_; ++k) {
            const std::string index = workdir::SubpictureIndex(TitleFolder, k);
            if (!FileExists(index)) {
                continue;
            }
            WLOG(" ");
            WLOG("\tPGC Number = " + std::to_string(k));
            ReadIndex(index);
            for (std::int16_t s = 0; s < kStreamNumbers; ++s) {
                // A stop inside any script ends the whole load.
                if (!LoadScript(k, s)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    void ReadIndex(const std::string& index) {
        const std::optional<std::vector<std::string>> lines = ReadToolTextFile(index);
        if (!lines) {
            Refuse(index, 0, "the index cannot be read");
        }
        // The last size and origin lines win; an index with none leaves the previous chain's
        // values in place.
        for (std::size_t i = 0; i < lines->size(); ++i) {
            const IndexLine line = ReadIndexLine((*lines)[i]);
            if (line.kind == IndexLineKind::Size) {
                if (!line.width || !line.height) {
                    Refuse(index, i, "a size line needs a width and a height");
                }
                width_ = *line.width;
                height_ = *line.height;
            } else if (line.kind == IndexLineKind::Origin) {
                if (!line.x || !line.y) {
                    Refuse(index, i, "an origin line needs x and y");
                }
                originX_ = *line.x;
                originY_ = *line.y;
            }
        }
    }

    StreamForm FormOf(std::int16_t s) const {
        StreamForm form;
        // The mode table is indexed by title-set index and by stream plus kSubStreamModeOffset; a
        // title set past the table's end leaves mode and language empty and the stream unshared.
        const std::size_t entry = static_cast<std::size_t>(s) + kSubStreamModeOffset;
        bool shared = false;
        if (static_cast<std::size_t>(CurrentTitleSetIndex) < SubStreamModeTable.size()) {
            const SubStreamModeRecord& modes = SubStreamModeTable[CurrentTitleSetIndex];
            form.displayMode = modes.Mode[entry];
            form.language = modes.StreamInfo[entry].Folder;
            shared = modes.StreamInfo[entry].Shared;
        }
        const auto video = CurrentTitleSet().Video().Find(1);
        // A lone or shared stream over 16:9 video takes its mode from the first video entry:
        // pan-scan gives "Wide/Pan", else "Wide/Letter".
        if ((streams_ == 1 || shared) && video && video->Aspect_Ratio == "16 : 9") {
            form.displayMode = video->Display_Pan_Scan ? "Wide/Pan" : "Wide/Letter";
        }
        return form;
    }

    bool LoadScript(std::int16_t k, std::int16_t s) {
        const std::string script = workdir::SubpictureScript(TitleFolder, k, s);
        if (!FileExists(script)) {
            return true;
        }
        WLOG(" ");
        WLOG("\tStreamNumber = " + std::to_string(s + 1));
        // The first stream with a script, numbered from 1; later streams' highlight events copy
        // its times.
        if (firstStream_ == 0) {
            firstStream_ = static_cast<std::int16_t>(s + 1);
        }
        // Positions restart with each script, while the previous VOB id and cell are kept.
        position_ = 0;
        const std::optional<std::vector<std::string>> lines = ReadToolTextFile(script);
        if (!lines) {
            Refuse(script, 0, "the script cannot be read");
        }
        // Set from the first script found: streams × its line count × chains, so the bar assumes
        // every script is that long.
        if (progressTotal_ == 0) {
            progressTotal_ = static_cast<std::int64_t>(streams_) *
                             static_cast<std::int64_t>(lines->size()) * chains_;
        }
        const StreamForm form = FormOf(s);
        for (std::size_t i = 0; i < lines->size(); ++i) {
            const std::string& line = (*lines)[i];
            switch (ScriptLineKindAt(line, i)) {
                case ScriptLineKind::Tape:
                    header_.tape = line;
                    break;
                case ScriptLineKind::PixelArea:
                    header_.pixelArea = line;
                    break;
                case ScriptLineKind::DisplayArea:
                    header_.displayArea = line;
                    break;
                case ScriptLineKind::Contrast:
                    header_.contrast = line;
                    break;
                case ScriptLineKind::Colour:
                    header_.colour = line;
                    break;
                case ScriptLineKind::Event:
                    // Stop requests are checked only at event lines.
                    if (StopFlag) {
                        return false;
                    }
                    // Either failure in one event ends the stage with this script's name and line.
                    try {
                        Event(*lines, i, s, form);
                    } catch (const VError& e) {
                        Refuse(script, i, e.what());
                    } catch (const StageFailure& f) {
                        Refuse(script, i, f.message);
                    }
                    break;
                default:
                    break;
            }
            // Every line, of any kind, advances the bar.
            ++progressCount_;
            UpdateProgressBars(Clamped(progressCount_), Clamped(progressTotal_), "Processing SST",
                               false, false);
        }
        return true;
    }

    // Counts beyond the int32 range are held at its maximum for the progress bars.
    static std::int32_t Clamped(std::int64_t n) {
        return static_cast<std::int32_t>(
            std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
    }

    // Where the event's end runs to: the next event line after it, whatever its cell; past
    // commented-out events only when an active event of the same cell follows them.
    struct Following {
        // The next event, or none when past comments it belongs to another cell or the script
        // ends; `position` is what CheckSSTTime is given with it.
        std::optional<ScriptEvent> event;
        std::int16_t position;
    };
    Following FindFollowing(const std::vector<std::string>& lines, std::size_t at,
                            std::int16_t v, std::int16_t c, CELL_DETAILS_Properties& details) {
        // Blank, contrast and colour lines never end the search.
        auto passed = [](const std::string& l) {
            return l.empty() || l.starts_with("Contr") || l.starts_with("Color");
        };
        for (std::size_t j = at + 1; j < lines.size(); ++j) {
            if (passed(lines[j])) {
                continue;
            }
            // The first other line that is not a comment is the following event, whatever its
            // cell, and it must parse.
            if (!lines[j].starts_with("#")) {
                const std::optional<ScriptEvent> next = ReadScriptEvent(lines[j]);
                if (!next) {
                    throw StageFailure{"the following event line needs four fields"};
                }
                return {next, position_};
            }
            // After a commented-out line, the first active event decides: in the same cell it
            // follows; in another cell none follows and the position becomes the cell's record
            // count.
            for (std::size_t a = at + 2; a < lines.size(); ++a) {
                if (passed(lines[a]) || lines[a].starts_with("#")) {
                    continue;
                }
                const std::optional<ScriptEvent> next = ReadScriptEvent(lines[a]);
                const std::optional<BitmapNameFields> name =
                    next ? ReadBitmapName(BitmapBaseName(next->bitmap)) : std::nullopt;
                if (!name) {
                    throw StageFailure{"an event after a commented-out one is not readable"};
                }
                if (name->vobId == v && name->cellId == c) {
                    return {next, position_};
                }
                return {std::nullopt, static_cast<std::int16_t>(details.bmp().Count())};
            }
        }
        // Reaching the end means no following event, at the current position.
        return {std::nullopt, position_};
    }

    // A corrected time, or the time as read when the rule gave none.
    static std::string Corrected(const std::string& rule, const std::string& read,
                                 const char* what) {
        if (rule.empty()) {
            WLOG(std::string("\t\tNo corrected ") + what + " time - keeping " + read);
            return read;
        }
        return rule;
    }

    void Event(const std::vector<std::string>& lines, std::size_t i, std::int16_t s,
               const StreamForm& form) {
        // Name and times are checked before any model record is made.
        const std::optional<ScriptEvent> event = ReadScriptEvent(lines[i]);
        if (!event) {
            throw StageFailure{"an event line needs four fields separated by TABs"};
        }
        std::string base = BitmapBaseName(event->bitmap);
        const std::optional<BitmapNameFields> name = ReadBitmapName(base);
        if (!name || !name->vobId || !name->cellId) {
            throw StageFailure{"the bitmap name \"" + event->bitmap + "\" names no VOB id and cell"};
        }
        if (!ReadTimeText(event->start) || !ReadTimeText(event->end)) {
            // A start with a minus sign passes when the end is a time; SourceStartOf reads it as
            // 0.
            if (!(event->start.find('-') != std::string::npos && ReadTimeText(event->end))) {
                throw StageFailure{"the event's times are not times"};
            }
        }
        // Converting resizes each bitmap to the index width and the source height (574 PAL, 478
        // NTSC) into <base>.New.bmp; base then carries ".New", so Fill's path names the resized
        // file.
        if (ConvertsStandard()) {
            const std::int16_t sourceHeight = VideoStandard == "PAL" ? 574 : 478;
            const std::string resized = SubtitlesFile(base + ".New.bmp");
            const std::optional<std::int16_t> height =
                ResizeBitmap(SubtitlesFile(base + ".bmp"), resized, width_, sourceHeight);
            if (!height) {
                throw StageFailure{"the bitmap was not resized to " + resized};
            }
            convertedHeight_ = *height;
            convertedWidth_ = width_;
            base += ".New";
        }
        WLOG("\tSST Start=" + event->start + " SST End=" + event->end);
        const std::int16_t v = *name->vobId;
        const std::int16_t c = *name->cellId;
        VOB_ID_Properties& vob = VobRecord(v);
        SUB_STREAM_Properties& stream = StreamRecord(vob, s + 1);
        stream.StreamUsed = true;
        WLOG("\tVobid = " + std::to_string(v) + ", Cellid = " + std::to_string(c));
        const std::int16_t t = CurrentTitleSetIndex;
        // Example: title-set index 2, field1 "Ax", stream 0 and field2 "7" give "VTS1_A_1_7";
        // index 1 gives a "VMG" prefix.
        const std::string cellFile = (t == 1 ? std::string("VMG") : "VTS" + std::to_string(t - 1)) +
                                     "_" + name->field1.substr(0, 1) + "_" +
                                     std::to_string(s + 1) + "_" + name->field2;
        // Records carried in ahead of the cell's own units come first.
        position_ = (v == previousVob_ && c == previousCell_) ? position_ + 1
                                                               : 1 + Ahead(v, s, c);
        // The position counts up across consecutive events of one VOB id and cell; a new cell
        // starts after the records carried ahead of it, so with two carried the first own unit
        // takes position 3.
        WLOG("\tBMPCount = " + std::to_string(position_));
        previousVob_ = v;
        previousCell_ = c;
        WLOG("\tAdding Cells to StreamNumber");

        CELL_DETAILS_Properties& details = CellDetailsRecord(stream, c);
        std::string firstStart, firstDuration, firstEnd;
        // A highlight event in a stream after the first takes the start, duration and end
        // GetCellBmp gives for the same title set, VOB id, cell and position, and the first
        // stream's EnableStop.
        if (event->highlight && s + 1 > firstStream_) {
            WLOG("\tChecking StartTime & Duration for Compliancy");
            firstStart = GetCellBmp(t, v, c, position_, false, false);
            firstDuration = GetCellBmp(t, v, c, position_, true, false);
            firstEnd = GetCellBmp(t, v, c, position_, false, true);
            const auto first = vob.SUB_STREAM().Find(firstStream_);
            const auto firstCell = first ? first->CELL_DETAILS().Find(c) : nullptr;
            const auto firstBitmap = firstCell ? firstCell->bmp().Find(position_) : nullptr;
            if (firstBitmap && firstBitmap->EnableStop) {
                BitmapRecord(details, position_).EnableStop = true;
            }
        }
        const CellID_Properties& videoCell = VideoCellRecord(v, c);
        // A dummy cell gets no bitmap record of this event, though the stream is already marked
        // used.
        if (videoCell.DummyCell) {
            return;
        }
        BMP_Properties& record = BitmapRecord(details, position_);
        // A commented-out event still takes its position, so later units keep theirs, but it gets
        // no times.
        if (event->commentedOut) {
            if (event->highlight) {
                record.HighLight_Present = true;
            }
            return;
        }

        CellRecord(vob, c).Cell_Sub_Present = true;
        WLOG("\tCorrecting Start and End Times");
        const Following following = FindFollowing(lines, i, v, c, details);
        std::string nextStart = following.event ? following.event->start : std::string();
        // Copied times from the first stream win; otherwise the end is corrected against the
        // following event's start, and the start without one.
        const std::string end =
            !firstEnd.empty()
                ? firstEnd
                : Corrected(CheckSSTTime(event->end, "E", v, c, static_cast<std::int16_t>(s + 1),
                                         following.position, nextStart),
                            event->end, "end");
        std::string noNext;
        const std::string start =
            !firstStart.empty()
                ? firstStart
                : Corrected(CheckSSTTime(event->start, "S", v, c, static_cast<std::int16_t>(s + 1),
                                         following.position, noNext),
                            event->start, "start");
        const std::string duration =
            !firstDuration.empty() ? firstDuration : SSTDuration(start, end, false);
        WLOG("\t\tStart Time= " + start + ", End Time= " + end + ", Duration= " + duration);
        WLOG(" ");
        // Only active events in cells that are not dummies are counted.
        ++vob.TotalSubs;
        if (event->highlight) {
            record.HighLight_Present = true;
            details.HighLights = true;
        }
        Fill(record, start, end, duration, cellFile, videoCell, form, base);
        // Taken from the start as read, not the corrected one.
        record.SourceStart = SourceStartOf(event->start);
        // The last event of its cell may run on into later cells.
        const bool lastOfCell = !following.event || !InCell(*following.event, v, c);
        if (lastOfCell) {
            CarryIntoLaterCells(*event, lines, i, s, v, c, cellFile, form, base);
        }
    }

    static bool InCell(const ScriptEvent& event, std::int16_t v, std::int16_t c) {
        const std::optional<BitmapNameFields> name = ReadBitmapName(BitmapBaseName(event.bitmap));
        return name && name->vobId == v && name->cellId == c;
    }

    // The start of the first active event of cell `cell` of VOB id `v` after line `at`.
    static std::optional<std::string> OwnStart(const std::vector<std::string>& lines,
                                               std::size_t at, std::int16_t v, std::int16_t cell) {
        // Skips commented-out events and those of other cells.
        for (std::size_t j = at + 1; j < lines.size(); ++j) {
            if (ScriptLineKindAt(lines[j], j) != ScriptLineKind::Event) {
                continue;
            }
            const std::optional<ScriptEvent> e = ReadScriptEvent(lines[j]);
            if (e && !e->commentedOut && InCell(*e, v, cell)) {
                return e->start;
            }
        }
        return std::nullopt;
    }

    // Compares hours, minutes, seconds and frames in that order, false when either text is
    // unreadable: "00:00:01:10" is before "00:00:02:00".
    static bool Before(const std::string& a, const std::string& b) {
        const auto x = ReadTimeText(a);
        const auto y = ReadTimeText(b);
        return x && y &&
               std::tie(x->hours, x->minutes, x->seconds, x->frames) <
                   std::tie(y->hours, y->minutes, y->seconds, y->frames);
    }

    // Any non-zero field gives a length; an unreadable duration has none.
    static bool HasLength(const std::string& duration) {
        const auto d = ReadTimeText(duration);
        return d && d->hours + d->minutes + d->seconds + d->frames > 0;
    }

    // How many carried records sit ahead of the cell's own in this stream; 0 when none.
    std::int16_t Ahead(std::int16_t v, std::int16_t s, std::int16_t c) const {
        const auto found = ahead_.find({v, s, c});
        return found == ahead_.end() ? 0 : found->second;
    }

    // A player shows a unit until its stop or the next unit, across the cells of its VOB id:
    // each later cell it runs on into gets a record of it, fitted to that cell, so that the
    // cell keeps its picture and its buttons. A cell with a unit of its own that starts later
    // than the cell gets one up to that unit's start, ahead of its own records; there the
    // carrying ends, as at a dummy cell or the unit's end. A record the time rules leave no
    // length (the Scenarist delay after a short cell with pictures can start it past its
    // end) is left out.
    void CarryIntoLaterCells(const ScriptEvent& event, const std::vector<std::string>& lines,
                             std::size_t at, std::int16_t s, std::int16_t v, std::int16_t c,
                             const std::string& cellFile, const StreamForm& form,
                             const std::string& base) {
        VOB_ID_Properties& vob = VobRecord(v);
        SUB_STREAM_Properties& stream = StreamRecord(vob, s + 1);
        const auto streamItem = static_cast<std::int16_t>(s + 1);
        // EndRunsPastCell decides each step; the next cell ends the carrying when it is past the
        // VOB id's last cell, has no details record for this stream, or is a dummy.
        for (std::int16_t later = c; EndRunsPastCell(event.end, v, later);) {
            ++later;
            const auto details = stream.CELL_DETAILS().Find(later);
            if (later > vob.CELL_ID().Count() || !details || VideoCellRecord(v, later).DummyCell) {
                return;
            }
            const std::string cellStart = CellStartTime(v, later);
            std::string none;
            // Records already made for this stream in the cell count as a unit of its own.
            const bool own = details->bmp().Count() != 0;
            std::string ownStart;
            if (own) {
                // A unit of the cell's own that shows from the cell's start takes it whole.
                const std::optional<std::string> next = OwnStart(lines, at, v, later);
                if (!next) {
                    return;
                }
                ownStart = *next;
                WLOG("\tCellid = " + std::to_string(later) + " has a unit of its own from " +
                     ownStart);
                // Both times go through the start rule; unless the cell's start is strictly before
                // its own unit's, nothing is carried there.
                const std::string fromCell =
                    CheckSSTTime(cellStart, "S", v, later, streamItem, 1, none);
                const std::string fromOwn =
                    CheckSSTTime(ownStart, "S", v, later, streamItem, 1, none);
                if (!Before(fromCell, fromOwn)) {
                    return;
                }
            }
            WLOG("\tCarrying the unit on into Cellid = " + std::to_string(later));
            // Ahead of the cell's own records, which move one place on.
            std::vector<std::shared_ptr<BMP_Properties>> records;
            // The same record objects are put back after the new one, so the carried record is
            // position 1 and the cell's own move to 2 onward.
            for (std::int64_t p = 1; p <= details->bmp().Count(); ++p) {
                records.push_back(details->bmp().ItemPtrAt(p));
            }
            details->bmp().Clear();
            BMP_Properties& record = *details->bmp().Add();
            for (const std::shared_ptr<BMP_Properties>& r : records) {
                details->bmp().Add(r);
            }
            // With a unit of its own, the carried end is limited by that unit's start; otherwise
            // ownStart is empty.
            const std::string end =
                Corrected(CheckSSTTime(event.end, "E", v, later, streamItem, 1, ownStart),
                          event.end, "end");
            const std::string start = Corrected(
                CheckSSTTime(cellStart, "S", v, later, streamItem, 1, none), cellStart, "start");
            const std::string duration = SSTDuration(start, end, false);
            WLOG("\t\tStart Time= " + start + ", End Time= " + end + ", Duration= " + duration);
            if (!HasLength(duration)) {
                WLOG("\t\tNo time left for the unit in Cellid = " + std::to_string(later) +
                     " - left out");
                // Position 1 is the record just added.
                details->bmp().Remove(1);
            } else {
                if (own) {
                    // Counted only when the cell has its own units, whose positions Event then
                    // starts after it.
                    ++ahead_[{v, s, later}];
                }
                CellRecord(vob, later).Cell_Sub_Present = true;
                ++vob.TotalSubs;
                if (event.highlight) {
                    record.HighLight_Present = true;
                    details->HighLights = true;
                }
                // A name of its own: the authoring script lists each record as an asset.
                Fill(record, start, end, duration, cellFile + "_C" + std::to_string(later),
                     VideoCellRecord(v, later), form, base);
                // Its unit started in an earlier cell and shows on from this one's start.
                record.SourceStart = SourceStartOf(event.start);
            }
            // A cell with its own unit is the last the carrying reaches.
            if (own) {
                return;
            }
        }
    }

    // All four of the latest header lines must parse, else the event fails.
    void Fill(BMP_Properties& r, const std::string& start, const std::string& end,
              const std::string& duration, const std::string& cellFile,
              const CellID_Properties& videoCell, const StreamForm& form,
              const std::string& base) const {
        const std::optional<PixelArea> pixel = ReadPixelArea(header_.pixelArea);
        const std::optional<DisplayArea> display = ReadDisplayArea(header_.displayArea);
        const std::optional<PixelValues> colour = ReadColour(header_.colour);
        const std::optional<PixelValues> contrast = ReadContrast(header_.contrast);
        if (!pixel || !display || !colour || !contrast) {
            throw StageFailure{
                "no readable pixel area, display area, colour and contrast lines before the "
                "event"};
        }
        const bool pal = VideoStandard == "PAL";
        // The bitmaps were resized above only when the job converts.
        const bool converting = ConvertsStandard();
        r.EndFrame = end;
        r.Data_Duration = SSTDuration(start, end, true);
        r.Stop_Time_To_Video = r.Data_Duration;
        // One second: "00:00:01;00" for PAL, "00:00:01:00" otherwise.
        r.Stop_Duration = std::string("00:00:01") + (pal ? ";" : ":") + "00";
        r.Track_Duration = duration;
        r.Track_Start_Time_To_Video = start;
        r.ConvertedWidth = width_;
        r.ConvertedOriginX = originX_;
        // Only vertical values are scaled; widths and X values stay as read.
        r.ConvertedOriginY = Scaled(originY_);
        r.ConvertedHeight = Scaled(height_);
        r.Cell_FileName = cellFile;
        r.BCD_Duration = videoCell.BCD;
        r.Display_Mode = form.displayMode;
        r.Language = form.language;
        r.Drop = ReadTape(header_.tape);
        r.Width = 720;
        // Resolution and height follow TargetIsPal, while the rest follow the source's
        // VideoStandard.
        const bool palOut = TargetIsPal();
        r.Resolution = palOut ? "PAL" : "NTSC";
        r.Height = palOut ? 574 : 478;
        // Without conversion the converted bitmap size fields are left as they were.
        if (converting) {
            r.ConvertedSubSizeX = convertedWidth_;
            r.ConvertedSubSizeY = convertedHeight_;
        }
        r.FilePath = SubtitlesFile(base + ".bmp");
        r.Display_Area_X1 = display->x1;
        r.Display_Area_X2 = display->x2;
        r.Display_Area_Y1 = display->y1;
        r.Display_Area_Y2 = display->y2;
        r.ConvertedDisplay_Area_X1 = display->x1;
        r.ConvertedDisplay_Area_X2 = display->x2;
        r.ConvertedDisplay_Area_Y1 = Scaled(display->y1);
        r.ConvertedDisplay_Area_Y2 = Scaled(display->y2);
        r.Pixel_Area_Bottom = pixel->bottom;
        r.Pixel_Area_Top = pixel->top;
        r.ConvertedPixel_Area_Bottom = Scaled(pixel->bottom);
        r.ConvertedPixel_Area_Top = Scaled(pixel->top);
        r.Color_E1 = colour->e1;
        r.Color_P = colour->p;
        r.Color_Bg = colour->bg;
        r.Color_E2 = colour->e2;
        r.Contrast_E1 = contrast->e1;
        r.Contrast_P = contrast->p;
        r.Contrast_Bg = contrast->bg;
        r.Contrast_E2 = contrast->e2;
        // Every record is marked as a forced start.
        r.ForcedStart = "Yes";
    }

    std::int16_t chains_;
    std::int16_t streams_;
    // From the latest size and origin lines read.
    std::int16_t width_{0}, height_{0}, originX_{0}, originY_{0};
    // Size of the last resized bitmap.
    std::int16_t convertedWidth_{0}, convertedHeight_{0};
    // Kept across scripts: a script without header lines of its own uses the previous one's.
    HeaderLines header_;
    std::int16_t firstStream_{0};
    // Ids of the last event handled; not reset between scripts.
    std::int16_t previousVob_{0}, previousCell_{0};
    std::int16_t position_{0};
    // Records carried into a cell ahead of its own units, by VOB id, stream and cell.
    std::map<std::tuple<std::int16_t, std::int16_t, std::int16_t>, std::int16_t> ahead_;
    std::int64_t progressCount_{0};
    std::int64_t progressTotal_{0};
};

}  // namespace

// Runs inside OnErrorEnd; the lambda returns true after a load failure or a failed
// AddDummySubPictures, and false otherwise, including after a stop.
bool ProcessSST(std::int16_t& chains, std::int16_t& streams) {
    return OnErrorEnd(kProcessSstProc, [&] {
        WLF("process sst");
        LogWindow("Processing SST Files", false);
        try {
            Loader loader(chains, streams);
            if (!loader.LoadChains()) {
                return false;
            }
        } catch (const StageFailure& failure) {
            const std::string message = "Sub-pictures not loaded: " + failure.message;
            WLOG(message);
            LogWindow(message, true);
            return true;
        }
        if (!AddDummySubPictures(streams)) {
            return true;
        }
        SetProgress(false);
        LogWindow("", false);
        // Closed captions only for NTSC sources the job does not convert.
        if (!ConvertsStandard() && VideoStandard == "NTSC") {
            ProcessCC(chains);
        }
        WLFC();
        return false;
    });
}

}  // namespace velundra
