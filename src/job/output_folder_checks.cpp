#include "job/output_folder_checks.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/drive_helpers.h"
#include "core/error_numbers.h"
#include "core/file_helpers.h"
#include "core/file_lists.h"
#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/progress.h"
#include "job/working_folder_lock.h"
#include "job/working_folders.h"
#include "job/write_back_undo.h"
#include "platform/drives.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "platform/user_folders.h"
#include "reader/source_tree_inputs.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOutputFolderChecksModule = "ReplacementFile";

// The absolute path with "." and ".." worked out and the links of the folders above it
// followed; the last name itself is kept, so that a link there stays a link.
std::optional<fs::path> Resolved(const std::string& text) {
    std::string trimmed = text;
    while (trimmed.size() > 1 && trimmed.ends_with('/')) {
        trimmed.pop_back();
    }
    fs::path path(trimmed);
    if (trimmed.empty() || !path.is_absolute()) {
        return std::nullopt;
    }
    path = path.lexically_normal();
    if (path == path.root_path()) {
        return path;
    }
    if (!path.has_filename()) {  // "/a/b/." and "/a/b/c/.." end in a separator
        path = path.parent_path();
    }
    std::error_code ec;
    fs::path parent = fs::weakly_canonical(path.parent_path(), ec);
    if (ec) {
        return std::nullopt;
    }
    return parent / path.filename();
}

// The folder with its links followed, for folders that are compared, not deleted.
std::optional<fs::path> Canonical(const std::string& text) {
    if (text.empty() || !fs::path(text).is_absolute()) {
        return std::nullopt;
    }
    std::error_code ec;
    fs::path path = fs::weakly_canonical(fs::path(text), ec);
    if (ec) {
        return std::nullopt;
    }
    return path;
}

// a is b or a folder above it.
bool Contains(const fs::path& a, const fs::path& b) {
    auto ai = a.begin();
    auto bi = b.begin();
    for (; ai != a.end(); ++ai, ++bi) {
        if (ai->empty()) {  // a trailing separator
            continue;
        }
        if (bi == b.end() || *ai != *bi) {
            return false;
        }
    }
    return true;
}

bool ProtectedResolved(const fs::path& path) {
    if (path == path.root_path()) {
        return true;
    }
    if (std::optional<fs::path> home = Canonical(platform::HomeFolder());
        home && Contains(path, *home)) {
        return true;
    }
    const std::string source = platform::View().Text(platform::ViewText::SourceFolder);
    if (std::optional<fs::path> disc = Canonical(source)) {
        if (Contains(path, *disc) || Contains(*disc, path)) {
            return true;
        }
    }
    return false;
}

// Deletes target when it lies inside root (or is root itself, when allowed). Refusals are
// written to the main log.
bool DeleteInside(const std::string& target, const std::string& root, bool mayBeRoot) {
    std::optional<fs::path> path = Resolved(target);
    std::optional<fs::path> base = Canonical(root);
    std::error_code ec;
    if (!base || !fs::is_directory(*base, ec)) {
        WLOG("Delete of " + target + " refused: no working folder");
        return false;
    }
    const bool inside = path && Contains(*base, *path) && (mayBeRoot || *path != *base);
    if (!inside || ProtectedResolved(*path)) {
        WLOG("Delete of " + target + " refused: it is not a folder of the job");
        return false;
    }
    if (!fs::exists(fs::symlink_status(*path, ec))) {
        return false;
    }
    fs::remove_all(*path, ec);
    return !ec && !fs::exists(fs::symlink_status(*path, ec));
}

// Deletes everything the folder holds but BACKUP, whose source files that write-backs of
// rebuilt menus replaced are kept for the user whatever else goes, and the lock file that
// holds the folder while it is emptied. The folder's own link is not followed: its entries
// would be another folder's.
bool EmptyKeepingBackup(const std::string& path) {
    const std::optional<fs::path> resolved = Resolved(path);
    const std::optional<fs::path> base = Canonical(path);
    if (!resolved || !base || !Contains(*base, *resolved) || ProtectedResolved(*resolved)) {
        WLOG("Delete of " + path + " refused: it is not a folder of the job");
        return false;
    }
    const std::optional<fs::path> backup = platform::FindIgnoringCase(path, workdir::kBackup);
    std::error_code ec;
    const bool keepsBackup = backup && fs::is_directory(fs::symlink_status(*backup, ec));
    bool deleted = true;
    for (const platform::FolderEntry& e : platform::ListFolder(path, "*")) {
        const bool kept = (keepsBackup && e.name == backup->filename().string()) ||
                          e.name == workdir::kJobLock;
        if (!kept) {
            deleted = DeleteInside((fs::path(path) / e.name).string(), path, false) && deleted;
        }
    }
    if (keepsBackup) {
        LogWindow(backup->string() + " is kept: it holds the source files that were replaced",
                  false);
    }
    return deleted;
}

