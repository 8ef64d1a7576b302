// Runs one job in a process of its own, as a user starts it from the main window (or from
// the recovery dialog), with the fake window of the tests: the restart tests kill it at a
// known point and start it again.
//
// Usage: velundra_job_runner JOB_FILE OUTCOME_FILE
// The job file is read by ReadJobFile (tests/pipeline/driver/whole_job.h); with "resume=" the
// job resumes after the last step the old recovery log offers, as the recovery dialog would
// arm it. The outcome file gets "end=", "started=", "stopped=" and "program_ends=" lines.
// The environment names the install folder, the settings store, the launcher and the
// stand-ins' switches, as for the tests.
//
// The job runs under the window's job control, so that a stop reaches it as the window's
// does: SIGTERM is the desktop ending the session (a stop, then the program's end), SIGUSR1
// the Stop button pressed and its question answered Yes. Either is acted on at the job's next
// turn of the window's events, as the window's own signal handling does.
#include <signal.h>

#include <csignal>
#include <fstream>
#include <iostream>

#include "core/settings.h"
#include "core/startup.h"
#include "pipeline/driver/whole_job.h"
#include "pipeline/job_protocol.h"
#include "pipeline/recovery_offers.h"
#include "platform/folders.h"
#include "support/fake_view.h"
#include "support/test_env.h"
#include "ui/main/job_control.h"

namespace {

// The stop asked for by a signal: SIGTERM or SIGUSR1; 0 when none (or already acted on).
volatile std::sig_atomic_t g_stopAsked = 0;

void OnStopSignal(int signal) {
    g_stopAsked = signal;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velundra;
    if (argc != 3) {
        std::cerr << "usage: velundra_job_runner JOB_FILE OUTCOME_FILE\n";
        return 2;
    }
    testing::FakeView view;
    Main();
    AppSettings.Add();
    RunState.Add();
    Options().Default_Enable_Log = 1;

    const testing::JobFile job = testing::ReadJobFile(argv[1]);
    const std::filesystem::path install = platform::ProgramFolder();
    testing::InstallStandins(install);
    testing::ConfigureJobOptions(job, install);

    JobStarter starter = JobStarter::MainWindow;
    if (job.resume.empty()) {
        testing::ChooseJobInWindow(view, job);
    } else {
        const RecoveryLogRead read = RecoveryOffers(testing::ReadFile(job.resume));
        if (read.offers.empty()) {
            std::cerr << "the recovery log " << job.resume << " offers nothing to resume\n";
            return 2;
        }
        testing::ResumeInWindow(view, job, read, read.offers.back());
        starter = JobStarter::Recovery;
    }
    ui::JobControl control({});
    view.onEvents = [&] {
        const int asked = g_stopAsked;
        g_stopAsked = 0;
        if (asked == SIGTERM) {
            control.EndSession();
        } else if (asked == SIGUSR1) {
            view.answers = {platform::MessageAnswer::Yes};
            control.StopProcessClick();
        }
    };
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGUSR1}) {
        sigaction(signal, &action, nullptr);
    }
    JobOutcome outcome;
    control.Start([&] { outcome = RunJob(starter); });

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "end=" << testing::JobEndName(outcome.end) << "\nstarted=" << outcome.started
        << "\nstopped=" << outcome.stopped << "\nprogram_ends=" << outcome.programEnds << "\n";
    for (const std::string& error : view.errors) {
        out << "error=" << error << "\n";
    }
    // Each message box's title and text, a line break in it written as "\n".
    for (const testing::FakeView::Shown& shown : view.messages) {
        std::string text = shown.request.title + "\t" + shown.request.text;
        for (std::size_t at; (at = text.find('\n')) != std::string::npos;) {
            text.replace(at, 1, "\\n");
        }
        out << "message=" << text << "\n";
    }
    return out ? 0 : 1;
}
