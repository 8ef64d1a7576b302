#include "ui/main/job_start.h"

#include <charconv>
#include <cstdint>

#include "core/file_helpers.h"
#include "core/language_file.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/registry.h"
#include "core/settings.h"
#include "core/version_resource.h"
#include "job/encoder_choice.h"
#include "job/job_messages.h"
#include "job/job_outcome.h"
#include "job/job_reset.h"
#include "job/pipeline_state.h"
#include "job/prerun_checks.h"
#include "job/recovery_log.h"
#include "pipeline/demux/demux_decrypter.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/wine_paths.h"
#include "platform/tracer.h"
#include "platform/wine_paths.h"
#include "reader/source_tree_inputs.h"

namespace velundra::ui {
namespace {

constexpr int kDemuxerVersionEntry = 20;
constexpr int kReBuilderEntry = 44;
constexpr int kEncoderEntry = 45;

// A refused start is told as the input checks tell theirs: in the main log and the log list,
// and in a box unless the start was automated (nobody is there to answer it).
void Tell(const std::string& text, const std::string& title,
          platform::MessageIcon icon = platform::MessageIcon::None) {
    TellJobProblem(text, title, icon);
}

// Where the demuxer was looked for and what was found there.
std::string DemuxerFound(const std::string& install, const std::string& program,
                         const std::string& version) {
    if (install.empty()) {
        return "No install folder of DVD Decrypter is recorded in the registry.";
    }
    if (version.empty()) {
        return program + " was not found, or has no version.";
    }
    return program + " has version " + version + ".";
}

// The encoder the options choose, and why it cannot encode.
std::string EncoderFound() {
    const Settings_Properties& options = Options();
    if (NoReEncoding()) {
        return {};
    }
    const EncoderOption* chosen = FirstChosenEncoder(options);
    if (chosen == nullptr) {
        return "No video encoder is chosen.";
    }
    const std::string& path = options.*chosen->path;
    return FileExists(path) ? std::string() : "The chosen encoder " + path + " does not exist.";
}

void TellEncoderProblem() {
    std::string text = MessageText(kEncoderEntry, "No Encoder selected / Encoder Path not found "
                                                  "or incompatable encoder");
    if (const std::string found = EncoderFound(); !found.empty()) {
        text += "\r\n" + found;
    }
    Tell(text, "Encoder Error", platform::MessageIcon::Critical);
}

// The next number of a dotted version, moving text past it and its dot; none when the text
// does not start with a number.
std::optional<unsigned> NextNumber(std::string_view& text) {
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{}) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
    }
    return value;
}

std::string ProgramFileVersion(const std::string& file) {
    // The registry names the program as Windows sees it; the file is read where it lies.
    return FileVersionOf(platform::WineNativePath(file));
}

// Refused start: the progress back to nothing, the window idle, the refusal (or the user's
// no to the question before the job) recorded for the program's exit status.
std::nullopt_t Refused(JobStatus status = JobStatus::Refused) {
    RecordJobOutcome(status);
    ResetProgress();
    JobRunning = false;
    return std::nullopt;
}

}  // namespace

bool DemuxerVersionAccepted(std::string_view version) {
    std::optional<unsigned> parts[4];
    for (auto& part : parts) {
        part = NextNumber(version);
        if (!part) {
            return false;
        }
    }
    return *parts[0] == 3 && *parts[1] == 5 && (*parts[2] > 0 || *parts[3] > 0);
}

std::string DemuxerProgram() {
    const std::string install =
        getstring(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "InstallDirectory");
    if (install.empty()) {
        return {};
    }
    const std::string folder = platform::WineNativePath(install);
    if (auto found = platform::FindIgnoringCase(folder, "DVDDecrypter.exe")) {
        return found->string();
    }
    return folder + "/DVDDecrypter.exe";
}

std::string DemuxerProgramVersion() {
    const std::string program = DemuxerProgram();
    return program.empty() ? std::string() : ProgramFileVersion(program);
}