void Choose(const std::string& folder) {
    platform::View().SetText(platform::ViewText::OutputFolder, folder);
    ChosenOutputPath = folder;
}

void ChooseNothing() {
    Choose("");
}

// Folders of everyday use that a job gets a subfolder of rather than taking them over: the
// documents folder, a drive's root, the home folder and the folders above it.
bool WantsSubfolder(const fs::path& path) {
    if (std::optional<fs::path> documents = Canonical(fGetSpecialFolder(kDocumentsFolderId));
        documents && *documents == path) {
        return true;
    }
    if (std::optional<fs::path> home = Canonical(platform::HomeFolder());
        home && Contains(path, *home)) {
        return true;
    }
    return path == path.root_path() || platform::FindDrive(path.string()).has_value();
}

bool HoldsSourceDisc(const fs::path& path) {
    return FoldersOverlap(path.string(), platform::View().Text(platform::ViewText::SourceFolder));
}

bool CheckExistingFolder(const std::string& path) {
    std::optional<fs::path> resolved = Canonical(path);
    if (!resolved) {
        throw VError(kErrInvalidCall,
                     "Invalid procedure call or argument: " + path + " is no full path");
    }
    if (WantsSubfolder(*resolved)) {
        Choose(path.ends_with('/') ? path + VolumeLabel : path + "/" + VolumeLabel);
        return false;
    }
    if (HoldsSourceDisc(*resolved)) {
        LogWindow(path + " holds the source disc and cannot be the output folder", false);
        ChooseNothing();
        return true;
    }
    if (GetFileCount(path, "DELETE") == 0) {
        return false;
    }
    platform::MainView& view = platform::View();
    // A folder another job works in is not this one's to empty; this one is held until it
    // has been emptied.
    WorkingFolderHold hold;
    if (const std::string problem = hold.Take(path, true); !problem.empty()) {
        view.ShowMessage(
            {problem, "", platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
        ChooseNothing();
        return true;
    }
    std::string question = MessageText(msg::kFolderNotEmpty);
    for (std::size_t at = question.find("*****"); at != std::string::npos;
         at = question.find("*****", at + path.size())) {
        question.replace(at, 5, path);
    }
    const platform::MessageAnswer answer = view.ShowMessage(
        {question, "", platform::MessageButtons::YesNo, platform::MessageIcon::Question});
    if (answer != platform::MessageAnswer::Yes) {
        ChooseNothing();
        return true;
    }
    // A write-back into a source that a kill cut short can only be put back from what it
    // left here: it is settled before that goes.
    if (const std::string problem = SettleInterruptedWriteBack(path); !problem.empty()) {
        view.ShowMessage(
            {problem, "", platform::MessageButtons::Ok, platform::MessageIcon::Critical});
        ChooseNothing();
        return true;
    }
    LogWindow("Deleting Directory ...", false);
    view.ProcessPendingEvents();
    if (!EmptyKeepingBackup(path)) {
        view.ShowMessage({MessageText(msg::kUnableToDelete), "", platform::MessageButtons::Ok,
                          platform::MessageIcon::None});
        return true;
    }
    // The folder goes too once it holds nothing but its lock file, which goes with the hold.
    hold.Release();
    std::error_code ec;
    fs::remove(path, ec);
    Choose(path);
    LogWindow("Delete Complete", false);
    return false;
}

}  // namespace

bool FoldersOverlap(const std::string& a, const std::string& b) {
    const std::optional<fs::path> first = Canonical(a);
    const std::optional<fs::path> second = Canonical(b);
    return first && second && (Contains(*first, *second) || Contains(*second, *first));
}

bool IsProtectedFolder(const std::string& path) {
    std::optional<fs::path> resolved = Resolved(path);
    return !resolved || ProtectedResolved(*resolved);
}

bool DeleteFolder(const std::string& path) {
    return OnErrorEnd(Proc{kOutputFolderChecksModule, "DeleteFolder"},
                      [&] { return DeleteInside(path, WorkingDirectory, false); });
}

bool CheckLocation(const std::string& path) {
    const Proc p{kOutputFolderChecksModule, "CheckLocation"};
    TraceScope scope(p);
    bool result = true;
    try {
        if (!FileExists(path)) {
            Choose(path);
        } else {
            result = CheckExistingFolder(path);
        }
        ProgressBar1.Value(0);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        // A file in use or a folder that cannot be read: the choice is dropped, the program
        // goes on.
        ChooseNothing();
        ProgressBar1.Value(0);
        platform::View().ShowMessage({MessageText(msg::kCloseFilesInFolder), "",
                                      platform::MessageButtons::Ok, platform::MessageIcon::None});
        result = true;
    }
    return result;
}

}  // namespace velundra
