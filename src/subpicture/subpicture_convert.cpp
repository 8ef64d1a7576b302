/*
 * Runs the sub-picture conversion stage of the current title set. NewConvert_SUBS checks the stage
 * tag: if the stage is already done, it counts the scripts a resumed job kept. Otherwise it runs
 * Convert for every chain and for streams 0 up to the highest menu stream; Convert writes and runs
 * a VSCONV batch and deletes any script with no "0001" line. When events were ripped but no script
 * was kept, the lost menu sub-pictures are noted, and caption raw files are then converted with
 * vobsub2scc. The stage tag is written only when the run was not cut short. The return value is
 * the number of stream slots that have scripts.
 */
#include "subpicture/subpicture_convert.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/batch_line.h"
#include "core/file_lists.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "core/shell_and_wait.h"
#include "job/demux_files.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"
#include "subpicture/lost_menus.h"
#include "subpicture/subpicture_text.h"
#include "subpicture/vobsub_index.h"

namespace velundra {
namespace {

constexpr const char* kSubpictureConvertModule = "AssetProcess";
constexpr std::int32_t kMinimised = 2;
// Sub-picture streams are numbered 0 to 31.
constexpr std::int16_t kStreamSlots = 32;

// The tool is looked up in the program folder whatever the case of its name. When it is absent the
// plain path is still returned, so callers can test whether it exists.
std::filesystem::path ProgramTool(const char* name) {
    const std::optional<std::filesystem::path> found =
        platform::FindIgnoringCase(platform::ProgramFolder(), name);
    return found ? *found : platform::ProgramFolder() / name;
}

// The stream slots a resumed job kept scripts for: the highest stream with a script in any
// chain, plus 1.
std::int16_t KeptStreamCount(std::int16_t chains) {
    std::int16_t count = 0;
    for (std::int16_t k = 1; k <= chains; ++k) {
        for (std::int16_t s = 0; s < kStreamSlots; ++s) {
            if (platform::FindIgnoringCase(workdir::SubpictureScript(TitleFolder, k, s))) {
                count = std::max<std::int16_t>(count, static_cast<std::int16_t>(s + 1));
            }
        }
    }
    return count;
}

// One converter run for chain k and stream s through a freshly written VSCONV.bat.
void Convert(std::int16_t k, std::int16_t s) {
    const std::string index = workdir::SubpictureIndex(TitleFolder, k);
    const std::string batch = workdir::VsconvBat(TitleFolder);
    WriteBatchFile(batch, {BatchLine::Program(ProgramTool("vsconv.exe"))
                               .Text(" -f \"scenarist\" -i ")
                               .Path(platform::ActualPath(index))
                               .Text(" -o ")
                               .Path(workdir::SubpictureScriptBase(TitleFolder, k, s))
                               .Text(" -id " + std::to_string(s) + " -velundra")});
    ShellAndWait(std::vector<std::string>{batch}, kHidden);
    const std::string script = workdir::SubpictureScript(TitleFolder, k, s);
    // A script counts only if some line begins with "0001". Otherwise it is deleted if present, or
    // logged as never written.
    if (SstHasLines(script)) {
        return;
    }
    if (const auto found = platform::FindIgnoringCase(script)) {
        std::filesystem::remove(*found);
    } else {
        WLOG("VSCONV wrote no script for PGC " + std::to_string(k) + ", stream " +
             std::to_string(s));
    }
}

// Whether the ripper's indexes name any sub-picture event.
bool IndexesHoldEvents(std::int16_t chains) {
    for (std::int16_t k = 1; k <= chains; ++k) {
        const std::optional<std::vector<std::string>> lines =
            ReadToolTextFile(workdir::SubpictureIndex(TitleFolder, k));
        // One Timestamp line in any chain's index is enough.
        if (lines && std::any_of(lines->begin(), lines->end(), [](const std::string& line) {
                return ReadIndexLine(line).kind == IndexLineKind::Timestamp;
            })) {
            return true;
        }
    }
    return false;
}

// Events ripped and no script kept for any of them: the title set's menus go on without
// their sub-pictures, and the job's end says so.
void NoteUnconvertedEvents(std::int16_t chains) {
    // A note is made only when no stream kept a script and some index does name an event.
    if (KeptStreamCount(chains) > 0 || !IndexesHoldEvents(chains)) {
        return;
    }
    const std::filesystem::path converter = ProgramTool("vsconv.exe");
    NoteMenusLosingSubpictures(std::filesystem::exists(converter)
                                   ? "the converter vsconv.exe left no sub-picture script"
                                   : "the converter " + converter.string() + " is missing");
}

void ConvertCaptions(std::int16_t chains) {
    for (std::int16_t k = 1; k <= chains; ++k) {
        const std::optional<std::filesystem::path> raw =
            platform::FindIgnoringCase(workdir::CaptionRaw(TitleFolder, k));
        if (!raw) {
            continue;
        }
        WLOG("Creating CC file\t");
        const std::string input = workdir::CaptionInput(TitleFolder, k);
        if (const auto old = platform::FindIgnoringCase(input)) {
            std::filesystem::remove(*old);
        }
        // The raw file is renamed over any older input before the converter is looked for, so it
        // is renamed even when vobsub2scc.exe is missing.
        std::filesystem::rename(*raw, input);
        const std::filesystem::path converter = ProgramTool("vobsub2scc.exe");
        if (!std::filesystem::exists(converter)) {
            WLOG("vobsub2scc.exe not found in " + platform::ProgramFolder().string());
            continue;
        }
        ShellAndWait(std::vector<std::string>{converter.string(), platform::ToolPath(input)},
                     kMinimised);
    }
}

}  // namespace

// Gives 0 when the title set has no sub-pictures; otherwise the largest of the four stream ids
// over every PGC that has them.
std::int16_t HighestMenuStream(VTS_Properties& titleSet) {
    std::int16_t highest = 0;
    if (!titleSet.SubsPresent) {
        return highest;
    }
    for (Language_Properties& unit : titleSet.Language()) {
        for (PGC_Number_Properties& pgc : unit.PGC_Number()) {
            if (!pgc.SubsPresent) {
                continue;
            }
            highest = std::max({highest, pgc.Stream1_Normal_Uses_ID, pgc.Stream1_Wide_Uses_ID,
                                pgc.Stream1_Pan_Uses_ID, pgc.Stream1_Letter_Uses_ID});
        }
    }
    return highest;
}

// An unreadable script gives false, like one with no "0001" line.
bool SstHasLines(const std::string& script) {
    const std::optional<std::vector<std::string>> lines = ReadToolTextFile(script);
    if (!lines) {
        return false;
    }
    return std::any_of(lines->begin(), lines->end(),
                       [](const std::string& line) { return line.starts_with("0001"); });
}

std::int16_t NewConvert_SUBS(std::int16_t chains) {
    return OnErrorEnd(Proc{kSubpictureConvertModule, "NewConvert_SUBS"}, [&]() -> std::int16_t {
        WLF("convert subs");
        LogWindow("Converting SubPictures", false);
        // An abort before any work returns 0 at once: no stage tag, and no closing log or progress
        // calls.
        if (LoopAbortFlag) {
            return 0;
        }
        VTS_Properties& titleSet = CurrentTitleSet();
        const std::int16_t highest = HighestMenuStream(titleSet);
        std::int16_t result = 0;
        bool done = true;
        if (StageAlreadyDone(kStageSubpictureConv)) {
            LogWindow("VSCONV skipped", false);
            // The scripts the resumed job kept are this run's: the loader reads them.
            result = KeptStreamCount(chains);
        } else {
            if (!titleSet.SubsPresent || GetFileCount(TitleFolder, "IDX") == 0) {
                WLOG("No Streams to Process with VsConv\t");
                // Sub-pictures that were expected and got no index are still to be made.
                done = !titleSet.SubsPresent;
            } else {
                // result is s + 1 of the last stream converted, so a full run with highest 3
                // returns 4. After an abort, done stops the outer loop.
                for (std::int16_t k = 1; k <= chains && done; ++k) {
                    for (std::int16_t s = 0; s <= highest; ++s) {
                        if (LoopAbortFlag) {
                            done = false;
                            break;
                        }
                        Convert(k, s);
                        result = static_cast<std::int16_t>(s + 1);
                    }
                }
                if (done) {
                    NoteUnconvertedEvents(chains);
                }
            }
            // After an abort the captions are skipped and, since done is false, the stage is left
            // to be run again.
            if (!LoopAbortFlag) {
                ConvertCaptions(chains);
            }
        }
        if (done) {
            WriteStageTag(kStageSubpictureConv);
        }
        WLFC();
        SetProgress(false);
        LogWindow("", false);
        return result;
    });
}

}  // namespace velundra
