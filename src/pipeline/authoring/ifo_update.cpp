/*
 * For each authored title set in batches 0 to lastBatch, Update appends a MenuIfoUpdate command
 * line to the working directory's update batch file. When the run repairs directly, it then calls
 * CorrectIfos on that title set at once. Update walks ScriptBatches in order and, inside each
 * batch, the title sets whose numbers fall in that batch's range. A single stopped flag lasts for
 * the whole walk: after one refusal, failed compile or missing IFO, no later title set is
 * repaired, yet every later line is still written. EnableUpdateIFO only runs Update under
 * OnErrorEnd with its procedure name.
 */
#include "pipeline/authoring/ifo_update.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/batch_line.h"
#include "core/error_numbers.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "formats/disc_file_names.h"
#include "job/pipeline_state.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/authoring/ifo_correction.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "scenarist/script_run_values.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTool = "MenuIfoUpdate.exe";

// A path goes into the batch line quoted (BatchLine); a line break in it would start a second
// command there, and no Windows path holds a quote.
const std::string& Carried(const std::string& path) {
    if (path.find_first_of("\"\r\n") != std::string::npos) {
        throw VError(kErrInvalidCall, "A batch line cannot carry the path " + path);
    }
    return path;
}

// Any one of the four conditions is enough for the IFOs to be repaired here rather than left to
// the batch file.
bool RepairsDirectly() {
    const Settings_Properties& options = Options();
    return options.Sce_Compile_Option == 3 || options.EnableReBuilder == 1 || options.Muxman == 1 ||
           FrontEndStart;
}

IfoUpdateResult Update(std::int16_t lastBatch, bool compileFailed) {
    IfoUpdateResult result;
    const std::string failure = MessageText(msg::kCompileNotSuccessful);
    WLF("Update IFO");
    const std::string root = DiscVTS().Item(1).Root;
    const fs::path batchFile = workdir::InWorkingDirectory(root, workdir::kUpdateMenuIfoBat);
    const fs::path program = platform::ProgramFolder() / kTool;
    // lastBatch indexes ScriptBatches from 0. With three batches, 3 is refused here before the
    // batch file is touched. A negative lastBatch passes, and the loop below then runs zero times.
    if (lastBatch >= static_cast<std::int16_t>(ScriptBatches.size())) {
        throw VError(kErrSubscript, "Subscript out of range: batch " + std::to_string(lastBatch) +
                                        " of " + std::to_string(ScriptBatches.size()));
    }

    // Opened for appending first, as the lines of an earlier call stay.
    if (!std::ofstream(batchFile, std::ios::app | std::ios::binary)) {
        throw VError(kErrFileAccess, "Path/File access error: " + batchFile.string());
    }

    // Once set, stopped stays set across all later batches and title sets.
    bool stopped = false;
    std::string conversion;
    for (std::int16_t b = 0; b <= lastBatch; ++b) {
        const ScriptBatch batch = ScriptBatches[static_cast<std::size_t>(b)];
        // Once set, conversion is never cleared, so every later line also carries -conversion.
        if (ConvertsStandard()) {
            conversion = " -conversion";
        }
        for (std::int64_t p = 1; p <= DiscVTS().Count(); ++p) {
            VTS_Properties& titleSet = DiscVTS().Item(p);
            // Title sets count from 1 and a batch's range is inclusive: first 2 and last 3 covers
            // sets 2 and 3 only.
            if (p < batch.first || p > batch.last || !titleSet.Authored) {
                continue;
            }
            const std::string audio = AnyAudioTranscoded(titleSet) ? " -transcoded" : "";
            const std::string palette = titleSet.VTS_Type == "Default" ? " -palette" : "";
            BatchLine line = BatchLine::Program(Carried(program.string()));
            // The tool gets the batch counted from 1, as CorrectIfos does, so index 0 is written
            // -batch_1.
            line.Text(" -batch_" + std::to_string(b + 1))
                .Text(" -input_")
                .Path(Carried(titleSet.OriginalIfo))
                .Text(" -root_")
                .Path(Carried(root))
                .Text(audio + palette + conversion);
            WLOG("CL: " + line.ForBatchFile());
            AppendBatchLine(batchFile, line);

            // The line is already appended at this point, so a stop skips only the repair and the
            // batch file still lists every title set.
            if (!RepairsDirectly() || stopped) {
                continue;
            }
            const std::string ifoName = RebuiltIfoName(titleSet.OriginalIfo);
            const fs::path authoredFolder = workdir::AuthoredVideoTs(root, b + 1);
            const std::optional<fs::path> authored =
                platform::FindIgnoringCase(authoredFolder, ifoName);
            // With Muxman the repair goes ahead even when no file of that name is found in any
            // case; the log then shows the expected path in the authored folder.
            if ((authored || Options().Muxman == 1) && !compileFailed) {
                const std::string shown =
                    authored ? authored->string() : (authoredFolder / ifoName).string();
                LogWindow("Starting ifo correction on " + shown, false);
                WLOG("New IFO location:" + shown +
                     ", Original IFO Location: " + titleSet.OriginalIfo);
                if (CorrectIfos(titleSet.OriginalIfo, static_cast<std::int16_t>(b + 1))) {
                    ++result.corrected;
                } else {
                    // A damaged IFO fails the repairs: the later ones would join a disc
                    // that cannot play.
                    result.refused = true;
                    stopped = true;
                }
            } else {
                // A failed compile also lands here, but authoredIfoMissing is set only when the
                // compile succeeded. The message box appears once, because stopped skips every
                // later title set.
                result.authoredIfoMissing = !compileFailed;
                platform::View().ShowMessage(
                    {failure, "", platform::MessageButtons::Ok, platform::MessageIcon::None});
                stopped = true;
            }
        }
    }
    // This is logged for every compile option other than 3, whatever RepairsDirectly decided.
    if (Options().Sce_Compile_Option != 3) {
        LogWindow("Automatic IfoUpdating skipped - use created .bat file after authoring", false);
    }
    return result;
}

}  // namespace

IfoUpdateResult EnableUpdateIFO(std::int16_t lastBatch, bool compileFailed) {
    return OnErrorEnd(Proc{"ExecuteProgram", "EnableUpdateIFO"},
                      [&] { return Update(lastBatch, compileFailed); });
}

}  // namespace velundra
