/*
 * Writes lines to the main log, the recovery log and the window's on-screen log list. WLOG and WLF
 * write only while MainLogOn holds. WLOGAlways ignores that switch and falls back to the standard
 * error. RLOG writes only until a stop sets StopFlag. LogWindow also records its text as the run
 * state's CurrentProcedure and as LastLogTask, and an empty text later reads that procedure back
 * to report it complete.
 */
#include "core/log_writers.h"

#include "core/job_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "platform/clock.h"
#include "platform/main_view.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {

std::string LastLogTask;

namespace {

constexpr std::string_view kRule = "----------------------------------------------------";


// Pads the upper-case text to 50 characters between two bars. For "Done" (4): before = 25 - 2 - 1
// = 22 and after = 50 - 22 - 4 = 24, so 22 + 4 + 24 = 50.
std::string FramedHeading(std::string_view text) {
    std::string upper = platform::UpperCase(text);
    std::size_t length = platform::CharacterCount(text);
    // From 50 characters on, no padding is added; for a length of 50, 25 - 25 - 1 would wrap round
    // in the unsigned arithmetic.
    if (length >= 50) {
        return "|" + upper + "|";
    }
    // The padding is sized from the character count, not the byte size of the upper-case text.
    std::size_t before = 25 - length / 2 - 1;
    std::size_t after = 50 - before - length;
    return "|" + std::string(before, ' ') + upper + std::string(after, ' ') + "|";
}

}  // namespace

// There is no switch (and no logging) before the options exist.
bool MainLogOn() { return AppSettings.Count() > 0 && AppSettings.Item(1).Default_Enable_Log == 1; }

void WLOG(std::string_view text) {
    const Proc p{"GlobalFunctions", "WLOG"};
    TraceScope scope(p);
    if (!MainLogOn()) {
        return;
    }
    OnErrorRetry(p, [&] { MainLog.output(text, kSeverityAll); });
}

void WLOGAlways(std::string_view text) {
    // A log that cannot be written is no reason to stop: nobody could answer a report of it.
    // What only this log would tell still reaches the person, on the standard error.
    try {
        MainLog.output(text, kSeverityAll);
        // output returns without writing when the log is already inactive, and it raises no error
        // in that case, so the text goes to the standard error then too.
        if (MainLog.Active()) {
            return;
        }
    } catch (const VError&) {
    }
    TellOnStandardError(text);
}

void WLF(std::string_view text) {
    const Proc p{"GlobalFunctions", "WLF"};
    TraceScope scope(p);
    if (!MainLogOn()) {
        return;
    }
    const std::string heading = FramedHeading(text);
    for (std::string_view line : {kRule, std::string_view(heading), kRule}) {
        // A false return from OnErrorRetry ends the heading there, so the remaining lines are not
        // written.
        if (!OnErrorRetry(p, [&] { MainLog.output(line, kSeverityAll); })) {
            return;
        }
    }
}

void WLFC() {
    TraceScope scope(Proc{"GlobalFunctions", "WLFC"});
}

bool RecoveryLogTakesLines() {
    return !StopFlag;
}

bool RLOG(std::string_view text) {
    if (!RecoveryLogTakesLines()) {
        return false;
    }
    OnErrorEnd(Proc{"GlobalFunctions", "RLOG"},
               [&] { RecoveryLog.output(text, kSeverityAll); });
    return true;
}

void LogWindow(std::string_view text, bool indent) {
    OnErrorEnd(Proc{"GlobalFunctions", "LogWindow"}, [&] {
        platform::MainView& view = platform::View();
        const std::string now = platform::TimeText(platform::Now());
        if (!text.empty()) {
            view.AddLogLine(now + (indent ? "      " : " ") + std::string(text));
            // The run state may have no item yet; the current procedure is recorded only when it
            // exists.
            if (RunState.Count() > 0) {
                RunState.Item(1).CurrentProcedure = std::string(text);
            }
            LastLogTask = std::string(text);
        } else {
            // An empty text reports the task recorded by the last non-empty call, or an empty name
            // without a run state, followed by a blank line.
            const std::string task = RunState.Count() > 0 ? RunState.Item(1).CurrentProcedure : "";
            view.AddLogLine(now + " " + task + " is complete");
            view.AddLogLine(now + " ");
        }
        view.SelectLogLine(view.LogLineCount() - 1);
        // Lets the window handle its pending events, so the new line appears while the caller's
        // work goes on.
        view.ProcessPendingEvents();
    });
}

}  // namespace velundra