void LoadData(std::string_view choice) {
    if (choice.empty()) {
        DisarmRecovery();
        return;
    }
    const std::size_t dash = choice.find(" - ");
    const std::string_view marker = choice.substr(0, dash);
    const std::string_view tag =
        dash == std::string_view::npos ? std::string_view{} : choice.substr(dash + 3);
    std::optional<std::int16_t> index;
    if (marker.find("VID") != std::string_view::npos) {
        index = 1;
    } else if (const std::size_t vts = marker.find("VTS"); vts != std::string_view::npos) {
        std::string_view number = marker.substr(vts + 3);
        unsigned n = 0;
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), n);
        if (error == std::errc{} && end == number.data() + number.size() && n < 100) {
            index = static_cast<std::int16_t>(n + 1);
        }
    }
    const std::optional<std::int16_t> stage = StageOfTag(tag);
    if (!index || !stage) {
        // A restart from a step nobody knows would skip stages at random: none is armed.
        DisarmRecovery();
        WLOG("Recovery not started - unknown recovery step: " + std::string(choice));
        return;
    }
    ArmRecovery(*index, *stage);
}

std::optional<JobOutcome> BeginRoutines(const JobStartHooks& hooks) {
    return OnErrorEnd(Proc{"MainForm", "BeginRoutines"}, [&]() -> std::optional<JobOutcome> {
        platform::MainView& view = platform::View();
        JobRunning = true;
        ClearJobOutcome();

        const std::string go = view.Text(platform::ViewText::Go);
        // The language file in force names the recovery start unless the caller does.
        const std::string& translated = hooks.translatedRecoveryCaption.empty()
                                            ? WizardTexts.RecoveryCaption
                                            : hooks.translatedRecoveryCaption;
        if (go == "Begin Recovery" || (Run().AlternateGUI && !translated.empty() && go == translated)) {
            if (hooks.hideRecovery) {
                hooks.hideRecovery();
            }
            LoadData(hooks.recoveryChoice ? hooks.recoveryChoice() : std::string());
        }

        const Settings_Properties& options = Options();
        if (options.ScenaristVersion.empty() && options.Muxman == 0 && !Run().NoAuthor) {
            Tell("Scenarist is NOT installed and Muxman is not set for authoring - unable to "
                 "process",
                 "");
            return Refused();
        }

        const std::string install =
            getstring(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "InstallDirectory");
        const std::string demuxer = install + "\\DVDDecrypter.exe";
        const std::string version =
            hooks.fileVersion ? hooks.fileVersion(demuxer) : ProgramFileVersion(demuxer);

        if (options.EnableReBuilder == 1 && options.SourceCopy == 0 && options.Reverse == 0) {
            const platform::MessageAnswer answer = view.ShowMessage(
                {MessageText(kReBuilderEntry,
                             "Incorrect File copying has been identified,\r\nthere will not be "
                             "a full Working Directory for ReBuilder, Continue anyway?"),
                 "ReBuilder Error", platform::MessageButtons::YesNo,
                 platform::MessageIcon::Critical});
            if (answer != platform::MessageAnswer::Yes) {
                return Refused(JobStatus::Stopped);
            }
        }
        if (!DemuxerVersionAccepted(version)) {
            Tell(MessageText(kDemuxerVersionEntry,
                             "Unable to locate DVD Decrypter or unsupported version (must be "
                             "3.5.1.0 +)") +
                     "\r\n" + DemuxerFound(install, demuxer, version),
                 "");
            return Refused();
        }
        if (ChosenOutputPath.empty()) {
            // Said, not silent: a start that does nothing looks like a broken button.
            Tell(kNoOutputFolderMessage, "No Working Directory", platform::MessageIcon::Exclamation);
            return Refused();
        }
        if (!CheckEncoder()) {
            TellEncoderProblem();
            return Refused();
        }
        // Only a start that passed its checks leaves the window for the notification area.
        if (hooks.checkSystemTray) {
            hooks.checkSystemTray();
        }
        JobOutcome outcome = hooks.runJob ? hooks.runJob() : RunJob(JobStarter::MainWindow);
        if (!outcome.started && !outcome.inputRefused) {
            TellEncoderProblem();
        }
        if (!outcome.programEnds) {
            ResetProgress();
            JobRunning = false;
        }
        return outcome;
    });
}

}  // namespace velundra::ui
