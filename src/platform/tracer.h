#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace velundra {

// An error raised by the program itself: a number, a description, the source that raised
// it and the place of the failing statement.
class VError : public std::runtime_error {
public:
    VError(long number, const std::string& description, std::string source = {},
           std::source_location where = std::source_location::current());
    long Number() const { return number_; }
    const std::string& Source() const { return source_; }
    std::int32_t Line() const { return line_; }

private:
    long number_;
    std::string source_;
    std::int32_t line_;
};

// The error object handed to ReportError.
struct ErrorInfo {
    long number{0};
    std::string description;
    std::string source;
    std::int32_t line{0};
};

// Describes the exception being handled (call only inside a catch block).
ErrorInfo CurrentError();

// Receives every procedure's entry and exit (only when tracing is on: otherwise they cost
// a test of one flag) and every unexpected error.
class ProcedureTracer {
public:
    ProcedureTracer() = default;
    // Entry and exit notices go to traceFile; an empty path leaves tracing off.
    explicit ProcedureTracer(const std::filesystem::path& traceFile);

    bool Tracing() const { return tracing_; }
    void TraceEnter(std::string_view procedure, std::string_view module) {
        if (tracing_) {
            Write(std::string("> ").append(module).append(".").append(procedure));
        }
    }
    void TraceExit(std::string_view procedure) {
        if (tracing_) {
            Write(std::string("< ").append(procedure));
        }
    }

    // Records the error in the main log (else on the standard error) and the trace file and
    // shows it to the user.
    // A non-zero answer asks the caller to run the failing statement again.
    std::int16_t ReportError(const ErrorInfo& error, std::int32_t line, std::string_view module,
                             std::string_view procedure, std::int32_t option);

private:
    void Write(const std::string& line);
    bool tracing_{false};
    std::ofstream trace_;
};

// The program's tracer. Until CreateTracer runs it is a tracer with tracing off, so
// procedures can always report.
ProcedureTracer& Tracer();
// Makes the program's tracer; VELUNDRA_TRACE names the trace file (unset: tracing off).
void CreateTracer();

// Where ReportError writes its line for the main log; the core installs the main log. The
// writer answers whether the log took the line: a report that no log took (none installed,
// the log switched off by an earlier failure, or failing now) goes to the standard error.
void SetErrorLogWriter(std::function<bool(const std::string&)> writer);

// A line "Velundra: <text>" on the standard error, for what no log or window can tell any
// more. It never fails in turn, and writes nowhere else.
void TellOnStandardError(std::string_view text) noexcept;

// How long the error end waits for the settings writes already accepted: a disk that does
// not answer never holds the end longer.
inline constexpr std::chrono::seconds kSettingsWaitAtErrorEnd{3};

// Ends the program after an error of kind end, once the settings writes already accepted are
// done (at most kSettingsWaitAtErrorEnd). Tests install a handler that throws ProgramEnded so
// that they can watch it happen; it runs first, and nothing is waited for then.
[[noreturn]] void EndProgram();
void SetEndProgramHandler(std::function<void()> handler);  // empty: the real end
struct ProgramEnded : std::exception {
    const char* what() const noexcept override { return "program ended"; }
};

// How many times a failing statement is run again at most when the report keeps asking.
inline constexpr int kMaxRetries = 5;

// A procedure's names for its tracer notices and reports.
struct Proc {
    const char* module;
    const char* name;
};

// Notices entry on construction and exit on a normal return (not when an error leaves).
class TraceScope {
public:
    // Whether tracing is on is asked once: an untraced run then pays one test per scope, and
    // neither measures the names nor asks for the exceptions in flight.
    explicit TraceScope(const Proc& p) : proc_(p), tracing_(Tracer().Tracing()) {
        if (tracing_) {
            exceptions_ = std::uncaught_exceptions();
            Tracer().TraceEnter(proc_.name, proc_.module);
        }
    }
    ~TraceScope() {
        if (tracing_ && std::uncaught_exceptions() == exceptions_) {
            Tracer().TraceExit(proc_.name);
        }
    }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    Proc proc_;
    bool tracing_;
    int exceptions_{0};
};

std::int16_t Report(const Proc& p);  // ReportError for the exception being handled

// Handler of kind end: an unexpected error is reported and the program ends.
template <class F>
decltype(auto) OnErrorEnd(const Proc& p, F&& body) {
    TraceScope scope(p);
    try {
        return std::forward<F>(body)();
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        Report(p);
        EndProgram();
    }
}

// Handler of kind retry for one statement: runs it again while the report asks for it (at
// most kMaxRetries times). Returns false when the statement finally failed, and the
// procedure should then return as if it had finished.
template <class F>
bool OnErrorRetry(const Proc& p, F&& statement) {
    for (int attempt = 0;; ++attempt) {
        try {
            statement();
            return true;
        } catch (const ProgramEnded&) {
            throw;
        } catch (...) {
            if (Report(p) == 0 || attempt >= kMaxRetries) {
                return false;
            }
        }
    }
}

// Handler of kind resume next for one statement: a failure is reported and skipped.
template <class F>
void OnErrorResumeNext(const Proc& p, F&& statement) {
    try {
        statement();
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        Report(p);
    }
}

// Handler of procedures whose errors are ignored: a failing statement is skipped without a
// report to the user, and the procedure goes on with its next one. The error is written to
// the main log, so that what was skipped can still be found.
void LogSkippedError(const Proc& p);
template <class F>
void OnErrorSkip(const Proc& p, F&& statement) {
    try {
        statement();
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        LogSkippedError(p);
    }
}

// Handler of kind leave: a failure is reported and the procedure returns at once, with
// its result left at the value-initialised default.
template <class F>
auto OnErrorLeave(const Proc& p, F&& body) -> std::invoke_result_t<F> {
    using R = std::invoke_result_t<F>;
    TraceScope scope(p);
    try {
        return std::forward<F>(body)();
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
        Report(p);
        if constexpr (!std::is_void_v<R>) {
            return R{};
        }
    }
}

}  // namespace velundra
