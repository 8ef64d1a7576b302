/*
 * Runs PgcDemux over the current title set's menu VOB ids and renames what each run leaves.
 * EnablePGCDemuxing builds one command line per VOB id, or per cell of each VOB id in cell mode,
 * and waits for it. It then calls RenamePgcDemuxFiles with the same VOB id and cell numbers, so
 * each run's fixed output names become demux names before the next run starts. The IFO comes from
 * IfoOf, and the target folder stays the same for the whole loop.
 */
#include "pipeline/demux/demux_pgcdemux.h"

#include <filesystem>
#include <optional>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/shell_and_wait.h"
#include "job/demux_files.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// The IFO PgcDemux reads: the menu VOB's name with ".IFO", found whatever its case.
std::string IfoOf(const std::string& sourcePath) {
    // The IFO is taken to share the VOB's stem: ".../X.VOB" looks for ".../X.IFO" in any letter
    // case.
    const std::filesystem::path ifo = StripExtension(sourcePath) + ".IFO";
    if (std::optional<std::filesystem::path> found =
            platform::FindIgnoringCase(ifo.parent_path(), ifo.filename())) {
        return found->string();
    }
    // When nothing is found, the built name is returned unchanged, so the command line still names
    // an IFO.
    return ifo.string();
}

}  // namespace

bool EnablePGCDemuxing(const std::string& sourcePath, const std::string& /*vobFile*/,
                       bool byCellId) {
    return OnErrorEnd(Proc{"ExecuteProgram", "EnablePGCDemuxing"}, [&] {
        const std::optional<std::filesystem::path> program =
            platform::FindIgnoringCase(platform::ProgramFolder(), "PgcDemux.exe");
        if (!program) {
            return true;
        }
        Vob_Id& vobs = CurrentTitleSet().Vob_Id();
        ProgressBar1.Max(static_cast<double>(vobs.Count()) + 1);
        platform::View().SetText(platform::ViewText::Status, "PGCDemuxing");
        LogWindow("Demuxing with PGCDemux", false);

        const std::string ifo = platform::ToolPath(IfoOf(sourcePath));
        const std::string folder = byCellId ? DemuxedCellFolder() : DemuxedFolder();
        // k counts every VOB id, skipped ones included, so it stays the VOB id's 1-based position
        // that both the -vid/-cid switch and the rename use.
        std::int16_t k = 0;
        for (VOB_ID_Properties& vob : vobs) {
            ++k;
            if (vob.Dummy || (byCellId && vob.Vob_Type == "Video")) {
                continue;
            }
            if (!byCellId) {
                ShellAndWait(
                    std::vector<std::string>{program->string(), "-m2v", "-vid", std::to_string(k),
                                             "-aud", "-nosub", "-nolog", "-menu", "-nocellt",
                                             "-customvob", "nsvi", ifo, platform::ToolPath(folder)},
                    kHidden);
                // RenamePgcDemuxFiles looks for the same fixed names after every run, so files
                // left unrenamed here would be taken for the next run's.
                RenamePgcDemuxFiles(k, folder, 0);
                ProgressBar1.Value(k);
                continue;
            }
            // c is the 1-based cell position within the VOB id; it goes with k to -cid and to the
            // rename as its suffix.
            std::int16_t c = 0;
            for ([[maybe_unused]] CELL_ID_Properties& cell : vob.CELL_ID()) {
                ++c;
                ShellAndWait(
                    std::vector<std::string>{program->string(), "-m2v", "-cid", std::to_string(k),
                                             std::to_string(c), "-aud", "-nolog", "-nosub", "-menu",
                                             "-nocellt", ifo, platform::ToolPath(folder)},
                    kHidden);
                RenamePgcDemuxFiles(k, folder, c);
            }
        }
        return false;
    });
}

void RenamePgcDemuxFiles(std::int16_t vobNumber, const std::string& folder,
                         std::int16_t cellNumber) {
    TraceScope scope(Proc{"ExecuteProgram", "RenamePgcDemuxFiles"});
    // Cell 0 gives no suffix, so the whole-VOB video is named VVV.m2v; cell 2 adds "_" and that
    // cell's name.
    const std::string vvv = CreateVOBName(vobNumber);
    const std::string c = cellNumber > 0 ? "_" + CreateVOBName(cellNumber) : "";
    const std::string to = folder + "/";
    VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(vobNumber);
    // Each name PgcDemux may have left, its demux name and whether it is audio.
    struct Output {
        std::string from;
        std::string to;
        bool audio;
    };
    std::vector<Output> outputs = {{"VideoFile.m2v", vvv + c + ".m2v", false}};
    const std::int64_t streams = CurrentTitleSet().Audio().Count();
    // Audio stream i is named after 79 + i: the first is "80", the second "81", so
    // AudioFile_80.ac3 becomes VVV-80-DELAY[0].ac3.
    for (std::int64_t i = 1; i <= streams; ++i) {
        const std::string n = std::to_string(79 + i);
        outputs.push_back({"AudioFile_" + n + ".ac3", vvv + c + "-" + n + "-DELAY[0].ac3", true});
    }
    // PgcDemux's outputs carry no delay.
    outputs.push_back({"AudioFile_C0.mpa", vvv + c + "DELAY[0].mpa", true});
    outputs.push_back({"AudioFile_A0.wav", vvv + c + "DELAY[0].wav", true});
    outputs.push_back({"VTS_01_0.VOB", vvv + ".VOB", false});
    for (const Output& output : outputs) {
        // A name this run did not write is skipped, so only files really there are renamed.
        const std::string from = FindDemuxFile(folder, output.from);
        if (from.empty()) {
            continue;
        }
        RenameDemuxFile(from, to + output.to);
        if (output.audio) {
            // Set only when an audio file was found; it is never cleared here.
            vob.Audio_Present = true;
        }
    }
}

}  // namespace velundra
