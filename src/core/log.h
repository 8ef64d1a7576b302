#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tracer.h"

namespace velundra {

// The severity that every log writes, whatever its threshold.
inline constexpr std::int16_t kSeverityAll = 9;

// Error numbers of the log: the component error base plus 8000 and 8001.
inline constexpr long kErrLogOutput = -2147213504;
inline constexpr long kErrLogReset = -2147213503;

// An appending text log. Each line is opened, written (ANSI, CR LF) and closed again, so
// nothing is lost when the program ends abruptly.
class Log {
public:
    static constexpr std::int32_t kTimeStamp = 1;  // Options bit: date and time, TAB
    static constexpr std::int32_t kSeverity = 2;   // Options bit: severity, TAB

    // Appends one line when the log is active and the severity reaches the threshold. On a
    // failure the log switches itself off and raises kErrLogOutput ("Log::Output"), once it
    // has said so, naming its file and the error, on the standard error and, for a log other
    // than the main log, in the main log.
    void output(std::string_view text, std::int16_t severity);

    const std::string& File() const { return file_; }
    void File(std::string file) {  // also switches the log on
        file_ = std::move(file);
        active_ = true;
    }
    bool Active() const { return active_; }
    void Active(bool on) { active_ = on; }
    std::int32_t Options() const { return options_; }
    void Options(std::int32_t options) { options_ = options; }
    std::int16_t SeverityLevel() const { return severityLevel_; }
    void SeverityLevel(std::int16_t level) { severityLevel_ = level; }

    // Deletes the log file when it exists. On a failure the log switches itself off and
    // raises kErrLogReset ("Log::Reset").
    void Reset();

private:
    void TellNotWritten(const std::string& why) const noexcept;

    std::string file_;
    bool active_{false};
    std::int32_t options_{kTimeStamp | kSeverity};
    std::int16_t severityLevel_{0};
};

// The main log (what a job does) and the recovery log (the job's header and stage tags).
extern Log MainLog;
extern Log RecoveryLog;

// How many appends to any log have failed since the program started: a job that lost lines
// of its logs did not make all it was asked for.
std::uint64_t FailedLogWrites();

}  // namespace velundra
