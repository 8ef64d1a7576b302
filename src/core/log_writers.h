#pragma once

#include <string>
#include <string_view>

namespace velundra {

// The last non-empty task text given to LogWindow.
extern std::string LastLogTask;

// Whether WLOG and WLF write: the user's logging switch is on. Callers that make many lines
// test it first, so that a run without logging does not build them.
bool MainLogOn();
// One line into the main log, when the user's logging switch is on.
void WLOG(std::string_view text);
// One line into the main log whatever the switch: what nobody sees otherwise (a box of a run
// that nobody attends, a command line that cannot be used) must still be found there, or,
// where the main log takes no lines (a failure switched it off), on the standard error.
void WLOGAlways(std::string_view text);
// A framed heading (rule, centred upper-case text, rule) into the main log, likewise.
void WLF(std::string_view text);
// Closes a framed section; writes nothing.
void WLFC();
// Whether the recovery log takes lines: not once a stop is confirmed (StopFlag), until the
// next job starts. A line vouches for work finished, and a stop may have cut short the work
// under way, whatever its code returned: the stage it cut is done again on resume.
bool RecoveryLogTakesLines();
// One line into the recovery log, whatever the logging switch, while it takes lines (above).
// True when the line was written.
bool RLOG(std::string_view text);
// One line into the on-screen log list; an empty text completes the task in progress.
void LogWindow(std::string_view text, bool indent);

}  // namespace velundra
