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
    const JobOutcome outcome = RunJob(starter);

    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << "end=" << testing::JobEndName(outcome.end) << "\nstarted=" << outcome.started
        << "\nstopped=" << outcome.stopped << "\nprogram_ends=" << outcome.programEnds << "\n";
    for (const std::string& error : view.errors) {
        out << "error=" << error << "\n";
    }
    return out ? 0 : 1;
}
