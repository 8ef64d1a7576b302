/*
 * Runs the CCE encoder over the control lists in the job root's ECL folder. EnableCCEProcess runs
 * the numbered lists. EnableEncodingProcess walks the assets: each whole Video VOB id is encoded
 * once per cell through its trimmed script, then the per-cell outputs are renamed to parts and
 * joined. The cells of other VOB ids each run their own list. Both calls set Run().Encoding while
 * they run.
 */
#include "pipeline/video/encoder_cce.h"

#include <filesystem>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/video/encode_assets.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// The job root is taken from title set 1, so at least one title set must exist.
std::string JobRoot() { return DiscVTS().Item(1).Root; }

std::string EclFolder() { return workdir::InWorkingDirectory(JobRoot(), workdir::kEcls); }

// CCE 2.7, or the basic edition, is run directly; any other version goes through EclCCE.exe from
// the program folder.
bool RunsWithoutEclCCE() {
    const Temp_Settings_Properties& run = Run();
    return run.CCEVersion.substr(0, 3) == "2.7" || run.CCEBasic;
}

void RunList(const std::string& encoder, const std::string& list) {
    ShellAndWait(std::vector<std::string>{encoder, "-ecl", platform::ToolPath(list), "-batch"},
                 kMinimisedNoFocus);
}

// The per-asset list of title set p, VOB id v and cell c (0: the whole VOB id).
std::string AssetList(const AssetPlace& at) {
    // The title set number is lowered by one, while the VOB id and cell numbers are used as they
    // are.
    std::string name = "CCE.(VTS" + CreateVOBName(static_cast<std::int16_t>(at.titleSet - 1)) +
                       ")" + CreateVOBName(static_cast<std::int16_t>(at.vob));
    if (at.cell > 0) {
        name += "_" + CreateVOBName(static_cast<std::int16_t>(at.cell));
    }
    return EclFolder() + "/" + name + ".ecl";
}

void EncodeVideoVob(const std::string& encoder, VTS_Properties& titleSet, VOB_ID_Properties& vob,
                    const AssetPlace& at, const std::string& suffix) {
    const std::string script = AssetScript(vob.QuencAVS, suffix);
    const std::string stem = CreateVOBName(static_cast<std::int16_t>(at.vob)) + suffix;
    const std::string folder =
        workdir::InTitleFolder(titleSet.OutputDir, workdir::TitleSub::Frameserving);
    const std::string output = folder + "/" + stem + ".mpv";
    CELL_ID& cells = vob.CELL_ID();
    bool complete = true;
    // For each cell, in order, the script is trimmed, the stale output removed, the whole-VOB list
    // run and the output renamed to the cell's part.
    for (std::int32_t c = 1; c <= static_cast<std::int32_t>(cells.Count()); ++c) {
        const FrameRange range = CellFrames(cells, c);
        TrimAvsScript(script, range.first, range.last);
        // An output left by an earlier run must not stand in for a failed one.
        if (FileExists(output)) {
            std::filesystem::remove(platform::FindIgnoringCase(output).value_or(output));
        }
        // at.cell is 0 here, so every cell runs the same whole-VOB list, and only the trimmed
        // script limits the frames.
        RunList(encoder, AssetList(at));
        const std::string part =
            folder + "/" + stem + ".pt." + CreateVOBName(static_cast<std::int16_t>(c)) + ".mpv";
        if (FileExists(part)) {
            std::filesystem::remove(platform::FindIgnoringCase(part).value_or(part));
        }
        if (!MoveOutput(output, part)) {
            // Joined without this part the stream would be short and pass for whole.
            TellNoOutput(" for cell " + std::to_string(c), output);
            complete = false;
        }
    }
    // If any part is missing, the parts are left unjoined and no .mpv is made.
    if (complete) {
        JoinParts(titleSet.OutputDir, stem, ".mpv");
    }
}

}  // namespace

void EnableCCEProcess() {
    OnErrorEnd(Proc{"ExecuteProgram", "EnableCCEProcess"}, [] {
        Temp_Settings_Properties& run = Run();
        run.Encoding = true;
        // The lists are numbered from 1 to CCEInstance, and any missing list is skipped.
        for (std::int32_t n = 1; n <= run.CCEInstance; ++n) {
            const std::string list = EclFolder() + "/CCE" + std::to_string(n) + ".ecl";
            if (!FileExists(list)) {
                continue;
            }
            if (RunsWithoutEclCCE()) {
                RunList(run.CCEPath, list);
            } else {
                ShellAndWait(std::vector<std::string>{(platform::ProgramFolder() / "EclCCE.exe").string(),
                                                      "-ecl", platform::ToolPath(list), "-batch",
                                                      "-nocancel", "-hideshutdown"},
                             kMinimisedNoFocus);
            }
        }
        run.Encoding = false;
    });
}

void EnableEncodingProcess(const std::string& encoder) {
    OnErrorEnd(Proc{"ExecuteProgram", "EnableEncodingProcess"}, [&] {
        Run().Encoding = true;
        const std::string suffix = ConversionSuffix();
        ForEachEncodedVob([&](VTS_Properties& titleSet, VOB_ID_Properties& vob, AssetPlace at) {
            // The early return keeps a Video VOB id's cells from also being encoded one by one.
            if (vob.Vob_Type == "Video") {
                if (AssetReady(vob.CCE_Encoded, vob.QuencAVS, suffix)) {
                    EncodeVideoVob(encoder, titleSet, vob, at, suffix);
                }
                return;
            }
            CELL_ID& cells = vob.CELL_ID();
            for (std::int32_t c = 1; c <= static_cast<std::int32_t>(cells.Count()); ++c) {
                CELL_ID_Properties& cell = cells.Item(c);
                if (AssetReady(cell.CCE_Encoded, cell.QuencAVS, suffix)) {
                    // at is a copy for each VOB id, so setting the cell here does not carry over
                    // to the next VOB id.
                    at.cell = c;
                    RunList(encoder, AssetList(at));
                }
            }
        });
        Run().Encoding = false;
    });
}

}  // namespace velundra
