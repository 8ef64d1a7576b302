/*
 * Provides the helpers shared by the encoder runs. ForEachEncodedVob drives the walk over the
 * model, and AssetReady and AssetScript decide and name each asset's script. For a VOB id encoded
 * cell by cell, CellFrames gives each cell's range and TrimAvsScript narrows the script to it.
 * MoveOutput then gives the output a part name, TellNoOutput reports a miss, and JoinParts
 * concatenates the parts.
 */
#include "pipeline/video/encode_assets.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/batch_line.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "core/target_standard.h"
#include "job/working_folders.h"
#include "platform/atomic_file.h"
#include "platform/file_search.h"
#include "platform/tracer.h"

namespace velundra {
namespace {


}  // namespace

std::string ConversionSuffix() {
    return ConvertsStandard() ? ".Conversion" : "";
}

std::string AssetScript(const std::string& quencAvs, const std::string& suffix) {
    // For example, a recorded "005.avs" with the suffix ".Conversion" becomes
    // "005.Conversion.avs".
    return StripExtension(quencAvs) + suffix + ".avs";
}

bool AssetReady(bool cceEncoded, const std::string& quencAvs, const std::string& suffix) {
    // The checks short-circuit, so an unmarked asset or an empty script name never touches the
    // disk.
    return cceEncoded && !quencAvs.empty() && FileExists(AssetScript(quencAvs, suffix));
}

FrameRange CellFrames(CELL_ID& cells, std::int32_t c) {
    FrameRange range;
    const std::int32_t chapter = cells.Item(c).ChapterPoint;
    // For example, chapter points 100, 250 and 400 give cell 1 the frames 0..99, cell 2 100..249
    // and cell 3 250..399.
    range.last = chapter > 0 ? chapter - 1 : chapter;
    range.first = c > 1 ? cells.Item(c - 1).ChapterPoint : 0;
    return range;
}

void TrimAvsScript(const std::string& script, std::int32_t first, std::int32_t last) {
    TraceScope scope(Proc{"ExecuteProgram", "TrimAvsScript"});
    WLOG("\tTrimming AVS file: " + script);
    try {
        const std::filesystem::path path = platform::FindIgnoringCase(script).value_or(script);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot open");
        }
        std::vector<std::string> kept;
        for (std::string line; std::getline(in, line);) {
            // The CR of CRLF lines is stripped so that the CRLF added on output is not doubled.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // Every line that contains "Trim" anywhere is dropped, so running once per cell
            // replaces the previous cell's Trim instead of stacking it.
            if (line.find("Trim") == std::string::npos) {
                kept.push_back(line);
            }
        }
        if (in.bad()) {
            throw std::runtime_error("cannot read");
        }
        const std::string trim =
            "Trim(" + std::to_string(first) + "," + std::to_string(last) + ")\r\n";
        std::string text;
        for (const std::string& line : kept) {
            // A script with no line containing "Audio" ends up with no Trim at all.
            if (line.find("Audio") != std::string::npos) {
                text += trim;
            }
            if (!line.empty()) {
                text += line + "\r\n";
            }
        }
        // Written in one step, so a failure leaves the script as it was, not half of it.
        platform::WriteFileAtomically(path, text);
    } catch (const std::exception&) {
        // Any failure, including the lookup or the write, is only logged, and the function returns
        // normally.
        WLOG("\tERROR WITH TRIM AVS FILE, AVS=: " + script);
    }
}

void JoinParts(const std::string& titleFolder, const std::string& stem,
               std::string_view partExtension) {
    const std::filesystem::path folder =
        workdir::InTitleFolder(titleFolder, workdir::TitleSub::Frameserving);
    // The batch name is fixed, so each join overwrites the previous batch.
    const std::filesystem::path batch = folder / "JoinM2V.bat";
    WriteBatchFile(batch, {BatchLine::CopyJoin(folder, "*" + stem + ".pt.*" + std::string(partExtension),
                                               folder / (stem + ".mpv"))});
    // The call waits for the batch, so the joined .mpv exists once this returns.
    ShellAndWait(std::vector<std::string>{batch.string()}, kHidden);
}

void ForEachEncodedVob(const std::function<void(VTS_Properties&, VOB_ID_Properties&,
                                                AssetPlace)>& visit) {
    VTS& titleSets = DiscVTS();
    for (std::int64_t p = 1; p <= titleSets.Count(); ++p) {
        VTS_Properties& titleSet = titleSets.Item(p);
        if (titleSet.Abort) {
            continue;
        }
        Vob_Id& vobs = titleSet.Vob_Id();
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            VOB_ID_Properties& vob = vobs.Item(v);
            if (!vob.Dummy) {
                // The cell is always 0 here; the callers set it when they go cell by cell.
                visit(titleSet, vob,
                      AssetPlace{static_cast<std::int32_t>(p), static_cast<std::int32_t>(v), 0});
            }
        }
    }
}

bool MoveOutput(const std::string& from, const std::string& to) {
    const std::optional<std::filesystem::path> found = platform::FindIgnoringCase(from);
    if (!found) {
        return false;
    }
    // The target is resolved case-insensitively so that an existing file with a different case is
    // the one replaced. A failed rename throws to the caller.
    const std::filesystem::path target = platform::FindIgnoringCase(to).value_or(to);
    std::filesystem::rename(*found, target);
    return true;
}

void TellNoOutput(const std::string& what, const std::string& output) {
    // StopFlag is checked so that an encoder ended by the user's stop is not reported as a
    // failure.
    if (StopFlag) {
        return;
    }
    WLOG("\tEncoding failed, no output" + what + ": " + output);
    LogWindow("Encoding failed: " + output, false);
}

}  // namespace velundra
