#include "core/startup.h"

#include "core/log.h"
#include "core/log_writers.h"
#include "core/system_folders.h"
#include "platform/folders.h"
#include "platform/tracer.h"

namespace velundra {

std::string WindowsFolder;
std::string SystemFolder;

void Main() {
    // Creating the tracer may fail without stopping the start: a tracer with tracing off
    // stays in place then, so procedures can still report.
    try {
        CreateTracer();
    } catch (...) {
    }
    // Unexpected errors are written to the main log directly, whatever the logging switch. A
    // main log switched off by a failure takes nothing: the report goes to the standard error.
    SetErrorLogWriter([](const std::string& line) {
        MainLog.output(line, 9);
        return MainLog.Active();
    });

    WindowsFolder = GetWinDir();
    SystemFolder = GetSystemDir();

    const std::string folder = platform::ProgramFolder().string();
    MainLog.File(folder + "/Velundra.LOG");
    MainLog.SeverityLevel(1);
    MainLog.Options(Log::kTimeStamp);

    RecoveryLog.File(folder + "/Velundra_Recovery.LOG");
    RecoveryLog.SeverityLevel(0);
    RecoveryLog.Options(0);

    // No options record exists yet, so this line never reaches the log.
    WLOG("Main Loaded");
}

}  // namespace velundra
