#pragma once

#include <string>

#include "platform/tree_view.h"

namespace velundra::platform {

// Text controls of the main window that the engine writes and reads.
enum class ViewText {
    Status,        // the status label under the progress bars
    DiscName,      // the source disc's name
    SourceFolder,  // the source VIDEO_TS folder box
    OutputFolder,  // the output folder box
    TitleSet,      // current title set
    Vob,           // current VOB
    Cell,          // current cell
    Go,            // caption of the start button
    Finished,      // caption of the stop / close button ("Stop" while a job runs, else "GoodBye")
    MainCaption,   // the main window's title
    // The general settings page's lists, read as the item they show now; setting one
    // selects the list's item of that text.
    SettingsThreshold,     // the smallest menu size to preselect, in megabytes
    SettingsMenuLanguage,  // the menu language to preselect: "ALL" or a language name
};

enum class ProgressBarId { Step, Job };

// Drop-down drive lists that the engine fills.
enum class DriveListId {
    Source,             // the main window's source drive list
    SettingsSource,     // the general settings' default source drive
    SettingsDestination,  // the general settings' default destination drive
    Wizard,             // the set-up wizard's drive list
};

// The buttons and icon of a message box, and the button the user pressed.
enum class MessageButtons { Ok, OkCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MessageIcon { None, Critical, Question, Exclamation, Information };
enum class MessageAnswer { Ok, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageRequest {
    std::string text;
    std::string title;  // empty: the program's own title
    MessageButtons buttons{MessageButtons::Ok};
    MessageIcon icon{MessageIcon::None};
    int helpContext{0};  // not 0: a Help button opens the help file at this topic
    // Waits for the user even in an automated start, where every other box is answered at
    // once: a pause that the automation itself asked for is its own request to wait.
    bool waitsInAutomation{false};
    // Raised by the user's own action at the window (closing it, Stop, an editor's close or
    // reset), not by the job: the user is there to answer it, so it waits in an automated
    // start too. Set only by the code of such a question. The program's end by a signal
    // still answers it in the log, as every box.
    bool raisedByUser{false};
};

// The answer that lets nothing happen (No, Cancel, Abort; Ok for a lone Ok): what a box
// gets when nobody can answer it, so that an unattended run never waits on one.
MessageAnswer SafeAnswer(MessageButtons buttons);

// How the main window is shown.
enum class WindowShow {
    Normal,
    Minimised,
    Hidden,  // in the notification area, or hidden while an outside tool has the screen
};

// Controls and menus that the engine enables and disables while a job runs.
enum class ViewControl {
    OutputPath,   // the output folder button
    Go,           // the start button
    ReLoad,       // the reload button
    SourceDrive,  // the source drive list
    SourceTree,   // the source tree
    WizardMenu,
    EncoderMenu,
    AuthorMenu,
    AudioMenu,
    AvisynthMenu,
    SettingsMenu,
    HelpMenu,
    RecoveryMenu,
    AdvancedMenu,
    Option1,  // the two output-location option buttons
    Option2,
    ToolButtons,  // the button bar
    SubsMenu,
    GuiLanguage,  // the interface language menu
    OptionDialogs,  // the option windows
};

// The engine's only way to the main window. The window implements it; tests use a fake.
// With no window installed every call does nothing and reads give empty values.
class MainView {
public:
    virtual ~MainView() = default;

    // The on-screen log list.
    virtual void AddLogLine(const std::string& line) = 0;
    virtual int LogLineCount() const = 0;
    virtual void SelectLogLine(int index) = 0;

    virtual void SetText(ViewText which, const std::string& text) = 0;
    virtual std::string Text(ViewText which) const = 0;

    // Draws a progress bar; the engine keeps the bars' state.
    virtual void ShowProgress(ProgressBarId bar, double min, double max, double value) = 0;

    virtual void ClearDrives(DriveListId list) = 0;
    virtual void AddDrive(DriveListId list, const std::string& name) = 0;
    virtual int DriveCount(DriveListId list) const = 0;
    virtual void SelectDrive(DriveListId list, int index) = 0;  // raises the list's click event
    virtual std::string SelectedDrive(DriveListId list) const = 0;
    // Shows the entry with this name as the list's choice, without a click event; a name
    // the list does not hold leaves no entry chosen.
    virtual void SetDriveText(DriveListId list, const std::string& name) = 0;

    // The source tree of menus and their languages, with check boxes.
    virtual TreeView& SourceTree() = 0;

    // Lets pending window events run once (the stop button works while a job runs).
    virtual void ProcessPendingEvents() = 0;

    // Shows an unexpected error to the user. With retry offered, a non-zero answer asks
    // for the failing step to be run again.
    virtual int ShowError(const std::string& message, bool retryOffered) = 0;

    // A modal message box; returns the button pressed. A window that cannot ask gives
    // SafeAnswer(request.buttons).
    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;

    virtual void ShowMainWindow(WindowShow state) = 0;
    virtual WindowShow MainWindowShow() const = 0;

    virtual void SetEnabled(ViewControl control, bool enabled) = 0;
    virtual bool Enabled(ViewControl control) const = 0;

    // The menu preview window, modal: returns when the user has closed it. False, at once,
    // when nobody is there to use it (an automated start): it was not shown.
    virtual bool ShowPreviewModal() = 0;
    // The authoring pause window, modal: returns when the user has closed it.
    virtual void ShowScenaristPause() = 0;
    // Closes the help viewer when one was opened.
    virtual void CloseHelpViewer() = 0;
    // Unloads every window of the program, the main window last; with none left the
    // program ends once control returns to the event loop.
    virtual void UnloadAllWindows() = 0;
};

// The window in use; a do-nothing view until the main window installs itself.
MainView& View();
// Installs a view (nullptr goes back to the do-nothing view). The caller keeps ownership.
void SetView(MainView* view);
// True while a real view is installed.
bool HasView();

}  // namespace velundra::platform
