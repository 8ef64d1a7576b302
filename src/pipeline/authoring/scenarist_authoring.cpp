/*
 * Gets the batch project scripts authored by running the automation program from the install
 * folder, in one of the five modes stored in Sce_Compile_Option. StartAuthoring picks one path:
 * write a batch file for the user, run every script with "-batch", run only the first script with
 * the mode's switch, or hold the job in the pause window. AutomaticAuthoring decides between the
 * automatic and the semi-automatic path. DeleteAuthoringReports and AuthoringSucceeded look up the
 * same error report names for each batch and each script version, so they must run before and
 * after StartAuthoring respectively. Batches always run from 1 to lastBatch + 1.
 */
#include "pipeline/authoring/scenarist_authoring.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/batch_line.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/pipeline_state.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScenaristAuthoringModule = "ExecuteProgram";
constexpr const char* kAutomationProgram = "Automate_Scenarist.exe";
constexpr std::int32_t kNormalWithFocus = 1;

// The values match Sce_Compile_Option as the settings store it, so they must not be renumbered.
enum AuthoringMode : std::int16_t {
    kNoScenarist = 0,
    kImportOnly = 1,
    kImportAndCompile = 2,
    kImportCompileClose = 3,
    kManual = 4,
};

// The script version texts the script writer tells apart; any other text names 2.6's files.
constexpr std::array<const char*, 3> kScriptVersions = {"3.0", "2.7", "2.6"};

// Every script, batch file and error report path is built under this root.
std::string WorkingRoot() {
    return DiscVTS().Item(1).Root;
}

// The script's path depends on the batch number and on the configured Scenarist version.
std::string Script(std::int16_t batch) {
    return workdir::ScenaristScript(WorkingRoot(), batch, Options().ScenaristVersion);
}

// The automation program of the install folder, found whatever the case of its name.
fs::path AutomationProgram() {
    const fs::path install = platform::ProgramFolder();
    // When no name matches, the exact name in the install folder is returned, so the command still
    // names a path.
    return platform::FindIgnoringCase(install, kAutomationProgram)
        .value_or(install / kAutomationProgram);
}

// The switches after the script: empty ones are left out, so that no argument is blank.
std::vector<std::string> RunArguments(std::int16_t batch, const std::string& modeSwitch) {
    const Settings_Properties& options = Options();
    // The order is program, script, mode switch, then -import, -compile, -enable. For example,
    // mode 2 with both minimise options on and Automate 1 gives {program, script, "-close",
    // "-import", "-compile", "-enable"}.
    std::vector<std::string> args = {AutomationProgram().string(),
                                     platform::ToolPath(Script(batch))};
    if (!modeSwitch.empty()) {
        args.push_back(modeSwitch);
    }
    if (options.Sce_Minimize_Script_Import) {
        args.emplace_back("-import");
    }
    if (options.Sce_Minimize_Compile) {
        args.emplace_back("-compile");
    }
    if (options.Automate == 1) {
        args.emplace_back("-enable");
    }
    return args;
}

// Mode 1 and every other mode give an empty switch, which RunArguments then leaves out.
std::string ModeSwitch(std::int16_t mode) {
    switch (mode) {
        case kImportAndCompile:
            return "-close";
        case kImportCompileClose:
            return "-batch";
        default:
            return "";
    }
}

// One line per batch that runs the automation program on its script, for the user to run.
void WriteScenaristBat(std::int16_t lastBatch) {
    std::vector<BatchLine> lines;
    // There are lastBatch + 1 scripts: with lastBatch 2, three lines are written, for scripts 1, 2
    // and 3.
    for (std::int16_t k = 1; k <= lastBatch + 1; ++k) {
        lines.push_back(BatchLine::Program(AutomationProgram()).Text(" ").Path(Script(k)));
    }
    WriteBatchFile(workdir::InWorkingDirectory(WorkingRoot(), workdir::kScenaristBat), lines);
}

void RunAutomatic(std::int16_t lastBatch) {
    WLOG("Automatic Scenarist Control enabled");
    for (std::int16_t k = 1; k <= lastBatch + 1; ++k) {
        // Each script runs to its end before the next one starts, and always with "-batch",
        // whatever the configured mode.
        ShellAndWait(RunArguments(k, "-batch"), kNormalWithFocus);
    }
}

