#include <QAction>
#include <QApplication>
#include <clocale>
#include <string>

#include "app/session_end.h"
#include "core/startup.h"
#include "job/job_outcome.h"
#include "job/pipeline_state.h"
#include "platform/file_picker.h"
#include "platform/folder_picker.h"
#include "ui/dialogs/avisynth/avisynth_dialog.h"
#include "ui/dialogs/conversion/conversion_dialog.h"
#include "ui/dialogs/matrix_editor/matrix_editor.h"
#include "ui/dialogs/options/options_dialog.h"
#include "ui/dialogs/pause/scenarist_pause.h"
#include "ui/dialogs/recovery/recovery_dialog.h"
#include "ui/dialogs/wizard/wizard_dialog.h"
#include "ui/main/automation.h"
#include "ui/main/main_window.h"
#include "ui/main/message_boxes.h"
#include "ui/main/qt_pickers.h"
#include "ui/main/tool_pickers.h"
#include "ui/main/window_hooks.h"

namespace {

// The arguments as one command line, as the program has always been handed them.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Dates and times in the logs follow the user's regional settings; Qt set the rest.
    std::setlocale(LC_TIME, "");
    velundra::Main();

    velundra::ui::MainWindow window;
    velundra::ui::OptionsDialog options(&window);
    window.AttachDriveList(velundra::platform::DriveListId::SettingsSource,
                           options.DriveList(velundra::platform::DriveListId::SettingsSource));
    window.AttachDriveList(velundra::platform::DriveListId::SettingsDestination,
                           options.DriveList(velundra::platform::DriveListId::SettingsDestination));
    // The source tree's reloads read the general page's menu size and language as that page
    // shows them now; the wizard's choices select them there.
    for (auto text : {velundra::platform::ViewText::SettingsThreshold,
                      velundra::platform::ViewText::SettingsMenuLanguage}) {
        window.AttachSettingsList(text, options.SettingsList(text));
    }
    velundra::ui::RegisterOptionDialogs(options);
    velundra::ui::AvisynthDialog avisynth(&window);
    velundra::ui::RegisterAvisynthDialog(avisynth);
    velundra::ui::ConversionDialog conversion(&window);
    velundra::ui::RegisterConversionDialog(conversion);
    velundra::ui::QtFilePicker filePicker(&window);
    velundra::ui::QtFolderPicker folderPicker(&window);
    velundra::platform::SetFilePicker(&filePicker);
    velundra::platform::SetFolderPicker(&folderPicker);
    // The desktop ending the session (SIGTERM, or Ctrl+C in a terminal) ends the program as
    // its own close does, without the question: the settings are saved, a job is stopped.
    velundra::app::CloseOnSessionEnd(window, [&window] { window.EndSession(); });
    // A front end's start has nobody at the window: no box may wait, from the load on.
    const std::string commandLine = CommandLine(argc, argv);
    if (velundra::ui::AutomatedStart(commandLine)) {
        velundra::ui::AnswerBoxesForAutomation();
    }
    // The load comes before the window shows; a frame server too old to use ends the
    // program there, with nothing saved. The window may also have been closed while the load
    // asked something: the program has ended then. Asked to end while the load ran, the
    // program ends now that the load is done, as its own end does.
    if (!window.Load(commandLine, VELUNDRA_VERSION) || velundra::ShutdownFlag) {
        return velundra::ProgramExitStatus();
    }
    if (velundra::app::SessionEnding()) {
        window.EndSession();
        return velundra::ProgramExitStatus();
    }
    velundra::ui::RegisterScenaristPause(&window);
    // Made afresh for each showing: it always opens with the default matrices.
    velundra::ui::RegisterDialog(velundra::ui::Dialog::CustomMatrix,
                                 {{}, [&window](bool) {
                                      velundra::ui::CustomMatrixDialog dialog(window.Marks(),
                                                                              &window);
                                      dialog.exec();
                                  }});
    velundra::ui::SetSoftEncodeTest(
        [&window] { velundra::ui::RunSoftEncodeTest(window.Marks()); });
    // The recovery window stays loaded once opened: it shows the last log read.
    velundra::ui::RecoveryDialog recovery(window.Marks(), &window);
    velundra::ui::AttachRecoveryWindow(recovery, window.Jobs());
    // Jobs of the other windows run as the start button's: the stop and close act on them.
    const auto runStart = [&window](const std::function<void()>& start) {
        window.Jobs().Start(start);
    };
    // The wizard is modeless and has no owner; its list is the lister's wizard drive list.
    velundra::ui::WizardDialog wizard(window.Marks());
    wizard.runStart = runStart;
    window.AttachDriveList(velundra::platform::DriveListId::Wizard, wizard.DriveList());
    velundra::ui::RegisterDialog(velundra::ui::Dialog::Wizard,
                                 {nullptr, [&wizard](bool) { wizard.Open(); }});
    window.show();
    velundra::app::EventLoopStarts();
    const int status = app.exec();
    velundra::ui::RegisterDialog(velundra::ui::Dialog::Wizard, {});
    velundra::ui::RegisterDialog(velundra::ui::Dialog::CustomMatrix, {});
    velundra::ui::SetSoftEncodeTest({});
    velundra::ui::SetRecoveryWindow(nullptr);
    window.Jobs().SetRecoveryHooks({}, {});
    window.AttachDriveList(velundra::platform::DriveListId::Wizard, nullptr);
    velundra::platform::SetFilePicker(nullptr);
    velundra::platform::SetFolderPicker(nullptr);
    // How the last job ended is the program's exit status (the README's table).
    return status != 0 ? status : velundra::ProgramExitStatus();
}
