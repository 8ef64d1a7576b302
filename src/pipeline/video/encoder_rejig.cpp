/*
 * Builds one Rejig list for the whole job and runs Rejig on it. ListLine formats one stream's line
 * with its compression level, taken from the run under bit rate control and from the options
 * otherwise. EnableRejigProcess walks every title set not given up. It adds a line for each marked
 * "Video" VOB id, using its Rejig_File_Path plus .M2V, and for each marked cell of the other
 * non-empty types. It then writes the list atomically to the ECLs folder and waits on Rejig.
 */
#include "pipeline/video/encoder_rejig.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_helpers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/atomic_file.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

std::string ListLine(const std::string& stream) {
    const Temp_Settings_Properties& run = Run();
    const std::int16_t level = run.Control ? run.Rejig_Compression : Options().Rejig_Quality;
    // A missing stream keeps its line with empty quotes, as Rejig is told of every stream.
    const std::string shortPath = GetShortPath(stream);
    return "-level " + std::to_string(level) + " -i\"" +
           (shortPath.empty() ? "" : platform::ToolPath(shortPath)) + "\"\r\n";
}

}  // namespace

void EnableRejigProcess() {
    OnErrorEnd(Proc{"ExecuteProgram", "EnableRejigProcess"}, [] {
        // The folder is under the first title set's root and is created before the list is
        // written.
        const std::string folder = workdir::InWorkingDirectory(DiscVTS().Item(1).Root, workdir::kEcls);
        std::filesystem::create_directories(folder);
        std::string text;
        VTS& titleSets = DiscVTS();
        for (std::int64_t p = 1; p <= titleSets.Count(); ++p) {
            VTS_Properties& titleSet = titleSets.Item(p);
            if (titleSet.Abort) {
                continue;
            }
            for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
                // A VOB id with an empty type matches neither branch and adds no line.
                if (vob.Vob_Type == "Video") {
                    if (vob.Rejig_Encoded) {
                        text += ListLine(vob.Rejig_File_Path + ".M2V");
                    }
                } else if (!vob.Vob_Type.empty()) {
                    // Still cells marked for Rejig (encoding stills on) are listed too: left
                    // out, they would be planned as encoded and never get their stream.
                    for (CELL_ID_Properties& cell : vob.CELL_ID()) {
                        if (cell.Rejig_Encoded) {
                            text += ListLine(cell.Rejig_File_Path);
                        }
                    }
                }
            }
        }
        const std::string list = folder + "/Rejig.txt";
        // The list is written even when empty, and Rejig is started on it all the same.
        platform::WriteFileAtomically(list, text);
        // Without a case-insensitive match, this falls back to the plain Rejig.exe path in the
        // program folder, so the launch is attempted either way.
        const std::filesystem::path program =
            platform::FindIgnoringCase(platform::ProgramFolder(), "Rejig.exe")
                .value_or(platform::ProgramFolder() / "Rejig.exe");
        ShellAndWait(std::vector<std::string>{program.string(), "-i", platform::ToolPath(list),
                                              "-auto", "-close", "-quiet"},
                     kMinimisedNoFocus);
    });
}

}  // namespace velundra