void RunSemiAutomatic(std::int16_t lastBatch, const std::string& modeSwitch) {
    // With one script there is nothing left for the user, so no batch file is written.
    if (lastBatch == 0) {
        WLOG("Semi-Automatic Scenarist Control enabled");
        ShellAndWait(RunArguments(1, modeSwitch), kNormalWithFocus);
        return;
    }
    const char* text = "First Script opened with Scenarist - Import Remaining Scripts Manually";
    LogWindow(text, false);
    WLOG(text);
    ShellAndWait(RunArguments(1, modeSwitch), kNormalWithFocus);
    // The batch file lists every script, the first one too, although it has just been run.
    WriteScenaristBat(lastBatch);
    LogWindow("", false);
}

}  // namespace

void StartAuthoring(std::int16_t lastBatch) {
    OnErrorEnd(Proc{kScenaristAuthoringModule, "StartAuthoring"}, [&] {
        const Settings_Properties& options = Options();
        platform::MainView& view = platform::View();
        const std::int16_t mode = options.Sce_Compile_Option;
        WLF("Authoring");
        // Mode 4 returns before the minimise step, so ShowScenaristPause alone handles the window.
        if (mode == kManual) {
            WLOG("Velundra paused for manual authoring with Scenarist");
            ShowScenaristPause();
            return;
        }
        // The window is minimised only when Run().WindowState is zero, and only then is it put
        // back to Normal at the end.
        const bool minimised = !Run().WindowState;
        if (minimised) {
            view.ShowMainWindow(platform::WindowShow::Minimised);
        }
        if (mode == kNoScenarist) {
            const char* text = "Automatic Authoring Skipped - use created.bat file";
            LogWindow(text, false);
            WLOG(text);
            WriteScenaristBat(lastBatch);
            LogWindow(" ", false);
        } else {
            // Pending events are handled before the blocking runs start, so the window shows its
            // latest state during them.
            view.ProcessPendingEvents();
            if (AutomaticAuthoring()) {
                RunAutomatic(lastBatch);
            } else {
                RunSemiAutomatic(lastBatch, ModeSwitch(mode));
            }
        }
        if (minimised) {
            view.ShowMainWindow(platform::WindowShow::Normal);
        }
    });
}

bool AutomaticAuthoring() {
    const Settings_Properties& options = Options();
    const std::int16_t mode = options.Sce_Compile_Option;
    // For example, mode 1 with EnableReBuilder 0 and no front-end start is semi-automatic; the
    // same mode with EnableReBuilder 1 is automatic.
    return mode != kNoScenarist && mode != kManual &&
           (options.EnableReBuilder == 1 || mode == kImportCompileClose || FrontEndStart);
}

void ShowScenaristPause() {
    OnErrorEnd(Proc{kScenaristAuthoringModule, "ShowScenaristPause"}, [] {
        platform::MainView& view = platform::View();
        // The window always comes back as Normal, even if it was minimised before.
        view.ShowMainWindow(platform::WindowShow::Hidden);
        view.ShowScenaristPause();
        view.ShowMainWindow(platform::WindowShow::Normal);
    });
}

void DeleteAuthoringReports(std::int16_t lastBatch) {
    OnErrorEnd(Proc{kScenaristAuthoringModule, "DeleteAuthoringReports"}, [&] {
        const std::string root = WorkingRoot();
        for (std::int16_t k = 1; k <= lastBatch + 1; ++k) {
            // All three version names are checked for each batch, not just the configured
            // version's, so a report under any of those names counts.
            for (const char* version : kScriptVersions) {
                const fs::path report = workdir::ScenaristErrorFile(root, k, version);
                if (std::optional<fs::path> found =
                        platform::FindIgnoringCase(report.parent_path(), report.filename())) {
                    fs::remove(*found);
                }
            }
        }
    });
}

bool AuthoringSucceeded(std::int16_t lastBatch) {
    return OnErrorEnd(Proc{kScenaristAuthoringModule, "AuthoringSucceeded"}, [&] {
        const std::string root = WorkingRoot();
        bool succeeded = true;
        // The loop does not stop at the first failure, so every failed batch is logged.
        for (std::int16_t k = 1; k <= lastBatch + 1; ++k) {
            for (const char* version : kScriptVersions) {
                const fs::path report = workdir::ScenaristErrorFile(root, k, version);
                if (std::optional<fs::path> found =
                        platform::FindIgnoringCase(report.parent_path(), report.filename())) {
                    WLOG("Authoring of batch " + std::to_string(k) + " failed: " + found->string());
                    succeeded = false;
                }
            }
        }
        // This is checked even when no report was found, so a failed manual authoring fails the
        // run on its own.
        if (Run().ScriptFailure) {
            WLOG("Manual authoring reported as failed");
            succeeded = false;
        }
        return succeeded;
    });
}

}  // namespace velundra
