/*
 * Ends a job: CopiesRemainingFiles decides whether the rest of the source is copied,
 * CopyRemainingIfEnabled runs that copy, and DeleteTemporaryFiles removes the working folders and
 * files. The deletion wraps each folder and file in its own OnErrorSkip, so one failure does not
 * stop the rest.
 */
#include "pipeline/authoring/copy_cleanup.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "job/output_folder_checks.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/authoring/copy_remaining.h"
#include "platform/file_search.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kCopyCleanupModule = "ReplacementFile";

// The run's files that the clean-up removes, in its order.
constexpr std::array<std::string_view, 5> kTemporaryFiles = {
    workdir::kMuxmanLog, workdir::kMuxmanProject, workdir::kRecoveryLog, workdir::kTitleDummy,
    workdir::kUpdateMenuIfoBat};

}  // namespace

bool CopiesRemainingFiles() {
    return Options().NoCopy == 0 || Run().Control;
}

// When copying is off, the result is an empty string, the same as a copy that succeeded.
std::string CopyRemainingIfEnabled() {
    if (CopiesRemainingFiles()) {
        return CopyRemainingFiles(false);
    }
    return {};
}

void DeleteTemporaryFiles() {
    const Proc p{kCopyCleanupModule, "DeleteTemporaryFiles"};
    TraceScope scope(p);
    // A value of 0 leaves everything in place.
    if (Options().DeleteTempFiles == 0) {
        return;
    }
    OnErrorSkip(p, [] { LogWindow("Deleting Temporary Files", false); });
    // The count is read once; the entries from 1 to that count are visited.
    const std::int64_t items = DiscVTS().Count();
    for (std::int64_t k = 1; k <= items; ++k) {
        OnErrorSkip(p, [&] {
            const std::string folder = DiscVTS().Item(k).OutputDir;
            // An entry with an empty OutputDir, or one whose folder is already gone, is passed
            // over.
            if (!folder.empty() && FileExists(folder)) {
                const std::string text = "*Deleting " + folder;
                LogWindow(text, true);
                WLOG(text);
                DeleteFolder(folder);
            }
        });
    }
    // Every batch's folder: the authored discs of later batches are as temporary as the first.
    std::vector<std::string> batches;
    // If listing the folders fails, the list stays empty and the temporary files are still
    // deleted.
    OnErrorSkip(p, [&] { batches = workdir::ExistingBatchFolders(WorkingDirectory); });
    for (const std::string& batch : batches) {
        OnErrorSkip(p, [&] { DeleteFolder(batch); });
    }
    for (std::string_view name : kTemporaryFiles) {
        OnErrorSkip(p, [&] {
            // The file's case on disk does not matter; a name that is not found is skipped.
            if (std::optional<std::filesystem::path> file =
                    platform::FindIgnoringCase(WorkingDirectory, name)) {
                DeleteFolder(file->string());
            }
        });
    }
}

}  // namespace velundra
