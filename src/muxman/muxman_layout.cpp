/*
 * Drives Muxman authoring along one of two roads. GenerateMUXMANLayout first clears the model's
 * written marks. With SingleMXP other than 1 it lets GenerateContent author per VOB ID and answers
 * from the MuxSpliceFailed and MuxRunFailed flags. With SingleMXP 1 it writes one whole-disc
 * project and runs it (WholeDisc). RunMuxman is the per-VOB-ID runner, and it, WholeDisc and
 * GenerateMUXMANLayout all answer true on failure, with ProgramEnded passed through.
 */
#include "muxman/muxman_layout.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/muxman_state.h"
#include "job/output_folder_checks.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "muxman/content_section.h"
#include "muxman/muxman_common.h"
#include "muxman/navigation_blocks.h"
#include "muxman/project_script.h"
#include "muxman/title_blocks.h"
#include "platform/compiler_warnings.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/tracer.h"
#include "scenarist/script_run_values.h"
#include "scenarist/title_array.h"

namespace velundra::muxman {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "Muxman.exe";
constexpr std::int32_t kNormalWithFocus = 1;

// Every attempt starts from the disc as read: the cell occurrences and bitmaps an earlier
// attempt wrote (a failed whole-disc run before the per-VOB-ID retry) are free again, or the
// retry would write its cells with the first occurrence's still time and command and its
// menus without their buttons.
void FreeWrittenMenus() {
    for (VTS_Properties& item : DiscVTS()) {
        for (Video_Properties& video : item.Video()) {
            for (VobID_Properties& vob : video.VobId()) {
                for (CellID_Properties& cell : vob.CellId()) {
                    for (PGC_Number_Properties& visits : cell.PGC_Number()) {
                        std::fill(visits.Read.begin(), visits.Read.end(), false);
                    }
                }
            }
        }
        for (VOB_ID_Properties& vob : item.Vob_Id()) {
            for (SUB_STREAM_Properties& stream : vob.SUB_STREAM()) {
                for (CELL_DETAILS_Properties& details : stream.CELL_DETAILS()) {
                    for (BMP_Properties& bitmap : details.bmp()) {
                        bitmap.AlreadyWritten = false;
                    }
                }
            }
        }
    }
}

// Muxman in the program folder, found whatever the case of its name.
std::optional<fs::path> Program() {
    return platform::FindIgnoringCase(platform::ProgramFolder(), kProgram);
}

// The run left the IFO a disc starts with, and it is not empty.
bool NonEmptyFile(const fs::path& file) {
    const auto found = platform::FindIgnoringCase(file);
    std::error_code ec;
    // file_size gives (uintmax_t)-1 on error, which is greater than 0. So the final !ec, checked
    // last, is what rejects a size that could not be read.
    return found && fs::is_regular_file(*found, ec) && fs::file_size(*found, ec) > 0 && !ec;
}

// The splice needs the VOB as much as the IFO: an empty one would splice to nothing.
bool IfoWritten(const std::string& folder) {
    return NonEmptyFile(fs::path(folder) / "VIDEO_TS.IFO") &&
           NonEmptyFile(fs::path(folder) / "VTS_01_1.VOB");
}

// Runs Muxman and waits for it; false when it is not installed.
bool Run(const std::vector<std::string>& arguments) {
    const auto program = Program();
    if (!program) {
        VELUNDRA_GCC12_STRING_WARNINGS_OFF
        WLOG(std::string(kProgram) + " is not in " + platform::ProgramFolder().string());
        VELUNDRA_GCC12_STRING_WARNINGS_ON
        return false;
    }
    // The argument list begins with the program's path, followed by the caller's arguments.
    // ShellAndWait returns only after Muxman ends.
    std::vector<std::string> args{program->string()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    ShellAndWait(args, kNormalWithFocus);
    return true;
}

// A folder the road deletes and makes again: it must lie in a working folder of its own,
// never at the file system's root, and what was there must be gone (or the last run's
// VIDEO_TS.IFO would pass the output test).
bool MadeAfresh(const std::string& folder) {
    // Only a failed deletion answers false. Creating the folder does not change the answer.
    if (FileExists(folder) && !DeleteFolder(folder)) {
        WLOG("MUXMAN ERROR - could not delete the earlier output " + folder);
        return false;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    return true;
}

bool ProperFolder(const std::string& folder) {
    // An absolute path with nothing below its root, such as "/", is refused, so the road never
    // deletes a whole drive.
    return !folder.empty() && fs::path(folder).is_absolute() &&
           fs::path(folder).relative_path() != fs::path();
}

std::string SizeText(Currency size) {
    const std::int64_t whole = size.raw / Currency::kScale;
    // The fraction is padded to four digits, so kScale is taken as 10000. Raw 12500 gives "1.25",
    // and raw -5000 gives "-0.5".
    std::int64_t fraction = size.raw % Currency::kScale;
    std::string text = std::to_string(whole);
    if (fraction != 0) {
        std::string digits = std::to_string(fraction < 0 ? -fraction : fraction);
        digits.insert(0, 4 - digits.size(), '0');
        // The fraction is nonzero, so a nonzero digit always exists and the find never gives npos.
        digits.erase(digits.find_last_not_of('0') + 1);
        // to_string(0) drops the sign of a size between -1 and 0, so the sign is added back. A
        // nonzero negative whole already carries its own.
        if (whole == 0 && size.raw < 0) {
            text = "-" + text;
        }
        text += "." + digits;
    }
    return text;
}

bool WholeDisc(const MuxmanSteps& steps) {
    const std::string root = DiscVTS().Item(1).Root;
    if (!ProperFolder(root)) {
        WLOG("MUXMAN ERROR - no working directory to author into");
        // Answers true for failure, as every early return here does.
        return true;
    }
    const auto items = static_cast<std::int16_t>(DiscVTS().Count());
    // A single batch spans every DiscVTS item, so the whole disc goes into one project.
    ScriptBatches = {ScriptBatch{1, items}};
    LastScriptBatch = 0;
    GetTitleArray();

    std::error_code ec;
    fs::create_directories(fs::path(workdir::BatchFolder(root, 1)) / "0", ec);
    const std::string videoTs = workdir::AuthoredVideoTs(root, 1);
    if (!MadeAfresh(videoTs)) {
        return true;
    }

    const std::string projectPath = workdir::InWorkingDirectory(root, workdir::kMuxmanProject);
    std::optional<ScriptFile> opened;
    try {
        // A project that cannot be opened becomes an AuthoringFailure. GenerateMUXMANLayout then
        // logs it and answers failure without an error report.
        opened.emplace(projectPath);
    } catch (const VError& error) {
        throw AuthoringFailure(error.what());
    }
    ScriptFile& project = *opened;
    GenerateSettings(project);
    // Unlike the per-VOB-ID road, GenerateContent gets the project here. Title blocks follow the
    // video manager's item only from title set 1 onward (v > 1).
    GenerateContent(steps, &project);
    GenerateFP(project);
    for (std::int16_t v = 1; v <= items; ++v) {
        GenerateVTS(project, v, 0, false, false);
        if (v > 1) {
            GenerateTitles(project, v);
        }
        project.Close(1);
    }
    project.Close(0);
    project.Finish();

    // ScenaidMode needs only the project and the size list, so Muxman is not run and the answer is
    // success.
    if (Options().ScenaidMode != 0) {
        WriteScenaidDat();
        return false;
    }
    WLOG("Starting Muxman.exe");
    const std::string log = workdir::InWorkingDirectory(root, workdir::kMuxmanLog);
    if (!Run({platform::ToolPath(projectPath), "-l", platform::ToolPath(log), "-run"})) {
        return true;
    }
    // Success means Muxman left a non-empty VIDEO_TS.IFO and VTS_01_1.VOB in the fresh folder.
    return !IfoWritten(videoTs);
}

}  // namespace

void WriteScenaidDat() {
    TraceScope scope(Proc{kModule, "WriteScenaidDat"});
    std::string text;
    std::int16_t i = 0;
    for (const VTS_Properties& item : DiscVTS()) {
        ++i;
        if (!item.Authored) {
            continue;
        }
        // i counts every item, skipped ones included, so a line keeps its item's position. Item 3
        // gives "VTS" PadThreeDigits(2), ";", its size and CRLF.
        text += (i == 1 ? std::string("VMG") : "VTS" + PadThreeDigits(i - 1)) + ";" +
                SizeText(item.Size) + "\r\n";
    }
    platform::WriteAnsiFile(
        workdir::InWorkingDirectory(DiscVTS().Item(1).Root, workdir::kScenaidDat), text);
}

bool RunMuxman(const std::string& project, std::int16_t vobId, std::int16_t vtsIndex) {
    TraceScope scope(Proc{kModule, "RunMuxman"});
    try {
        const std::string titleFolder = GetShortPath(DiscVTS().Item(vtsIndex).OutputDir);
        const std::string number = CreateVOBName(vobId);
        // An empty VOB number fails the same way as a missing folder.
        if (!ProperFolder(titleFolder) || number.empty()) {
            WLOG("MUXMAN ERROR - no working folder for VOB ID " + std::to_string(vobId) +
                 " of DiscVTS item " + std::to_string(vtsIndex));
            return true;
        }
        // This is the OutputDir/MUXMAN/NNN folder that the menu splice later reads each VOB ID's
        // VTS_01_1.VOB from.
        const std::string out =
            workdir::InTitleFolder(titleFolder, workdir::TitleSub::Muxman) + "/" + number;
        if (!MadeAfresh(out)) {
            return true;
        }
        // "-d" sends Muxman's output into the fresh folder, and its log goes there as well.
        if (!Run({platform::ToolPath(platform::ActualPath(project)), "-d", platform::ToolPath(out),
                  "-l", platform::ToolPath(out + "/Muxman.log"), "-run"})) {
            return true;
        }
        return !IfoWritten(out);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        // Any other exception is logged and counts as failure, so the caller can carry on.
        LogSkippedError(Proc{kModule, "RunMuxman"});
        return true;
    }
}

bool GenerateMUXMANLayout(const MuxmanSteps& steps) {
    const Proc proc{kModule, "GenerateMUXMANLayout"};
    TraceScope scope(proc);
    try {
        // Runs before either road, so each attempt starts from the disc as it was read.
        FreeWrittenMenus();
        if (Options().SingleMXP != 1) {
            GenerateContent(steps, nullptr);
            // GenerateContent answers nothing on this road, so its outcome comes only from the
            // failure flags.
            return MuxSpliceFailed || MuxRunFailed;
        }
        return WholeDisc(steps);
    } catch (const ProgramEnded&) {
        throw;
    } catch (const AuthoringFailure& failure) {
        WLOG(std::string("MUXMAN ERROR - ") + failure.what());
        LogWindow(std::string("Muxman authoring failed: ") + failure.what(), false);
        return true;
    } catch (...) {
        Report(proc);
        return true;
    }
}

}  // namespace velundra::muxman
