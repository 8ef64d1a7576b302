/*
 * Handles the main window's source and output controls: choosing a source drive or VIDEO_TS
 * folder, reloading the source, picking the output folder and switching the default output
 * location. Each handler runs inside OnErrorEnd under this module's name. All but
 * DefaultOutputClick return at once while a job runs. The output box and the global
 * ChosenOutputPath are written together through Choose. Drive sources go through SourceChanged,
 * which resets Go to "Start" and clears Run().Pgcdemux, while a picked folder sets Pgcdemux
 * itself. Volume labels are turned into folder names before they name a working folder.
 */
#include "ui/main/source_output.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "core/drive_helpers.h"
#include "core/file_helpers.h"
#include "core/language_messages.h"
#include "core/log.h"
#include "core/log_writers.h"
#include "job/install_files.h"
#include "job/output_folder_checks.h"
#include "job/pipeline_state.h"
#include "platform/drives.h"
#include "platform/file_search.h"
#include "platform/folder_picker.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "reader/source_tree.h"
#include "reader/source_tree_inputs.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;
using platform::ViewText;

// The module name every handler here gives to OnErrorEnd in its Proc.
constexpr const char* kSourceOutputModule = "MainForm";
constexpr std::int16_t kAlwaysLogged = 9;
constexpr int kPgcDemuxMissingEntry = 26;
constexpr int kChangeOutputEntry = 31;
constexpr int kContinueLowSpaceEntry = 49;
constexpr int kLowSpaceTitleEntry = 50;

// Keeps the output box and ChosenOutputPath equal; an empty folder clears both.
void Choose(const std::string& folder) {
    platform::View().SetText(ViewText::OutputFolder, folder);
    ChosenOutputPath = folder;
}

// A new source starts a new job, not the recovery a loaded log prepared.
void SourceChanged(bool fromFolder) {
    platform::View().SetText(ViewText::Go, "Start");
    Run().Pgcdemux = fromFolder;
}

// The folders above the output folder, so that the job can make it.
void MakeParentFolders(const std::string& path) {
    std::error_code ec;
    // Only the parent is made, so for /data/DISC_1 it makes /data and leaves DISC_1 itself; errors
    // go into ec and are not reported.
    fs::create_directories(fs::path(path).parent_path(), ec);
}

// The nearest folder of the path that exists: a folder not made yet is on the drive of
// the folder above it.
std::string ExistingPart(const std::string& path) {
    fs::path part(path);
    std::error_code ec;
    // Climbs until a part exists or the root is reached; the root check ends the loop, because a
    // root's parent_path is itself. For /data/new/out, where only /data exists, the result is
    // /data.
    while (!part.empty() && !fs::exists(part, ec) && part != part.root_path()) {
        part = part.parent_path();
    }
    return part.string();
}

// The figure as the log list has always shown it: its first four characters.
std::string FirstFourCharacters(float gigabytes) {
    std::ostringstream text;
    // Seven significant digits, then four characters are kept: 123.456 shows as "123." and 12.3456
    // as "12.34".
    text.precision(7);
    text << gigabytes;
    return text.str().substr(0, 4);
}

// Falls back to "/" when no fixed drive is known.
std::string MainDriveRoot() { return FirstFixedDrive.empty() ? "/" : FirstFixedDrive; }

std::string DocumentsFolderFor(const std::string& name) {
    const std::string documents = fGetSpecialFolder(kDocumentsFolderId);
    // Empty when no documents folder is found, which callers take as no folder.
    return documents.empty() ? std::string() : documents + "/" + name;
}

}  // namespace

std::optional<std::string> DiscFolderOf(const std::string& folder) {
    // The folder itself is checked first, with case ignored.
    if (platform::FindIgnoringCase(folder, "VIDEO_TS.IFO")) {
        return folder;
    }
    if (auto inside = platform::FindIgnoringCase(folder, "VIDEO_TS/VIDEO_TS.IFO")) {
        // The found file's parent is the VIDEO_TS folder inside the picked one.
        return inside->parent_path().string();
    }
    return std::nullopt;
}

std::string FolderNameFromLabel(std::string_view label) {
    std::string name;
    // "MY DISC:1" becomes "MY_DISC1".
    for (char c : label) {
        if (c == ' ') {
            name += '_';
        } else if (c != ':') {
            name += c;
        }
    }
    return name;
}

