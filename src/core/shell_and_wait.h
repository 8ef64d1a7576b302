#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundra {

namespace platform {
class Process;
}

// Set by the wait loop when it had to close a hanging SoftEncode during the stability test;
// the test reads and resets it.
extern bool SoftEncodeClosed;

// Results of MsgWaitObj.
inline constexpr std::int32_t kWaitObject0 = 0;
inline constexpr std::int32_t kWaitTimeout = 258;
inline constexpr std::int32_t kWaitFailed = -1;

// Starts an outside program and returns once it has ended, keeping the main window
// responsive meanwhile. The command line is split by the Windows rules for command lines;
// the window style (0 hidden, 1 normal, 2 minimised, ...) has no effect here. A program that
// cannot be started is an unexpected error: it is reported and the program ends. A .bat
// (named as the tool sees it or as we do) runs through the batch interpreter
// (batch_run.h), the words after it as its %1..%9; one that cannot be read or holds a line
// outside its forms is such an error too, while a line that fails is only logged. While a
// job's stop is under way (StopFlag) nothing is started: the call only logs that.
void ShellAndWait(const std::string& commandLine, std::int32_t windowStyle);
// The window styles the program asks for.
inline constexpr std::int32_t kHidden = 0;
inline constexpr std::int32_t kMinimisedNoFocus = 6;
// The same for an argument list, which reaches the program unchanged.
void ShellAndWait(const std::vector<std::string>& args, std::int32_t windowStyle);

// Waits for the program (count 1) or only for time to pass (count 0) while letting window
// events run; refreshes the demux and encoding progress and closes a hanging SoftEncode on
// each wake. Returns 0 when the program ended, 258 when the interval (ms; -1 none) ran out,
// or -1 when the wait failed.
std::int32_t MsgWaitObj(std::int32_t interval, platform::Process* handle, std::int32_t count);

// The main window's stop: ends the programs started through ShellAndWait, and what they
// started, so that the wait returns.
void StopStartedPrograms();

}  // namespace velundra
