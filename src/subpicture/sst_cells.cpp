/*
 * Builds the current title set's sub-picture record tree from the converter's output. LoadSSTCells
 * walks each chain that has an index and each of its stream scripts. For every event line,
 * AddEvent adds one bmp record under the VOB id, stream item and cell named by the event's bitmap
 * name, creating any missing stream or cell-detail items. When ExamineHighlights is 1, StampEvents
 * then reads the chain's index, carrying the current stream, Vob/Cell and event count across
 * lines, and stores each time stamp by position.
 */
#include "subpicture/sst_cells.h"

#include <optional>
#include <string>
#include <vector>

#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "subpicture/sst_script.h"
#include "subpicture/subpicture_text.h"
#include "subpicture/vobsub_index.h"

namespace velundra {
namespace {

constexpr Proc kSstCellsProc{"NewSUBS", "LoadSSTCells"};
// Stream items 1 to 32: sub-picture streams 0 to 31.
constexpr std::int16_t kStreamItems = 32;

// The VOB id's cell, when the title set holds both.
struct CellPlace {
    VOB_ID_Properties* vob{nullptr};
    std::int16_t cell{0};
};
// Cells are checked by count, not by Find: cell 3 is accepted when the VOB holds at least 3 cells,
// while a cell below 1 or a VOB id the title set lacks gives none.
std::optional<CellPlace> Place(VTS_Properties& titleSet, std::optional<std::int16_t> vobId,
                               std::optional<std::int16_t> cellId) {
    if (!vobId || !cellId || *cellId < 1) {
        return std::nullopt;
    }
    VOB_ID_Properties* vob = titleSet.Vob_Id().Find(*vobId).get();
    if (vob == nullptr || *cellId > vob->CELL_ID().Count()) {
        return std::nullopt;
    }
    return CellPlace{vob, *cellId};
}

// Pads SUB_STREAM with new items until item streamItem exists; for example, stream 5 on a VOB
// holding 2 streams adds 3 items before item 5's cell details are returned.
CELL_DETAILS& StreamCells(VOB_ID_Properties& vob, std::int16_t streamItem) {
    while (vob.SUB_STREAM().Count() < streamItem) {
        vob.SUB_STREAM().Add();
    }
    return vob.SUB_STREAM().Item(streamItem).CELL_DETAILS();
}

// One event line of stream item s.
void AddEvent(VTS_Properties& titleSet, std::int16_t s, const std::string& line) {
    const std::optional<ScriptEvent> event = ReadScriptEvent(line);
    if (!event) {
        return;
    }
    const std::optional<BitmapNameFields> name = ReadBitmapName(BitmapBaseName(event->bitmap));
    if (!name) {
        return;
    }
    const std::optional<CellPlace> place = Place(titleSet, name->vobId, name->cellId);
    if (!place) {
        return;
    }
    VOB_ID_Properties& vob = *place->vob;
    if (event->highlight) {
        vob.CELL_ID().Item(place->cell).Bmps = true;
        vob.HighLight_Present = true;
    }
    // A missing stream is created together with one cell-details item, while a stream that already
    // exists is used as it stands.
    if (vob.SUB_STREAM().Count() < s) {
        StreamCells(vob, s).Add();
    }
    CELL_DETAILS& details = vob.SUB_STREAM().Item(s).CELL_DETAILS();
    const std::int64_t cells = vob.CELL_ID().Count();
    // Pads the stream's cell details up to one per cell of the VOB: with 3 cells and 1 item
    // present, 2 items are added.
    for (std::int64_t n = 0; n < cells && details.Count() != cells; ++n) {
        details.Add();
    }
    // Each event appends one bmp, so the n-th event of a cell in script order becomes the n-th
    // bitmap of that cell, which is the position StampEvents relies on.
    details.Item(place->cell).bmp().Add();
}

// The time-stamp pass over one index.
void StampEvents(VTS_Properties& titleSet, const std::vector<std::string>& lines) {
    // This state carries across index lines: the last stream item and Vob/Cell seen, the number of
    // time stamps since that Vob/Cell line, and the last time stamp that converted.
    std::int16_t stream = 0;
    std::optional<std::int16_t> vobId;
    std::optional<std::int16_t> cellId;
    std::int64_t event = 0;
    std::int32_t pts = 0;
    for (const std::string& text : lines) {
        OnErrorSkip(kSstCellsProc, [&] {
            const IndexLine line = ReadIndexLine(text);
            switch (line.kind) {
                case IndexLineKind::Stream:
                    if (line.streamItem) {
                        stream = *line.streamItem;
                    }
                    break;
                case IndexLineKind::VobCell:
                    vobId = line.vobId;
                    cellId = line.cellId;
                    // Only a Vob/Cell line restarts the count; a stream line leaves it running.
                    event = 0;
                    break;
                case IndexLineKind::Timestamp: {
                    ++event;
                    // A time stamp that does not convert leaves the one before in force.
                    if (line.pts) {
                        pts = *line.pts;
                    }
                    // One before the first stream or cell line belongs to nothing.
                    const std::optional<CellPlace> place = Place(titleSet, vobId, cellId);
                    if (!place || stream < 1 || stream > kStreamItems) {
                        break;
                    }
                    CELL_DETAILS& details = StreamCells(*place->vob, stream);
                    // Cell details and bitmaps are grown on demand, so a stamp for the 4th event
                    // of a cell holding 2 bitmaps adds 2 empty ones and then sets the 4th.
                    while (details.Count() < place->cell) {
                        details.Add();
                    }
                    bmp& bitmaps = details.Item(place->cell).bmp();
                    while (bitmaps.Count() < event) {
                        bitmaps.Add();
                    }
                    bitmaps.Item(event).PTSstamp = pts;
                    break;
                }
                default:
                    break;
            }
        });
    }
}

}  // namespace

void LoadSSTCells(std::int16_t chains) {
    TraceScope scope(kSstCellsProc);
    OnErrorSkip(kSstCellsProc, [&] {
        VTS_Properties& titleSet = CurrentTitleSet();
        const std::int16_t streams = Run().StreamCount;
        for (std::int16_t n = 1; n <= chains; ++n) {
            const std::string index = workdir::SubpictureIndex(TitleFolder, n);
            if (!FileExists(index)) {
                continue;
            }
            WLOG(" ");
            WLOG("\tPGC Number = " + std::to_string(n));
            for (std::int16_t k = 0; k < streams && k < kStreamItems; ++k) {
                const std::optional<std::vector<std::string>> lines =
                    ReadToolTextFile(workdir::SubpictureScript(TitleFolder, n, k));
                if (!lines) {
                    continue;
                }
                for (std::size_t i = 0; i < lines->size(); ++i) {
                    // Each event line runs in its own OnErrorSkip scope, and script file k feeds
                    // stream item k + 1.
                    if (IsEventLine((*lines)[i], i)) {
                        OnErrorSkip(kSstCellsProc, [&] {
                            AddEvent(titleSet, static_cast<std::int16_t>(k + 1), (*lines)[i]);
                        });
                    }
                }
            }
            // A chain's stamp pass runs after that chain's scripts have added their bitmaps, so
            // each stamp lands on those records by position.
            if (Options().ExamineHighlights == 1) {
                if (const auto lines = ReadToolTextFile(index)) {
                    StampEvents(titleSet, *lines);
                }
            }
        }
    });
}

}  // namespace velundra
