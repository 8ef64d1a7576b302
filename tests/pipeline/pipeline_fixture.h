#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "core/language_messages.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "job/job_reset.h"
#include "job/pipeline_state.h"
#include "model/model.h"
#include "reader/source_tree_inputs.h"
#include "support/fake_view.h"
#include "support/fresh_settings.h"
#include "support/settings_folder.h"
#include "support/test_env.h"

namespace velundra::testing {

// A fresh program: the options and run-state records, an empty model, an install folder
// and a registry store of the test's own, both logs writing bare lines into the test's
// folder, the main log's switch on, and the program's end turned into an exception.
class PipelineTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshSettingsWithMainLog(dir / "main.log");
        ResetGlobals();
        std::filesystem::create_directories(install);
        RecoveryLog.File((dir / "recovery.log").string());
        RecoveryLog.Options(0);
        RecoveryLog.SeverityLevel(0);
    }
    void TearDown() override {
        ReleaseModelAtProgramEnd();
        AppSettings.Clear();
        RunState.Clear();
        ResetGlobals();
        MainLog.Active(false);
        RecoveryLog.Active(false);
    }

    static void ResetGlobals() {
        StopFlag = false;
        LoopAbortFlag = false;
        JobRunning = false;
        CloseWhenDone = false;
        ShutdownFlag = false;
        SelectedMenuList = {""};
        SelectedIfoFlags.clear();
        SelectedIfoLanguages.clear();
        WorkingDirectory.clear();
        TitleFolder.clear();
        CurrentTitleSetIndex = 0;
        VideoStandard.clear();
        ChosenOutputPath.clear();
        LanguageMessages = {};
        StatusTexts = {};
    }

    std::string MainLogText() const { return ReadFile(dir / "main.log"); }
    std::string RecoveryLogText() const { return ReadFile(dir / "recovery.log"); }

    // The lines of a log (CR LF ends each).
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end = text.find("\r\n"); end != std::string::npos;
             end = text.find("\r\n", start)) {
            lines.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    }

    // The texts of the log list's lines, each without its leading time and blank.
    std::vector<std::string> LogTexts() const {
        std::vector<std::string> texts;
        for (const std::string& line : view.logLines) {
            texts.push_back(line.substr(line.find(' ') + 1));
        }
        return texts;
    }

    // A file in the install folder.
    void InstallFile(const std::string& name) const { std::ofstream(install / name) << "x"; }

    TempDir dir;
    TempDir config;
    std::filesystem::path install{dir / "install"};
    ScopedEnv home{"VELUNDRA_HOME", (dir / "install").string()};
    SettingsFolder store{config.path()};
    ScopedEnv wine{"WINEPREFIX", (config / "wine").string()};
    FakeView view;
    CatchProgramEnd ends;
};

}  // namespace velundra::testing
