#include "platform/tracer.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/main_view.h"
#include "platform/registry_store.h"

namespace velundra {
namespace {

// Less free than this on a disk that a write failed on: the disk is full.
constexpr unsigned long long kNearlyFull = 1024 * 1024;

bool DiskFull(const std::filesystem::path& folder) {
    struct statvfs vfs {};
    return !folder.empty() && ::statvfs(folder.c_str(), &vfs) == 0 &&
           static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize < kNearlyFull;
}

// A full disk is said as such, with the folder it holds: a write cut short by it may come back
// as an input/output error from the copy routines.
std::string FileErrorText(const std::filesystem::filesystem_error& e) {
    const int code = e.code().value();
    const std::filesystem::path target = (e.path2().empty() ? e.path1() : e.path2()).parent_path();
    if (code == ENOSPC || code == EDQUOT || (code == EIO && DiskFull(target))) {
        return "No space left on the disk of " + target.string() + ": " + e.what();
    }
    return std::string("Path/File access error: ") + e.what();
}

// Never destroyed: lists that trace their own release may outlive any ordering of statics.
std::unique_ptr<ProcedureTracer>& TheTracer() {
    static auto* tracer = new std::unique_ptr<ProcedureTracer>(std::make_unique<ProcedureTracer>());
    return *tracer;
}

std::function<bool(const std::string&)>& ErrorLogWriter() {
    static auto* writer = new std::function<bool(const std::string&)>();
    return *writer;
}

std::function<void()>& EndHandler() {
    static std::function<void()> handler;
    return handler;
}

}  // namespace

VError::VError(long number, const std::string& description, std::string source,
               std::source_location where)
    : std::runtime_error(description),
      number_(number),
      source_(std::move(source)),
      line_(static_cast<std::int32_t>(where.line())) {}

ErrorInfo CurrentError() {
    // The numbers follow the classic run-time error numbers, which is what the log readers
    // of this program know.
    try {
        throw;
    } catch (const VError& e) {
        return {e.Number(), e.what(), e.Source(), e.Line()};
    } catch (const std::bad_alloc& e) {
        return {7, "Out of memory", "", 0};
    } catch (const std::out_of_range& e) {
        return {9, std::string("Subscript out of range: ") + e.what(), "", 0};
    } catch (const std::filesystem::filesystem_error& e) {
        return {75, FileErrorText(e), "", 0};
    } catch (const std::system_error& e) {
        const int code = e.code().value();
        const bool full = e.code().category() == std::generic_category() &&
                          (code == ENOSPC || code == EDQUOT);
        return {75, std::string(full ? "No space left on the disk: " : "Path/File access error: ") +
                        e.what(),
                "", 0};
    } catch (const std::exception& e) {
        return {5, e.what(), "", 0};
    } catch (...) {
        return {5, "Unknown error", "", 0};
    }
}

ProcedureTracer::ProcedureTracer(const std::filesystem::path& traceFile) {
    if (!traceFile.empty()) {
        trace_.open(traceFile, std::ios::app | std::ios::binary);
        tracing_ = trace_.is_open();
    }
}

void ProcedureTracer::Write(const std::string& line) {
    trace_ << line << "\r\n";
    trace_.flush();
}

std::int16_t ProcedureTracer::ReportError(const ErrorInfo& error, std::int32_t line,
                                          std::string_view module, std::string_view procedure,
                                          std::int32_t /*option*/) {
    std::string text = "Error " + std::to_string(error.number) + " (" + error.description +
                       ") in " + std::string(module) + "." + std::string(procedure) +
                       ", line " + std::to_string(line);
    if (!error.source.empty()) {
        text += ", source " + error.source;
    }
    // Reporting must never fail in turn: the main log may be the very thing that failed. A
    // report it did not take still reaches the person, on the standard error: in an automated
    // start no box shows it either.
    bool logged = false;
    try {
        logged = ErrorLogWriter() && ErrorLogWriter()(text);
    } catch (...) {
    }
    if (!logged) {
        TellOnStandardError(text);
    }
    if (trace_.is_open()) {
        Write("! " + text);
    }
    try {
        return static_cast<std::int16_t>(platform::View().ShowError(text, true) != 0 ? 1 : 0);
    } catch (...) {
        return 0;
    }
}

ProcedureTracer& Tracer() { return *TheTracer(); }

void CreateTracer() {
    const char* file = std::getenv("VELUNDRA_TRACE");
    TheTracer() = std::make_unique<ProcedureTracer>(file != nullptr ? file : "");
}

void SetErrorLogWriter(std::function<bool(const std::string&)> writer) {
    ErrorLogWriter() = std::move(writer);
}

void TellOnStandardError(std::string_view text) noexcept {
    try {
        std::string line = "Velundra: ";
        line.append(text).append("\n");
        const char* at = line.data();
        std::size_t left = line.size();
        while (left > 0) {
            const ssize_t written = ::write(STDERR_FILENO, at, left);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return;
            }
            at += written;
            left -= static_cast<std::size_t>(written);
        }
    } catch (...) {
    }
}

void EndProgram() {
    if (EndHandler()) {
        EndHandler()();
    }
    // Kind end: no clean-up, no unloading of windows. Every log line is already on disk; the
    // settings the store accepted are on their way on its writer, and would be lost with it.
    platform::WaitForSettingsWrites(kSettingsWaitAtErrorEnd);
    std::_Exit(1);
}

void SetEndProgramHandler(std::function<void()> handler) { EndHandler() = std::move(handler); }

std::int16_t Report(const Proc& p) {
    ErrorInfo e = CurrentError();
    return Tracer().ReportError(e, e.line, p.module, p.name, 1);
}

void LogSkippedError(const Proc& p) {
    try {
        const ErrorInfo e = CurrentError();
        if (ErrorLogWriter()) {
            ErrorLogWriter()("Error " + std::to_string(e.number) + " (" + e.description + ") in " +
                             p.module + "." + p.name + " skipped");
        }
    } catch (...) {
    }
}

}  // namespace velundra
