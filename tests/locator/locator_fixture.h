#pragma once

#include <filesystem>
#include <string>

#include "core/registry.h"
#include "core/saved_settings.h"
#include "support/settings_folder.h"
#include "support/test_env.h"

namespace velundra::testing {

// A wine prefix with its C: and Z: drives, the registry in a store of its own (no
// launcher), and the small executables of tests/fixtures/make_locator_fixtures.sh.
class LocatorFixture {
public:
    LocatorFixture()
        : config_(root / "config"), prefixEnv_("WINEPREFIX", (root / "prefix").string()),
          configEnv_(config_), launcher_("VELUNDRA_LAUNCHER", "") {
        namespace fs = std::filesystem;
        fs::create_directories(root / "prefix/dosdevices");
        fs::create_directories(ProgramFiles());
        fs::create_directories(config_);
        fs::create_directory_symlink("../drive_c", root / "prefix/dosdevices/c:");
        fs::create_directory_symlink("/", root / "prefix/dosdevices/z:");
    }

    std::filesystem::path DriveC() const { return root / "prefix/drive_c"; }
    std::filesystem::path ProgramFiles() const { return DriveC() / "Program Files"; }

    // Copies fixture executable name (without ".exe") to path below Program Files.
    std::filesystem::path Place(const std::string& fixture, const std::string& relative) const {
        const std::filesystem::path target = ProgramFiles() / relative;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(Fixture(fixture), target);
        return target;
    }
    static std::filesystem::path Fixture(const std::string& name) {
        return std::filesystem::path(VELUNDRA_LOCATOR_FIXTURES) / (name + ".exe");
    }

    static std::string Value(const char* name) {
        return getstring(HKEY_LOCAL_MACHINE, kAuthoringKey, name);
    }

    TempDir root;

private:
    std::filesystem::path config_;
    ScopedEnv prefixEnv_;
    SettingsFolder configEnv_;
    ScopedEnv launcher_;
};

}  // namespace velundra::testing
