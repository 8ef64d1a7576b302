/*
 * Starts the MPEG-2 indexers found in the install folder's new.dvd2avi with a fixed switch list
 * and waits for each one. Indexer finds the program ignoring case, RunIndexer builds the command
 * line, and the public runners wrap both in OnErrorEnd.
 */
#include "pipeline/video/indexer_runs.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/pipeline_state.h"
#include "job/working_folders.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kIndexerRunsModule = "AssetProcess";

// ToolWindowStyle is used only when the whole string parses as an integer in range. For example,
// "7" gives 7, while "", "7x" or an overflow fall back to kMinimisedNoFocus.
std::int32_t ToolStyle() {
    std::int32_t style = kMinimisedNoFocus;
    const std::string& text = ToolWindowStyle;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), style);
    return error == std::errc{} && end == text.data() + text.size() ? style : kMinimisedNoFocus;
}

// The indexer's full path, found whatever its case; none when it is not installed.
std::optional<std::filesystem::path> Indexer(const std::string& name) {
    const std::filesystem::path folder = platform::ProgramFolder() / "new.dvd2avi";
    std::optional<std::filesystem::path> found = platform::FindIgnoringCase(folder, name);
    if (!found) {
        WLOG("\t" + name + " not found in " + folder.string() + " - no index made");
    }
    return found;
}

// One indexer run; colourSwitch adds the colour-space switch that only the DVD2AVI builds
// take.
void RunIndexer(const std::filesystem::path& program, bool colourSwitch,
                const std::string& inputFile, const std::string& outputName) {
    // outputName loses its extension, so "001.m2v" is passed as FRAMESERVING/001.
    const std::string output =
        workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Frameserving) + "/" +
        StripExtension(outputName);
    // -Cs=2 goes right after -FO=0 and only for the DVD2AVI builds. Both paths are bracketed and
    // passed as the tools see them.
    std::vector<std::string> args = {program.string(), "-IA=1", "-FO=0"};
    if (colourSwitch) {
        args.emplace_back("-Cs=2");
    }
    args.insert(args.end(), {"-YR=1", "-TN=1", "-IF=[" + platform::ToolPath(inputFile) + "]",
                             "-DRC=0", "-OF=[" + platform::ToolPath(output) + "]", "-exit"});
    ShellAndWait(args, ToolStyle());
}

}  // namespace

void RunDVD2AVI(const std::string& inputFile, const std::string& outputName, bool useDg) {
    OnErrorEnd(Proc{kIndexerRunsModule, "RunDVD2AVI"}, [&] {
        if (const auto program = Indexer(useDg ? "dvd2avidg.exe" : "dvd2avirb.exe")) {
            RunIndexer(*program, true, inputFile, outputName);
        }
    });
}

void RunDGDecode(const std::string& inputFile, const std::string& outputName) {
    OnErrorEnd(Proc{kIndexerRunsModule, "RunDGDecode"}, [&] {
        // Returns before the lookup, so ManualTransfer does not even log a missing indexer.
        if (Run().ManualTransfer) {
            return;
        }
        if (const auto program = Indexer("DGIndex.exe")) {
            RunIndexer(*program, false, inputFile, outputName);
        }
    });
}

// Only a DGDecode of 0 selects the two DVD2AVI runs (rb first, then dg); any other value runs
// DGIndex.
void RunChosenIndexer(const std::string& inputFile, const std::string& outputName) {
    if (Options().DGDecode == 0) {
        RunDVD2AVI(inputFile, outputName, false);
        RunDVD2AVI(inputFile, outputName, true);
    } else {
        RunDGDecode(inputFile, outputName);
    }
}

}  // namespace velundra
