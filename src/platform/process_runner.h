#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/unique_fd.h"

namespace velundra::platform {

// Splits a command line the way a Windows program splits its own (the rules of
// CommandLineToArgvW): the program name ends at the next blank or closing quote; after it,
// 2n backslashes before a quote give n backslashes and the quote opens or closes quoting,
// 2n + 1 give n backslashes and a literal quote, and a quote doubled inside quotes is
// literal. Leading blanks are skipped; an empty line gives no arguments.
std::vector<std::string> SplitWindowsCommandLine(std::string_view text);
// The inverse: a command line that SplitWindowsCommandLine turns back into exactly args.
std::string JoinWindowsCommandLine(const std::vector<std::string>& args);
// One argument in quotes, always, that SplitWindowsCommandLine turns back into arg.
std::string QuoteWindowsArgument(std::string_view arg);

// The program through which Windows programs (names ending in ".exe") are started:
// VELUNDRA_LAUNCHER when it is set (empty: the .exe is started directly), else "wine".
std::string Launcher();
// The one place that writes a path as the outside Windows program sees it: with a launcher
// in use an absolute path /a/b becomes Z:\a\b (wine's drive for the root) and a relative
// one gets backslashes; without a launcher the path is unchanged.
std::string ToolPath(const std::string& path);
// The inverse, for paths read back from what was written for a tool (a batch file's lines):
// with a launcher, Z:\a\b becomes /a/b and a relative path gets slashes; a path that is
// already native stays as it is. Empty when the path names another drive, which has no
// place here.
std::string NativePath(const std::string& toolPath);

// A program that could not be started; what() names the program and the reason.
class ProgramStartError : public std::system_error {
  public:
    ProgramStartError(std::string program, int error, const std::string& how = {});
    const std::string& Program() const { return program_; }

  private:
    std::string program_;
};

struct ExitStatus {
    bool signalled{false};  // ended by a signal rather than by exiting
    int code{0};            // the exit code, or the signal number when signalled
    std::chrono::milliseconds duration{0};
};

enum class WaitOutcome { Ended, TimedOut, Failed };

struct StartOptions {
    // Where the program's standard output and error go; empty: where ours go.
    std::filesystem::path output;
    std::filesystem::path errors;
    // Called in the starting thread the moment the program was let run, before the start
    // goes on: a test holds the start there, as a busy machine may.
    void (*onceLetRun)(){nullptr};
};

// A program started by the runner. While it runs it is on the runner's list of started
// programs, which the stop request and the close-by-name search work from.
class Process {
  public:
    // A program still running when its handle goes is ended with its descendants; this
    // takes a few seconds at most and never throws.
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t Pid() const { return pid_; }
    // The argument list as started, the launcher included.
    const std::vector<std::string>& Args() const { return args_; }
    bool Ended() const { return ended_; }
    const ExitStatus& Status() const { return status_; }

    // Waits up to timeout (negative: without limit) for the program to end.
    WaitOutcome Wait(std::chrono::milliseconds timeout);

  private:
    friend std::unique_ptr<Process> StartProgram(const std::vector<std::string>& args,
                                                 const StartOptions& options);
    Process(pid_t pid, std::vector<std::string> args, std::chrono::steady_clock::time_point started);
    int TryReap();  // 1: ended and reaped now; 0: still running; -1: cannot be waited for
    void MarkFailed();

    pid_t pid_;
    UniqueFd pidfd_;  // none when the kernel offers none; waits then poll in short steps
    std::vector<std::string> args_;
    std::chrono::steady_clock::time_point started_;
    bool ended_{false};
    ExitStatus status_;
};

// Starts a program from its argument list, never through a shell, in a process group of its
// own, with standard input from /dev/null and none of our other descriptors. The program is
// named by its native path (a name without "/" is searched on PATH); only its arguments are
// written with ToolPath. Throws ProgramStartError when it cannot be started; the handle
// exists only for a program that did start.
std::unique_ptr<Process> StartProgram(const std::vector<std::string>& args,
                                      const StartOptions& options = {});

// Starts a program that we hand the work over to and never wait for: it is in a session of
// its own, not among the started programs, so neither a stop request nor our own end ends
// it. Its start is as StartProgram's; it is reaped when it ends. Throws ProgramStartError.
void StartIndependentProgram(const std::vector<std::string>& args);

// Ends every program the runner started that still runs, and their descendants: SIGTERM,
// then SIGKILL to whatever is left after the grace period. Processes that are not such a
// program or descendant are never signalled. Returns once everything has ended or been
// sent SIGKILL.
void StopStartedPrograms(std::chrono::milliseconds grace);
// Sends SIGTERM to each running process named windowsName (case ignored) among the started
// programs and their descendants; true when one was found.
bool CloseStartedProgramNamed(std::string_view windowsName);

// Whether a process with this short name (/proc comm) and argument list is the program
// windowsName: under wine the first argument shows its Windows path (C:\x\Tool.exe).
bool IsProgramNamed(std::string_view comm, const std::vector<std::string>& argv,
                    std::string_view windowsName);

// How many stop requests there have been: work made of several programs (a batch file)
// compares it before each step and ends once it has changed.
std::uint64_t StopRequestCount();

}  // namespace velundra::platform
