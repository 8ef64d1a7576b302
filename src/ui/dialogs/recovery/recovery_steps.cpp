/*
 * Carries out the recovery window's decisions apart from its widgets. ReadRecoveryLog loads and
 * parses the log file, ApplyRecoveryLog writes its header into the options, the run state, the
 * menu marks and the main view, and BeginRecovery arms the stage gates and starts the job. The
 * calls go in that order: read, apply, then begin. LeaveRecovery undoes the arming when the window
 * is left without a start. State is shared through Options(), Run(), RecoveryMenuList,
 * TitleFolder, ChosenOutputPath and JobRunning.
 */
#include "ui/dialogs/recovery/recovery_steps.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/drive_helpers.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/language_file.h"
#include "core/language_messages.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/version_resource.h"
#include "job/install_files.h"
#include "job/job_outcome.h"
#include "job/job_reset.h"
#include "job/pipeline_state.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/text.h"
#include "platform/wine_paths.h"
#include "pipeline/demux/demux_decrypter.h"
#include "reader/source_tree.h"
#include "ui/main/job_start.h"
#include "reader/source_tree_inputs.h"
#include "ui/main/menu_marks.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;

constexpr int kMuxmanMissingMessage = 14;
constexpr int kDemuxerMessage = 20;
constexpr int kReBuilderMessage = 44;
constexpr int kEncoderMessage = 45;

// Every message sent this way has a single OK button.
void Tell(const std::string& text, const std::string& title, platform::MessageIcon icon) {
    platform::View().ShowMessage({text, title, platform::MessageButtons::Ok, icon});
}

// The drive in the main window's list whose VIDEO_TS the folder is; empty when none.
std::string DriveOfFolder(const std::string& folder) {
    fs::path path(folder);
    if (!path.has_filename()) {
        path = path.parent_path();  // a trailing separator
    }
    // For "/media/disk/VIDEO_TS" the candidate drive is "/media/disk". Any other last name,
    // compared without case, means no drive.
    if (!platform::EqualsIgnoreCase(path.filename().string(), "VIDEO_TS")) {
        return {};
    }
    const std::string drive = path.parent_path().string();
    // A bare "VIDEO_TS" has no parent part, so there is no drive.
    if (drive.empty()) {
        return {};
    }
    platform::MainView& view = platform::View();
    const std::string before = view.SelectedDrive(platform::DriveListId::Source);
    // Whether the drive is listed is tested by selecting it in the source list. If the list takes
    // the text, the drive stays selected. Otherwise the earlier selection is put back.
    view.SetDriveText(platform::DriveListId::Source, drive);
    if (view.SelectedDrive(platform::DriveListId::Source) == drive) {
        return drive;
    }
    view.SetDriveText(platform::DriveListId::Source, before);
    return {};
}

}  // namespace

std::optional<RecoveryLogRead> ReadRecoveryLog(const std::string& path) {
    // Only the file's own name is searched for the marker, and the search is case-sensitive.
    if (path.empty() || !FileExists(path) ||
        fs::path(path).filename().string().find("Velundra_Recovery") == std::string::npos) {
        return std::nullopt;
    }
    // The backup is made once: an existing .bak is never overwritten, so it keeps the log as first
    // read. Copy errors are swallowed by the error_code.
    const std::string backup = path + ".bak";
    std::error_code error;
    if (!fs::exists(backup, error)) {
        fs::copy_file(path, backup, error);
    }
    // The whole file is read as raw bytes and handed to RecoveryOffers for parsing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return RecoveryOffers(text.str());
}

RecoveryLogLoaded ApplyRecoveryLog(const RecoveryLogRead& log, MenuMarks& marks) {
    Settings_Properties& options = Options();
    Temp_Settings_Properties& run = Run();
    platform::MainView& view = platform::View();
    // A Scenarist job switches Muxman off and enables the authoring menu.
    if (log.scenarist) {
        options.Muxman = 0;
        marks.Uncheck("Muxman");
        marks.SetEnabled("AuthorMenu", true);
    }
    if (log.muxman) {
        // Runs after the Scenarist block, so a log with both flags ends with this block's
        // settings. A missing Muxman.exe leaves Muxman off with the authoring menu enabled, and
        // the user is told.
        const bool present = InstallFileExists("Muxman.exe");
        options.Muxman = present ? 1 : 0;
        marks.SetChecked("Muxman", present);
        marks.SetEnabled("AuthorMenu", !present);
        if (!present) {
            Tell(MessageText(kMuxmanMissingMessage, "Muxman does not exist in the install folder"),
                 "Muxman Error", platform::MessageIcon::Critical);
        }
    }
    // Conversion is only ever switched on. A log without the flag leaves the current setting.
    if (log.conversion) {
        options.Conversion = 1;
        marks.Check("FormatConvert");
    }
    run.Root = log.rootFolder;
    run.RecoveryLanguage = log.language;

    RecoveryLogLoaded loaded;
    loaded.log = log;
    // BeginRecovery later arms the gates at the chosen offer only when this is true.
    loaded.menusNamed = !log.menuVobs.empty();
    if (loaded.menusNamed) {
        // Position 0 stays empty; a shorter log shortens the list to its own count.
        RecoveryMenuList.assign(1, std::string());
        // For example, menuVobs {"A", "B"} gives the list {"", "A", "B"}, so the logged menus are
        // indexed from 1.
        RecoveryMenuList.insert(RecoveryMenuList.end(), log.menuVobs.begin(), log.menuVobs.end());
        // The tree loader checks the logged menus again only while Recover is set.
        run.Recover = true;
    }
    // ShowRecoveryEntry reads run.Root, so Root has to be assigned above first.
    ShowRecoveryEntry(log.folder, log.volumeName);
    // Under the alternate GUI the wizard's recovery caption is shown instead of "Begin Recovery".
    view.SetText(platform::ViewText::Go, run.AlternateGUI ? WizardTexts.RecoveryCaption : "Begin Recovery");
    return loaded;
}

