/*
 * Splits the chains' caption files into per-VOB and per-cell caption files for the current title
 * set. ProcessCC first deletes the files an earlier run could have left. It then uses CellTable to
 * find the frame each menu cell starts from. Each entry's plain frame picks its cell, and its
 * drop-frame time less that cell's base becomes its new time. The resulting paths and switches are
 * stored on the model.
 */
#include "subpicture/closed_captions.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/bits.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/timecode.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/text.h"
#include "platform/tracer.h"
#include "subpicture/subpicture_text.h"

namespace velundra {
namespace {

constexpr Proc kClosedCaptionsProc{"NewSUBS", "ProcessCC"};
constexpr const char* kHeader = "Scenarist_SCC V1.0";
// Passed as the second argument of SST2Frames and ConvertFrame2Time where a drop-frame count is
// wanted; 0 there gives the plain count.
constexpr std::int16_t kOn = -1;

std::filesystem::path Subtitles() {
    return workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Subtitles);
}
std::string VobFileName(std::int64_t v) {
    return CreateVOBName(static_cast<std::int16_t>(v)) + ".scc";
}
std::string CellFileName(std::int64_t v, std::int64_t c) {
    return CreateVOBName(static_cast<std::int16_t>(v)) + "_" +
           CreateVOBName(static_cast<std::int16_t>(c)) + ".scc";
}

// Looks the file up without regard to letter case and removes what it finds; nothing happens when
// none is found.
void RemoveIfThere(const std::filesystem::path& file) {
    if (const std::optional<std::filesystem::path> found = platform::FindIgnoringCase(file)) {
        std::filesystem::remove(*found);
    }
}

struct Row {
    std::int64_t vob;
    std::int64_t cell;
    std::int32_t base;
};

// One row per menu cell, in model order, with the frame its captions are counted from.
std::vector<Row> CellTable(VTS_Properties& titleSet) {
    // Rows run in VOB ID order, then cell order; ProcessCC relies on that order when it searches
    // from the end.
    std::vector<Row> rows;
    std::int64_t offset = 0;
    for (std::int64_t v = 1; v <= titleSet.Vob_Id().Count(); ++v) {
        VOB_ID_Properties& vob = titleSet.Vob_Id().Item(v);
        const std::int64_t cells = vob.CELL_ID().Count();
        for (std::int64_t c = 1; c <= cells; ++c) {
            CELL_ID_Properties& cell = vob.CELL_ID().Item(c);
            // A "Video" VOB's cells count from StartFrame plus the end frames of earlier "Video"
            // VOBs. Cells at 0 and 100 with last EndFrame 250, then a second VOB's cells at 0 and
            // 50, give bases 0, 100, 250 and 300.
            if (vob.Vob_Type == "Video") {
                rows.push_back({v, c, static_cast<std::int32_t>(cell.StartFrame + offset)});
                if (c == cells) {
                    offset += cell.EndFrame;
                }
            } else {
                // A cell of any other VOB takes its TotalFrames as its base, and the offset for a
                // following "Video" VOB is reset to it.
                rows.push_back({v, c, cell.TotalFrames});
                offset = cell.TotalFrames;
            }
        }
    }
    return rows;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    // Splits on every tab and keeps empty fields: "a\t\tb" gives "a", "", "b", and a line without
    // a tab gives one field.
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1) {
        fields.push_back(line.substr(from, tab - from));
    }
    fields.push_back(line.substr(from));
    return fields;
}

std::string Label(std::int32_t frames) { return ConvertFrame2Time(frames, kOn, 30, 0, 0, 0, 0); }

void LogFile(std::int64_t v, std::int64_t c, const std::string& path) {
    WLOG("\t\tNewSccFile[ Vobid=" + std::to_string(v) + ", Cellid=" + std::to_string(c) +
         " ]=" + path);
}

}  // namespace

void ProcessCC(std::int16_t chains) {
    OnErrorEnd(kClosedCaptionsProc, [&] {
        WLF("checking for closed captions");
        VTS_Properties& titleSet = CurrentTitleSet();
        for (std::int64_t v = 1; v <= titleSet.Vob_Id().Count(); ++v) {
            for (std::int64_t c = 1; c <= titleSet.Vob_Id().Item(v).CELL_ID().Count(); ++c) {
                RemoveIfThere(Subtitles() / VobFileName(v));
                RemoveIfThere(Subtitles() / CellFileName(v, c));
            }
        }
        const std::vector<Row> rows = CellTable(titleSet);
        // Cell files begun by this run: a cell's later entries are added to its first.
        std::set<std::string> begun;
        std::optional<Row> row;
        for (std::int16_t n = 1; n <= chains; ++n) {
            WLOG("\tPGC-" + std::to_string(n));
            const std::string input = workdir::CaptionFile(TitleFolder, n);
            // A chain whose caption file cannot be read is passed over.
            const std::optional<std::vector<std::string>> lines = ReadToolTextFile(input);
            if (!lines) {
                continue;
            }
            // Starts at the second line, so the first is never taken as an entry; i + 1 is the
            // line number the logs report.
            for (std::size_t i = 1; i < lines->size(); ++i) {
                const std::string& line = (*lines)[i];
                if (line.empty()) {
                    continue;
                }
                const std::vector<std::string> f = Fields(line);
                const std::string where = input + " line " + std::to_string(i + 1);
                if (f.size() < 2 || !ReadTimeText(f[0])) {
                    WLOG("\t\tCaption entry left out, no time code and data: " + where);
                    continue;
                }
                // The plain frame count chooses the cell; the drop count below times the entry.
                const std::int32_t plain = SST2Frames(f[0], 0, 0, 30);
                // Searching from the end takes the last row whose base is not past the entry:
                // bases 0, 100 and 250 with frame 180 give the row at 100.
                for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
                    if (r->base <= plain) {
                        row = *r;
                        break;
                    }
                }
                if (!row) {
                    WLOG("\t\tCaption entry left out, before every menu cell: " + where);
                    continue;
                }
                VOB_ID_Properties& vob = titleSet.Vob_Id().Item(row->vob);
                const std::int32_t drop = SST2Frames(f[0], kOn, 0, 30);
                std::filesystem::path out;
                std::string entry;
                if (vob.Vob_Type == "Video") {
                    out = Subtitles() / VobFileName(row->vob);
                    // Entries of a "Video" VOB are shifted two frames later: drop 1000 and base
                    // 400 give the label of frame 602. Cell files take drop less base alone.
                    entry = Label(drop - row->base + 2) + "\t" + f[1];
                    vob.Line_21_FilePath_1 = out.string();
                    vob.Line_21_Switch_1 = true;
                } else {
                    out = Subtitles() / CellFileName(row->vob, row->cell);
                    entry = Label(drop - row->base) + "\t" + f[1];
                    CELL_ID_Properties& cell = vob.CELL_ID().Item(row->cell);
                    cell.Line_21_FilePath_1 = out.string();
                    cell.Line_21_Switch_1 = true;
                }
                // The first entry for a path in this run writes the header, replacing any file
                // there; later entries only append.
                if (begun.insert(out.string()).second) {
                    platform::WriteAnsiFile(out, std::string(kHeader) + std::string(platform::kLineEnd));
                }
                // Each entry is preceded by a line holding a single space.
                platform::AppendAnsiLine(out, " ");
                platform::AppendAnsiLine(out, entry);
                LogFile(row->vob, row->cell, out.string());
            }
        }
    });
}

}  // namespace velundra
