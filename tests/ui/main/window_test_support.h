#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/registry.h"
#include "core/saved_settings.h"
#include "core/settings.h"
#include "support/fake_view.h"
#include "support/settings_folder.h"
#include "support/test_env.h"
#include "ui/main/menu_bar.h"
#include "ui/main/menu_marks.h"

namespace velundra::testing {

namespace fs = std::filesystem;

// A program folder, a settings store and a wine prefix of the test's own, no launcher, the
// fake window and the menu marks of a freshly made window. Tests that do not run the load
// get the two records as the load makes them.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home());
        fs::create_directories(config());
        AppSettings.Clear();
        RunState.Clear();
        MainLog.File((home() / "Velundra.LOG").string());
        MainLog.Options(0);
        MainLog.SeverityLevel(1);
    }
    void TearDown() override {
        AppSettings.Clear();
        RunState.Clear();
        // Tests that go on after it remove the settings' folder: no write may land there later.
        FlushSettings();
    }
    // For tests of handlers: the records, with logging on.
    void Records() {
        AppSettings.Add();
        RunState.Add();
        Options().Default_Enable_Log = 1;
    }

    fs::path home() const { return dir / "home"; }
    fs::path config() const { return dir / "config"; }
    fs::path prefix() const { return dir / "wine"; }

    static void Saved(const std::string& name, std::int32_t number) {
        SaveDword(HKEY_CURRENT_USER, kSettingsKey, name, number);
    }
    static void Saved(const std::string& name, const std::string& text) {
        savestring(HKEY_CURRENT_USER, kSettingsKey, name, text);
    }
    static void Authoring(const std::string& name, const std::string& text) {
        savestring(HKEY_LOCAL_MACHINE, kAuthoringKey, name, text);
    }
    // A file in the program folder (or anywhere below the test's folder).
    fs::path Touch(const fs::path& file, const std::string& text = "x") const {
        const fs::path path = file.is_absolute() ? file : home() / file;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string MainLogText() const { return ReadFile(home() / "Velundra.LOG"); }
    // The on-screen lines without their time of day.
    std::vector<std::string> ListLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : view.logLines) {
            const std::size_t blank = line.find(' ');
            lines.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
        }
        return lines;
    }
    bool Listed(const std::string& text) const {
        for (const std::string& line : ListLines()) {
            if (line == text) {
                return true;
            }
        }
        return false;
    }
    // Every item the marks check, in menu-bar order, the window's own marks last.
    std::vector<std::string> CheckedItems() const {
        std::vector<std::string> checked;
        for (const ui::MenuEntry& entry : ui::MenuBarTable()) {
            if (entry.kind != ui::MenuKind::Separator && marks.Checked(entry.name)) {
                checked.emplace_back(entry.name);
            }
        }
        for (std::string_view name : ui::kWindowMarks) {
            if (marks.Checked(name)) {
                checked.emplace_back(name);
            }
        }
        return checked;
    }

    TempDir dir;
    ScopedEnv homeEnv{"VELUNDRA_HOME", (dir / "home").string()};
    SettingsFolder configEnv{dir / "config"};
    ScopedEnv prefixEnv{"WINEPREFIX", (dir / "wine").string()};
    ScopedEnv launcherEnv{"VELUNDRA_LAUNCHER", ""};
    FakeView view;
    ui::MenuMarks marks;
};

// A Windows executable with a version resource, made by the fixture script; empty when the
// cross tools were missing.
inline fs::path PeFixture(const std::string& name) {
    const fs::path file = fs::path(VELUNDRA_PE_FIXTURES) / name;
    return fs::exists(file) ? file : fs::path();
}

}  // namespace velundra::testing