void ShowRecoveryEntry(const std::string& folder, const std::string& volumeName) {
    Temp_Settings_Properties& run = Run();
    platform::MainView& view = platform::View();
    const std::string drive = DriveOfFolder(folder);
    if (!drive.empty()) {
        // The job read the disc in this drive: it goes on with the same demuxer.
        run.Pgcdemux = false;
        // The drive path passes an empty text to ReLoadMenus, while the folder path passes the
        // folder itself.
        ReLoadMenus("");
    } else {
        run.Pgcdemux = true;
        ReLoadMenus(folder);
    }
    // The title folder, the output path and the output box all take the log's root folder.
    TitleFolder = run.Root;
    ChosenOutputPath = run.Root;
    view.SetText(platform::ViewText::OutputFolder, run.Root);
    if (!drive.empty()) {
        // The label is read from the drive root with a trailing separator, and the result is then
        // taken from VolumeLabel. Without a drive, the name stored in the log is shown.
        volumename(drive + "/");
        view.SetText(platform::ViewText::DiscName, VolumeLabel);
    } else {
        view.SetText(platform::ViewText::DiscName, volumeName);
    }
}

RecoveryStartResult BeginRecovery(const std::optional<RecoveryOffer>& chosen, bool menusNamed,
                                  const DriverStages& stages) {
    RecoveryStartResult result;
    // Set before any check. Every refusing path goes through end, which clears it again.
    JobRunning = true;
    ClearJobOutcome();
    Temp_Settings_Properties& run = Run();
    // Without an offer the gates are disarmed and the job runs from the start. With menu lines the
    // gates are armed at the offer.
    if (!chosen) {
        DisarmRecovery();
    } else if (menusNamed) {
        ArmRecoveryAt(*chosen);
    } else {
        // Without menu lines the gates stay as they are; the entry still names the point.
        run.RecoveryVTS = chosen->recoveryVTS;
        if (chosen->recoveryModule) {
            run.RecoveryModule = *chosen->recoveryModule;
        }
    }
    // end fills the captured result and returns a copy. Any start other than Ran records an
    // outcome: Stopped for the declined ReBuilder question, Refused for the rest.
    auto end = [&](RecoveryStart start) {
        if (start != RecoveryStart::Ran) {
            RecordJobOutcome(start == RecoveryStart::ReBuilderDeclined ? JobStatus::Stopped
                                                                       : JobStatus::Refused);
        }
        ResetProgress();
        JobRunning = false;
        result.start = start;
        return result;
    };

    const Settings_Properties& options = Options();
    // The question is asked only when ReBuilder is enabled while neither Reverse nor SourceCopy is
    // set. Any answer other than Yes ends the attempt.
    if (options.EnableReBuilder == 1 && options.Reverse == 0 && options.SourceCopy == 0) {
        const platform::MessageRequest question{
            MessageText(kReBuilderMessage,
                        "Incorrect File copying has been identified,\r\nthere will not be a "
                        "full Working Directory for ReBuilder, Continue anyway?"),
            "ReBuilder Error", platform::MessageButtons::YesNo, platform::MessageIcon::Critical};
        if (platform::View().ShowMessage(question) != platform::MessageAnswer::Yes) {
            return end(RecoveryStart::ReBuilderDeclined);
        }
    }
    if (!DemuxerVersionAccepted(DemuxerProgramVersion())) {
        Tell(MessageText(kDemuxerMessage,
                         "Unable to locate DVD Decrypter or unsupported version (must be 3.5.1.0 +)"),
             "", platform::MessageIcon::None);
        return end(RecoveryStart::DemuxerRefused);
    }
    // A missing output path ends the attempt without a message.
    if (ChosenOutputPath.empty()) {
        return end(RecoveryStart::NoOutputFolder);
    }
    result.outcome = RunJob(JobStarter::Recovery, stages);
    // A refusal by the input checks ends here, before the encoder message below is shown.
    if (!result.outcome.started && result.outcome.inputRefused) {
        return end(RecoveryStart::InputRefused);
    }
    if (!result.outcome.started) {
        Tell(MessageText(kEncoderMessage,
                         "No Encoder selected / Encoder Path not found or incompatable encoder"),
             "Encoder Error", platform::MessageIcon::Critical);
        return end(RecoveryStart::EncoderRefused);
    }
    // When the job ends the program, this returns without end: the progress is not reset,
    // JobRunning stays set and no outcome is recorded.
    if (result.outcome.programEnds) {
        result.start = RecoveryStart::Ran;
        return result;
    }
    // A finished run still goes through end for the progress reset and for clearing JobRunning,
    // and Ran records no outcome.
    return end(RecoveryStart::Ran);
}

void LeaveRecovery(bool cancelled) {
    // The program's end closes this window too, after the run state is gone: nothing to undo.
    if (ShutdownFlag) {
        return;
    }
    DisarmRecovery();
    // Under the alternate GUI the caption comes from the language file's wizard entries instead of
    // "Start".
    platform::View().SetText(platform::ViewText::Go,
                             Run().AlternateGUI ? LanguageCaptions.Entry(CaptionWindow::Wizard, 15)
                                                : std::string("Start"));
    // Only the Cancel path clears RecoveryModule. A plain close keeps it.
    if (cancelled) {
        Run().RecoveryModule = 0;
    }
}

}  // namespace velundra::ui