std::string ProposedOutputFolder(Settings_Properties& options, const std::string& name) {
    // Only in DestSet mode, and only one trailing '/' is dropped from the saved option itself, so
    // "/out/" is stored as "/out".
    if (options.DestSet == 1 && !options.DestText.empty() && options.DestText.ends_with('/')) {
        options.DestText.pop_back();
    }
    // The trim above runs first, so the option is normalised even when nothing is proposed.
    if (name.empty()) {
        return {};
    }
    if (options.DestSet == 1) {
        if (!options.DestText.empty()) {
            return options.DestText + "/" + name;
        }
        // The name is appended directly to the root platform::DriveRoot returns; with no
        // destination drive the result is empty.
        return options.DestDriveText.empty() ? std::string()
                                             : platform::DriveRoot(options.DestDriveText) + name;
    }
    if (options.Default_OutputDestination == 0) {
        // FirstFixedDrive is joined to the name without a separator, as MainDriveRoot is in
        // DefaultOutputClick.
        return FirstFixedDrive.empty() ? std::string() : FirstFixedDrive + name;
    }
    // Any Default_OutputDestination other than 0 proposes the documents folder.
    return DocumentsFolderFor(name);
}

void combo1_Click() {
    OnErrorEnd(Proc{kSourceOutputModule, "combo1_Click"}, [] {
        if (JobRunning) {
            return;
        }
        Choose("");
        Settings_Properties& options = Options();
        // A drive without a disc reads no label: the last drive's must not name this one's
        // working folder.
        VolumeLabel.clear();
        std::string source;
        if (options.SourceSet == 1 && !options.SourceText.empty() &&
            FileExists(options.SourceText)) {
            source = options.SourceText;
        }
        // VolumeLabel is converted only after ReLoadMenus, so any label that call stores names the
        // folder.
        ReLoadMenus(source);
        VolumeLabel = FolderNameFromLabel(VolumeLabel);
        const std::string name =
            options.WorkingSet == 1 && !options.WorkingText.empty() ? options.WorkingText
                                                                    : VolumeLabel;
        const std::string path = ProposedOutputFolder(options, name);
        // No folder is proposed during recovery, for an empty path, or when CheckLocation returns
        // true; otherwise the parent folders are made before the path is shown.
        if (!Run().Recover && !path.empty() && !CheckLocation(path)) {
            MakeParentFolders(path);
            Choose(path);
        }
        SourceChanged(false);
    });
}

void OpenSourceFolder() {
    OnErrorEnd(Proc{kSourceOutputModule, "lvButtons_H1_MouseDown"}, [] {
        if (JobRunning) {
            return;
        }
        // A folder source sets Pgcdemux, so the PGCDemux program is required before any folder is
        // picked.
        if (!InstallFileExists("PGCDemux.exe")) {
            platform::View().ShowMessage(
                {MessageText(kPgcDemuxMissingEntry,
                             "PGCDemux MUST exist in the install folder - it does not"),
                 "Error opening folder", platform::MessageButtons::Ok,
                 platform::MessageIcon::Critical});
            return;
        }
        platform::FolderPickRequest request;
        request.title = "Select your VIDEO_TS folder for processing";
        const std::string picked = platform::PickFolder(request);
        // A cancel keeps the source as it is, the way it is read included: the tree still
        // shows the folder picked before.
        if (picked.empty()) {
            return;
        }
        const std::optional<std::string> folder = DiscFolderOf(picked);
        if (!folder) {
            // A folder that holds no disc changes nothing, and says what it lacks.
            platform::View().ShowMessage(
                {"There is no VIDEO_TS.IFO in " + picked + " nor in a VIDEO_TS folder inside it." +
                     "\r\nSelect the VIDEO_TS folder of a disc, or the folder that holds it.",
                 "Error opening folder", platform::MessageButtons::Ok,
                 platform::MessageIcon::Exclamation});
            return;
        }
        // The old output folder is cleared before the new source is read; ReLoadMenus is given the
        // short form of the disc folder.
        Choose("");
        ReLoadMenus(GetShortPath(*folder));
        // Sets Pgcdemux directly; the Go button's text is left as it is, unlike the drive handlers
        // that go through SourceChanged.
        Run().Pgcdemux = true;
    });
}

void ReLoad_Press() {
    OnErrorEnd(Proc{kSourceOutputModule, "ReLoad_MouseDown"}, [] {
        if (JobRunning) {
            return;
        }
        // An empty source is passed, and the output folder is not touched.
        ReLoadMenus("");
        SourceChanged(false);
    });
}

void outputpath_Click() {
    ChooseOutputFolder([](const std::string& folder) {
        // FreeSpace stores its result in the global FreeGigabytes, which is read only after the
        // call.
        FreeSpace(folder);
        return FreeGigabytes;
    });
}

