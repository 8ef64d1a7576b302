#pragma once

#include <filesystem>

#include "core/registry.h"
#include "support/test_env.h"

namespace velundra::testing {

// Points the settings store at a folder of the test's own for the life of the object. The
// store writes on a worker thread: at the end the writes still on their way are waited for,
// so that none lands in the folder as the test removes it, nor fails into the next test's
// main log.
class SettingsFolder {
public:
    explicit SettingsFolder(const std::filesystem::path& folder)
        : env_("VELUNDRA_CONFIG_DIR", folder.string()) {}
    ~SettingsFolder() { FlushSettings(); }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

private:
    ScopedEnv env_;
};

}  // namespace velundra::testing
