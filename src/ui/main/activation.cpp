#include "ui/main/activation.h"

#include "core/drive_helpers.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "job/job_outcome.h"
#include "job/job_services.h"
#include "job/pipeline_state.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "reader/source_tree.h"
#include "reader/source_tree_inputs.h"
#include "ui/main/automation.h"
#include "ui/main/ecl_file.h"

namespace velundra::ui {
namespace {

// A command line that cannot be used ends the program at once, the switch named in the main
// log: a front end waits for the program's end and its exit status, and nobody is at the
// window to read a box.
void Refuse(const std::string& why) {
    RecordJobOutcome(JobStatus::BadSwitches);
    WLOGAlways(why);
    TerminateProgram();
}

// Reads the switches, or the file they name; empty error when all could be read.
AutomationRead ReadAutomation(
    const std::string& commandLine,
    const std::function<std::optional<std::string>(const std::string&)>& readFile) {
    AutomationRead read =
        ParseSwitches(commandLine, Options().KolmuOverRide, Options().CCE_Method);
    if (!read.error.empty() || !read.automation.iniFile) {
        return read;
    }
    const std::string file = *read.automation.iniFile;
    const std::optional<std::string> text = readFile(file);
    if (!text) {
        read.error = "Automation file could not be read: " + file;
        return read;
    }
    return ParseAutomationFile(*text);
}

// The start-up work of the first activation; false when the automation could not be read.
bool FirstActivation(std::string& commandLine, JobControl& jobs,
                     const std::function<std::optional<std::string>(const std::string&)>& readFile) {
    // Set first: a message box below lets events run, and another activation then finds
    // the work done. The program may also end inside such a box (the user closed it):
    // every step after one tests that before it touches the run state again.
    Run().Activate = true;
    WLOG("Activating MainForm");
    // The load reads the control file itself when the stored encoder text is CCE.
    CheckEclFileAtActivation(Options().Encode_Setting == "CCE");
    if (ShutdownFlag) {
        return true;
    }
    platform::MainView& view = platform::View();
    if (!commandLine.empty()) {
        const bool fromFile = commandLine.find("INIFILE") != std::string::npos;
        const AutomationRead read = ReadAutomation(commandLine, readFile);
        Run().FrontEndCommand = commandLine;
        commandLine.clear();
        if (!read.error.empty()) {
            // Nothing of a half-read request is applied, and no job starts.
            Refuse(read.error);
            return false;
        }
        // The saved minimise option is left as it is: the automation's own MINI switch
        // decides this run's window.
        Run().Control = true;
        ApplyAutomation(read.automation, fromFile);
        sListAllDrives(true, false);
        if (ShutdownFlag) {
            return true;
        }
        ReLoadMenus("");
        if (ShutdownFlag) {
            return true;
        }
        // The disc's name is the automation's drive's label, whatever the drive list holds.
        if (!AutomationSourceDrive.empty()) {
            volumename(AutomationSourceDrive);
            view.SetText(platform::ViewText::DiscName, VolumeLabel);
        }
        const std::string folder = read.automation.workingFolder.value_or("");
        view.SetText(platform::ViewText::OutputFolder, folder);
        ChosenOutputPath = folder;
        view.ShowMainWindow(Run().Minimize ? platform::WindowShow::Minimised
                                           : platform::WindowShow::Normal);
        if (read.automation.start) {
            FrontEndStart = true;
            jobs.Go(true);
        }
        return true;
    }
    sListAllDrives(false, false);
    // Read once: reading it again at each activation would drop the user's marks.
    if (!ShutdownFlag && Run().FolderString) {
        ReLoadMenus(GetShortPath(Run().FolderOnly));
        if (!ShutdownFlag) {
            Run().Pgcdemux = true;
        }
    } else if (!ShutdownFlag && !view.SelectedDrive(platform::DriveListId::Source).empty()) {
        ReLoadMenus("");
    }
    return true;
}

}  // namespace

bool ActivateMainWindow(std::string& commandLine, JobControl& jobs,
                        const std::function<std::optional<std::string>(const std::string&)>&
                            readFile) {
    return OnErrorEnd(Proc{"MainForm", "Form_Activate"}, [&] {
        // The window runs this from its first show only, and a later call does nothing: the
        // log lines included. Written at every return to the window, the two lines would
        // stand in the main log with no work between them and, while an automated job runs
        // inside the first activation (its waits let the window's events through), in the
        // middle of the job's own lines; the log keeps one pair, around the start-up work.
        if (Run().Activate) {
            return true;
        }
        const bool read = FirstActivation(commandLine, jobs, readFile);
        // A support log shows that the start-up work came to its end (after an automated
        // job, which runs inside it), unless the program ended there.
        if (!ShutdownFlag) {
            WLOG("Mainform Activated");
        }
        return read;
    });
}

}  // namespace velundra::ui
