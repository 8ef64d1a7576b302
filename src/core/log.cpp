#include "core/log.h"

#include <filesystem>
#include <system_error>

#include "platform/clock.h"
#include "platform/text.h"

namespace velundra {

Log MainLog;
Log RecoveryLog;

namespace {

std::uint64_t failedWrites = 0;

// The system's words for the failure being handled ("No space left on device").
std::string WhyNotWritten() {
    try {
        throw;
    } catch (const std::system_error& e) {
        return e.code().message();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

std::uint64_t FailedLogWrites() { return failedWrites; }

// The error report that follows would go to the main log, which may be this very log: the
// failure is told where the person still hears it first. The main log's own failure goes to
// the standard error alone, so neither log calls the other back.
void Log::TellNotWritten(const std::string& why) const noexcept {
    try {
        const std::string message = "The log " + file_ + " cannot be written: " + why + ".";
        TellOnStandardError(message);
        if (this != &MainLog && MainLog.File() != file_) {
            MainLog.output(message, kSeverityAll);
        }
    } catch (...) {
    }
}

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
        ++failedWrites;
        TellNotWritten(WhyNotWritten());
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
