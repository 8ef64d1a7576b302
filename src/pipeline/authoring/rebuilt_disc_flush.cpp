/*
 * The code forces to disk the files of the folder handed to the user, then the entries of that
 * folder and the folders above it. Which folders depends on whether the job wrote back to the
 * source, made an image, or left the working VIDEO_TS. Everything runs inside DoLettingEventsRun,
 * and the first failure's message is returned; the result is empty otherwise.
 */
#include "pipeline/authoring/rebuilt_disc_flush.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/job_state.h"
#include "core/responsive_io.h"
#include "job/working_folders.h"
#include "platform/durable.h"
#include "platform/main_view.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// The folder handed over, and the folders whose entries its making changed last. By what
// this job did: an earlier job's FULLDVD can still lie in the working folder.
std::vector<fs::path> HandedOver(bool imaged, bool wroteBack) {
    // Writing back takes precedence over imaging.
    if (wroteBack) {
        return {fs::path(platform::View().Text(platform::ViewText::SourceFolder))};
    }
    const fs::path work = WorkingDirectory;
    if (imaged) {
        const fs::path fullDvd = workdir::InWorkingDirectory(WorkingDirectory, workdir::kFullDvd);
        return {fullDvd / workdir::kVideoTs, fullDvd, work};
    }
    return {workdir::InWorkingDirectory(WorkingDirectory, workdir::kVideoTs), work};
}

}  // namespace

std::string FlushRebuiltDisc(bool imaged, bool wroteBack) {
    const std::vector<fs::path> folders = HandedOver(imaged, wroteBack);
    std::string problem;
    DoLettingEventsRun([&] {
        try {
            std::error_code ec;
            // A missing folder syncs nothing and returns no problem.
            if (!fs::is_directory(folders.front(), ec)) {
                return;
            }
            // Only regular files directly in the folder are synced; subfolders are not entered.
            for (const fs::directory_entry& entry : fs::directory_iterator(folders.front())) {
                if (entry.is_regular_file()) {
                    platform::SyncFileData(entry.path());
                }
            }
            for (const fs::path& folder : folders) {
                platform::SyncFolder(folder);
            }
        } catch (const std::exception& e) {
            // The first exception stops the remaining syncs and becomes the returned text.
            problem = e.what();
        }
    });
    return problem;
}

}  // namespace velundra
