#pragma once

#include <filesystem>

#include "core/log.h"
#include "core/settings.h"

namespace velundra::testing {

// The options and run state of a freshly started program, with logging switched on and the
// main log written to mainLog, every line of severity 1 and above.
inline void FreshSettingsWithMainLog(const std::filesystem::path& mainLog) {
    AppSettings.Clear();
    AppSettings.Add();
    RunState.Clear();
    RunState.Add();
    MainLog.File(mainLog.string());
    MainLog.Options(0);
    MainLog.SeverityLevel(1);
    Options().Default_Enable_Log = 1;
}

}  // namespace velundra::testing
