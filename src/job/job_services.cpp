#include "job/job_services.h"

#include <array>
#include <string_view>

#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log.h"
#include "core/registry.h"
#include "core/set_save.h"
#include "core/settings.h"
#include "job/job_messages.h"
#include "job/job_outcome.h"
#include "job/pipeline_state.h"
#include "model/model.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/top_windows.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr std::string_view kDemuxerKey = "Software\\DVD Decrypter";
constexpr std::string_view kEjectValue = "DEVICE_EjectTrayRead";

// The controls ProgramUse switches, in its order.
constexpr std::array kJobControls = {
    platform::ViewControl::OutputPath,   platform::ViewControl::Go,
    platform::ViewControl::ReLoad,       platform::ViewControl::SourceDrive,
    platform::ViewControl::SourceTree,   platform::ViewControl::WizardMenu,
    platform::ViewControl::EncoderMenu,  platform::ViewControl::AuthorMenu,
    platform::ViewControl::AudioMenu,    platform::ViewControl::AvisynthMenu,
    platform::ViewControl::SettingsMenu, platform::ViewControl::HelpMenu,
    platform::ViewControl::RecoveryMenu, platform::ViewControl::AdvancedMenu,
    platform::ViewControl::Option1,      platform::ViewControl::Option2,
    platform::ViewControl::ToolButtons,  platform::ViewControl::SubsMenu,
    platform::ViewControl::GuiLanguage,  platform::ViewControl::OptionDialogs,
};

// The outside tools' window titles a stop closes, and the programs that show them: the
// subtitle ripper's wizard, both indexer builds, the encoder's front end. A tool asked to
// close may not (a modal box of its own, a wine that does not pass the request on) and would
// go on writing into the working folder after the job has left, so the programs themselves
// are ended too.
struct ToolWindow {
    std::string_view title;
    std::array<std::string_view, 2> programs;
};
constexpr std::array<ToolWindow, 3> kToolWindows = {{
    {"VobSub Ripper Wizard", {"vsrip.exe", ""}},
    {"DVD2AVI", {"dvd2avidg.exe", "dvd2avirb.exe"}},
    {"EclCCE", {"EclCCE.exe", ""}},
}};

}  // namespace

void ProgramUse(bool running) {
    OnErrorEnd(Proc{"ExecuteProgram", "ProgramUse"}, [&] {
        platform::MainView& view = platform::View();
        const bool translated = Run().AlternateGUI;
        const std::size_t which = running ? 0 : 1;
        const std::string caption = translated ? StatusTexts.FinishedCaption[which]
                                               : std::string(running ? "Stop" : "GoodBye");
        view.SetText(platform::ViewText::Finished, caption);
        if (!running) {
            JobRunning = false;
            view.ShowMainWindow(platform::WindowShow::Normal);
        }
        for (platform::ViewControl control : kJobControls) {
            view.SetEnabled(control, !running);
        }
    });
}

void AbortRun(bool encodingFailure) {
    EndFailedJob(MessageText(msg::kAborting, encodingFailure
                                                 ? "SOMETHING WENT WRONG WITH CCE ENCODING - ABORTING"
                                                 : "SOMETHING WENT WRONG - ABORTING"),
                 "", platform::MessageIcon::None);
}

void EndFailedJob(const std::string& text, const std::string& title, platform::MessageIcon icon) {
    std::string message = text;
    // A full disk is the commonest cause there is no other word for: the stage that met it
    // only saw its program fail or its file go missing.
    if (const std::string note = NoSpaceNote(WorkingDirectory); !note.empty()) {
        message += "\n" + note + " What the job made so far is kept in " + WorkingDirectory + ".";
    }
    TellJobProblem(message, title, icon);
    RecordJobOutcome(JobStatus::Failed);
    ProgramUse(false);
    ReleaseDiscVTS();
    CloseWhenDone = true;
}

void StopProcess() {
    OnErrorEnd(Proc{"CloseDown", "StopProcess"}, [] {
        MainLog.output("StopProcess", 9);
        for (const ToolWindow& window : kToolWindows) {
            platform::CloseWindowsTitled(window.title);
        }
        for (const ToolWindow& window : kToolWindows) {
            for (std::string_view program : window.programs) {
                if (!program.empty()) {
                    platform::CloseStartedProgramNamed(program);
                }
            }
        }
    });
}

void DisableEjectTray() {
    if (getdword(HKEY_CURRENT_USER, kDemuxerKey, kEjectValue) == 1) {
        SaveDword(HKEY_CURRENT_USER, kDemuxerKey, kEjectValue, 0);
        Run().ResetDVDDEC = true;
    }
}

void RestoreEjectTray() {
    if (Run().ResetDVDDEC) {
        SaveDword(HKEY_CURRENT_USER, kDemuxerKey, kEjectValue, 1);
    }
}

void TerminateProgram() {
    OnErrorEnd(Proc{"CloseDown", "TerminateProgram"}, [] {
        // A window's unload may call back in here, and the options are gone by then: the
        // first call has done everything.
        if (ShutdownFlag) {
            return;
        }
        SetSave();
        // The settings' writes still on their way reach the disk before the program ends.
        FlushSettings();
        ShutdownFlag = true;
        ReleaseModelAtProgramEnd();
        RunState.Clear();
        AppSettings.Clear();
        platform::MainView& view = platform::View();
        view.CloseHelpViewer();
        view.UnloadAllWindows();
    });
}

}  // namespace velundra
