#include "core/log.h"

#include <filesystem>

#include "platform/clock.h"
#include "platform/text.h"

namespace velundra {

Log MainLog;
Log RecoveryLog;

void Log::output(std::string_view text, std::int16_t severity) {
    if (!active_) {
        return;
    }
    try {
        std::string line(text);
        if ((options_ & kTimeStamp) != 0) {
            line = platform::GeneralDateTimeText(platform::Now()) + "\t" + line;
        }
        if ((options_ & kSeverity) != 0) {
            line = std::to_string(severity) + "\t" + line;
        }
        if (severity >= severityLevel_ && severityLevel_ != -1) {
            platform::AppendAnsiLine(file_, line);
        }
    } catch (...) {
        active_ = false;
        throw VError(kErrLogOutput, CurrentError().description, "Log::Output");
    }
}

void Log::Reset() {
    try {
        if (std::filesystem::is_regular_file(file_)) {
            std::filesystem::remove(file_);
        }
    } catch (...) {
        active_ = false;
        throw VError(kErrLogReset, CurrentError().description, "Log::Reset");
    }
}

}  // namespace velundra