void ChooseOutputFolder(const std::function<float(const std::string& folder)>& freeGigabytes) {
    OnErrorEnd(Proc{kSourceOutputModule, "outputpath_Click"}, [&] {
        if (JobRunning) {
            return;
        }
        platform::MainView& view = platform::View();
        // The selected source drive is given to volumename before the loop, which compares the
        // pick with VolumeLabel.
        volumename(view.SelectedDrive(platform::DriveListId::Source));
        // A cancel, also after a No to the low-space question, leaves the folder the window
        // showed before the button was pressed.
        const std::string before = view.Text(ViewText::OutputFolder);
        // The loop repeats only after a No to the low-space question.
        for (;;) {
            VolumeLabel = FolderNameFromLabel(VolumeLabel);
            platform::FolderPickRequest request;
            request.title = "Choose the Output Location";
            ChosenOutputPath = platform::PickFolder(request);
            if (ChosenOutputPath.empty()) {
                Choose(before);
                return;
            }
            // A true result ends the handler with ChosenOutputPath already holding the pick while
            // the box still shows the earlier text.
            if (CheckLocation(ChosenOutputPath)) {
                return;
            }
            // A pick equal to the converted volume label clears both the box and ChosenOutputPath.
            if (ChosenOutputPath == VolumeLabel) {
                Choose("");
                return;
            }
            std::string folder = ChosenOutputPath;
            // CheckFolderName takes the string by reference; the name it leaves is the one shown
            // and logged.
            CheckFolderName(folder);
            Choose(folder);
            MainLog.output("outputfolder= " + folder, kAlwaysLogged);
            // The free space is measured on the nearest existing folder, since the chosen one may
            // not exist yet.
            const float gigabytes = freeGigabytes(ExistingPart(folder));
            LogWindow("Total Hard Drive space available : " + FirstFourCharacters(gigabytes) +
                          " GB",
                      false);
            // Gigabytes times 1024 gives megabytes: 0.9 GB is 921.6 MB, which asks; 1.0 GB is 1024
            // MB, which does not.
            if (!LowOnSpace(static_cast<double>(gigabytes) * 1024)) {
                return;
            }
            const platform::MessageAnswer answer = view.ShowMessage(
                {MessageText(kContinueLowSpaceEntry, "Continue with this location?"),
                 MessageText(kLowSpaceTitleEntry,
                             "You have less than 1000MB of Hard Drive space available"),
                 platform::MessageButtons::YesNo, platform::MessageIcon::Exclamation});
            // Yes keeps the folder; No picks again, with the low-space folder still shown.
            if (answer == platform::MessageAnswer::Yes) {
                return;
            }
        }
    });
}

std::int16_t DefaultOutputClick(std::int16_t destination) {
    // The Proc name follows the option that was clicked.
    const char* name = destination == 0 ? "Option1_Click" : "Option2_Click";
    return OnErrorEnd(Proc{kSourceOutputModule, name}, [&] {
        std::string prefix = "Change Output Location to : ";
        if (Run().AlternateGUI) {
            prefix = MessageText(kChangeOutputEntry) + " ";
        }
        // A No turns to the other option, whose own question follows; the user ends the
        // turns with a Yes (or the root option ends them when nothing is left to move).
        for (;;) {
            // The option is saved on every turn, so after a No the other value is stored before
            // its own question is asked.
            Options().Default_OutputDestination = destination;
            const std::string label = FolderNameFromLabel(VolumeLabel);
            // Without a label there is no working folder to move; the option stays set and is
            // returned.
            if (label.empty()) {
                return destination;
            }
            const std::string atRoot = MainDriveRoot() + label;
            const std::string inDocuments = DocumentsFolderFor(label);
            const std::string& here = destination == 0 ? atRoot : inDocuments;
            const std::string& there = destination == 0 ? inDocuments : atRoot;
            // Only the root option can end without asking, when the chosen folder is already at
            // the root.
            if (destination == 0 && ChosenOutputPath == atRoot) {
                return destination;
            }
            const platform::MessageAnswer answer = platform::View().ShowMessage(
                {prefix + here, "Reset Working Directory", platform::MessageButtons::YesNo,
                 platform::MessageIcon::Question});
            const bool yes = answer == platform::MessageAnswer::Yes;
            // A No chooses the other option's folder. Starting from 1, a No chooses the root
            // folder, so the next turn, with 0, finds ChosenOutputPath equal to it and returns 0
            // without asking.
            const std::string& folder = yes ? here : there;
            // Empty when the documents folder is unknown, in which case nothing is chosen.
            if (!folder.empty()) {
                Choose(folder);
                // CheckLocation's result is not used here.
                CheckLocation(folder);
            }
            if (yes) {
                return destination;
            }
            destination = destination == 0 ? 1 : 0;
        }
    });
}

}  // namespace velundra::ui
