/*
 * Runs a batch file's commands one after another. Run reads the file through ReadBatchFile, so a
 * bad line throws before anything runs, then logs each line and its result. A LineFailed from one
 * line is logged and the next line runs. Stopped and BatchFileError unwind the whole run, called
 * files included. The stop mark is the stop request count taken at the start, and any change in it
 * means a stop was asked for. RunBatchFile catches only Stopped.
 */
#include "core/batch_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/batch_file.h"
#include "core/log_writers.h"
#include "core/shell_and_wait.h"
#include "platform/file_search.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/unique_fd.h"

namespace velundra {
namespace {

// Joined files can be whole VOBs: they are copied in pieces, with window events let
// through between them.
constexpr std::size_t kCopyChunk = 1 << 20;

struct LineFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Not derived from std::exception, so the LineFailed handler in Run lets it pass through to
// RunBatchFile.
struct Stopped {};

std::string Reason(int error) {
    return std::strerror(error);
}

void WriteAll(int fd, const char* data, std::size_t size, const std::filesystem::path& file) {
    while (size > 0) {
        // Retries on EINTR and loops on short writes until every byte is written.
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw LineFailed("cannot write \"" + file.string() + "\": " + Reason(errno));
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    // The error_code form returns false when either path is missing, so a target not yet created
    // never matches.
    return std::filesystem::equivalent(a, b, ec);
}

// Copy /b folder\*pattern target: the matching files, in name order, joined into the
// target. The join goes to a temporary file beside the target that replaces it only when
// complete, so a copy that fails leaves no target that looks finished.
std::string CopyJoined(const BatchCommand& c, std::uint64_t stopMark) {
    std::vector<std::filesystem::path> sources;
    for (const platform::FolderEntry& e : platform::ListFolder(c.folder, c.pattern)) {
        const std::filesystem::path source = c.folder / e.name;
        // Leaving out the target keeps a target in the same folder that matches the pattern from
        // being read into itself.
        if (!e.isFolder && !SameFile(source, c.target)) {
            sources.push_back(source);
        }
    }
    if (sources.empty()) {
        throw LineFailed("no file matches \"" + (c.folder / c.pattern).string() + "\"");
    }
    std::string temp =
        (c.target.parent_path() / ("." + c.target.filename().string() + ".XXXXXX")).string();
    platform::UniqueFd out(mkostemp(temp.data(), O_CLOEXEC));
    if (!out.Valid()) {
        throw LineFailed("cannot write \"" + c.target.string() + "\": " + Reason(errno));
    }
    // umask can only be read by setting it, so it is set and restored at once. fchmod then gives
    // the file the mode a normally created file would have instead of mkostemp's 0600.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(out.Get(), 0666 & ~mask);
    try {
        std::vector<char> buffer(kCopyChunk);
        for (const std::filesystem::path& source : sources) {
            platform::UniqueFd in(open(source.c_str(), O_RDONLY | O_CLOEXEC));
            if (!in.Valid()) {
                throw LineFailed("cannot read \"" + source.string() + "\": " + Reason(errno));
            }
            while (true) {
                ssize_t n = read(in.Get(), buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n < 0) {
                    throw LineFailed("cannot read \"" + source.string() + "\": " + Reason(errno));
                }
                if (n == 0) {
                    break;
                }
                WriteAll(out.Get(), buffer.data(), static_cast<std::size_t>(n), c.target);
                // Events are let through and a stop is noticed after each chunk of up to 1 MiB,
                // not only between files.
                platform::View().ProcessPendingEvents();
                if (platform::StopRequestCount() != stopMark) {
                    throw Stopped();
                }
            }
        }
        // Release hands the descriptor over so that a close error is reported here and UniqueFd
        // does not close it a second time.
        if (close(out.Release()) != 0) {
            throw LineFailed("cannot write \"" + c.target.string() + "\": " + Reason(errno));
        }
        if (std::rename(temp.c_str(), c.target.c_str()) != 0) {
            throw LineFailed("cannot write \"" + c.target.string() + "\": " + Reason(errno));
        }
    } catch (...) {
        out.Reset();
        std::remove(temp.c_str());
        throw;
    }
    return "joined " + std::to_string(sources.size()) + " file(s) into " + c.target.string();
}

std::string RunProgram(const BatchCommand& c) {
    std::unique_ptr<platform::Process> process;
    try {
        process = platform::StartProgram(c.args);
    } catch (const platform::ProgramStartError& e) {
        throw LineFailed(e.what());
    }
    MsgWaitObj(-1, process.get(), 1);
    // When the wait returns before the program has ended, that is logged and the run continues.
    if (!process->Ended()) {
        return "program not waited for";
    }
    const platform::ExitStatus& status = process->Status();
    // A nonzero exit code is only logged and does not count as a failed line.
    return (status.signalled ? "ended by signal " : "exit code ") + std::to_string(status.code);
}

void Run(const std::filesystem::path& file, const std::vector<std::string>& arguments, int depth,
         std::uint64_t stopMark) {
    const std::vector<BatchCommand> commands = ReadBatchFile(file, arguments);
    for (const BatchCommand& c : commands) {
        const std::string line =
            "Batch line " + std::to_string(c.lineNumber) + " of " + file.filename().string();
        // The check comes before each line, so a stop lets the current line finish but starts no
        // further one.
        if (platform::StopRequestCount() != stopMark) {
            throw Stopped();
        }
        WLOG(line + ": " + c.text);
        try {
            switch (c.kind) {
                case BatchCommand::Kind::Program:
                    WLOG(line + " " + RunProgram(c));
                    break;
                case BatchCommand::Kind::Copy:
                    WLOG(line + " " + CopyJoined(c, stopMark));
                    break;
                case BatchCommand::Kind::Call:
                    if (!std::filesystem::exists(c.file)) {
                        // A missing called file fails only this line.
                        throw LineFailed("the batch file \"" + c.file.string() +
                                         "\" does not exist");
                    }
                    // Unlike a missing file, too deep a nesting throws BatchFileError past the
                    // LineFailed handler and ends the whole run.
                    if (depth + 1 >= kMaxBatchCallDepth) {
                        throw BatchFileError("Batch file \"" + file.string() + "\", line " +
                                             std::to_string(c.lineNumber) +
                                             ": calls nest too deep: " + c.text);
                    }
                    // The called file shares the stop mark, and a bad line in it unwinds the
                    // callers too.
                    Run(c.file, c.args, depth + 1, stopMark);
                    break;
            }
        } catch (const LineFailed& e) {
            WLOG(line + " failed: " + e.what());
        }
    }
}

}  // namespace

void RunBatchFile(const std::filesystem::path& file, const std::vector<std::string>& arguments) {
    try {
        // Taking the count here means a stop asked for before this call does not count.
        Run(file, arguments, 0, platform::StopRequestCount());
    } catch (const Stopped&) {
        WLOG("Batch file " + file.string() + " stopped");
    }
}

}  // namespace velundra
