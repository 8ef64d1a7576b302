/*
 * Gathers a job's logs, scripts and disc files into one archive for the support mail. The browse
 * handler picks a folder, makes it the working directory and calls ZipFiles, which checks the
 * folder and the source, sizes the progress bar by a file count, sets up the archiver and feeds
 * its progress texts to StepZipProgress. The Zipping guard keeps SupportFiles::zipping up for the
 * whole archive, and the browse handler returns at once while it is up.
 */
#include "job/support_files.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "core/file_lists.h"
#include "core/folder_browse.h"
#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/settings.h"
#include "job/pipeline_state.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kSupportFilesModule = "EMail";
// The message number handed to MessageText for the failed-archive box.
constexpr int kZipFailedMessage = 13;

// Keeps the zipping flag up for the length of one archive, also when an error passes.
class Zipping {
public:
    // The destructor clears the flag on every exit from the scope, a thrown error included, so a
    // failed archive does not leave browsing blocked.
    explicit Zipping(SupportFiles& files) : files_(files) { files_.zipping = true; }
    ~Zipping() { files_.zipping = false; }
    Zipping(const Zipping&) = delete;
    Zipping& operator=(const Zipping&) = delete;

private:
    SupportFiles& files_;
};

}  // namespace

std::string SupportFiles::Shown() const {
    std::string shown;
    // Each path is cut to its file name and joined by ';' with no trailing separator: two archives
    // give "a.zip;b.zip", none gives "".
    for (const std::string& path : attachments) {
        shown += (shown.empty() ? "" : ";") + std::filesystem::path(path).filename().string();
    }
    return shown;
}

void StepZipProgress(const std::string& text, SupportFilesView& view) {
    if (text.find("adding") == std::string::npos) {
        return;
    }
    // The count lives in the run state and the browse handler resets it to 0 before each archive.
    std::int16_t& count = Run().ZipCount;
    if (count == std::numeric_limits<std::int16_t>::max()) {
        return;  // the count would overflow: this step is skipped
    }
    ++count;
    // A count past the bar's maximum still grows, but the bar stays where it is.
    if (view.ProgressMaximum() >= count) {
        view.SetProgressValue(count);
        view.ProcessPendingEvents();
    }
}

void BrowseForSupportFiles(SupportFiles& files, SupportFilesView& view, platform::cZip& zip) {
    TraceScope scope(Proc{kSupportFilesModule, "cmdBrowse_MouseDown"});
    OnErrorRetry(Proc{kSupportFilesModule, "cmdBrowse_MouseDown"}, [&] {
        if (files.zipping) {
            return;
        }
        Run().ZipCount = 0;
        view.ClearStatus();
        if (JobRunning) {
            view.AddStatus("A job is running: its working folder cannot be changed now");
            return;
        }
        // An empty answer leaves the folder text, the working directory and the attachments
        // untouched.
        files.zipFolder = BrowseForDirectory("Select the Working Directory", "", "", true, false);
        if (!files.zipFolder.empty()) {
            view.SetWorkingDirText(files.zipFolder);
            WorkingDirectory = files.zipFolder;
            ZipFiles(files, view, zip);
        }
    });
}

void ZipFiles(SupportFiles& files, SupportFilesView& view, platform::cZip& zip) {
    OnErrorEnd(Proc{kSupportFilesModule, "ZipFiles"}, [&] {
        Zipping zipping(files);
        const std::string& folder = files.zipFolder;
        const std::string source = platform::View().Text(platform::ViewText::SourceFolder);
        // A folder shorter than four characters is refused: a drive's root such as "C:\" has three
        // and is turned away.
        if (folder.size() < 4) {
            view.AddStatus("Incorrect Folder - ReTry");
            view.SetWorkingDirText("");
        } else if (source.empty()) {
            view.AddStatus("Main image drive has not been set");
            view.SetWorkingDirText("");
        } else {
            // create_directories does nothing when ORIGINALS is already there and throws when it
            // cannot be made.
            std::filesystem::create_directories(std::filesystem::path(folder) / "ORIGINALS");
            // The bar's range is the folder's file count plus the source's mounted-folder count,
            // an estimate of the "adding" lines to come.
            const std::int32_t count =
                GetFileCount(folder, "ALL") + GetFileCount(source, "MOUNTEDFOLDERS");
            view.AddStatus("Total number of files to include in zipped folder is : " +
                           std::to_string(count));
            view.SetProgressRange(0, count);
            view.AddStatus("Zipping Files if not already done");
            view.ProcessPendingEvents();

            zip.ClearFileSpecs();
            zip.StoreFolderNames(true);
            zip.RecurseSubDirs(true);
            zip.BasePath(folder);
            zip.ZipFile((std::filesystem::path(folder) / kSupportArchive).string());
            zip.Encrypt(false);
            zip.AddComment(false);
            for (std::string_view spec : kSupportFileSpecs) {
                zip.AddFileSpec(std::string(spec));
            }
            // The handler holds view by reference, so it is cleared right after Zip to leave no
            // callback bound to this call's view.
            zip.Events.Progress = [&view](std::int32_t, const std::string& text) {
                StepZipProgress(text, view);
            };
            zip.Zip();
            zip.Events.Progress = nullptr;

            // On failure no attachment is added and the bar stays where the progress stopped.
            if (!zip.Success()) {
                view.ShowZipFailed(MessageText(kZipFailedMessage));
            } else {
                view.SetProgressValue(0);
                files.attachments.push_back(zip.ZipFile());
                view.SetAttachText(files.Shown());
                view.AddStatus("Zip Complete");
            }
        }
        // Runs on every branch, so the status lines of a refused folder are shown too.
        view.ProcessPendingEvents();
    });
}

}  // namespace velundra
