#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velundra::ui {

// What an outside caller asked for on the command line or in an automation file. Every
// job the program runs without a window starts from here.
struct Automation {
    std::optional<std::string> iniFile;  // "/INIFILE name": read the automation file instead
    bool pause{false};
    bool cce{false};
    bool onePass{false};
    bool multiPass{false};
    bool roba{false};
    bool rejig{false};
    std::optional<std::int16_t> rejigCompression;
    std::optional<std::int16_t> passes;
    std::optional<std::int32_t> aveBitrate;
    bool start{false};
    std::optional<std::string> workingFolder;
    std::optional<std::string> drive;
    bool minimize{false};
    bool deinterlace{false};
    std::optional<std::int32_t> threshold;  // bytes: the switch's value times 1,024,000
    // Title-set lines of an automation file: ("VIDEOTS" or the title-set number, language).
    std::vector<std::pair<std::string, std::string>> ifoLanguages;
};

struct AutomationRead {
    Automation automation;
    std::string error;  // not empty: the switch or line that could not be read, named
};

// The switches of a command line: pieces between "/" (a "/" inside double quotes, as in a
// folder, does not split), each known by its first four letters in any case; unknown pieces
// are ignored. A value follows "=" (for PATH, it is between double quotes) and may be quoted
// to hold a "/". kolmuOverRide and cceMethod are the options that let the program's own
// pass choice win over CCEO and CCEV. A command line that holds "INIFILE" only names the
// automation file (after "/INIFILE ").
AutomationRead ParseSwitches(std::string_view commandLine, std::int16_t kolmuOverRide,
                             std::int16_t cceMethod);

// Whether the program was started to run a job with nobody at the window: its switches ask
// for a start (/STAR, or an automation file, whose job always starts) or cannot be read (the
// program then ends at once). A "Load=" or "Folder=" start is the user's.
bool AutomatedStart(std::string_view commandLine);

// The lines of an automation file; its job is always started.
AutomationRead ParseAutomationFile(std::string_view text);

// Writes the request into the run state (Pause, CCE, passes, ...) and the source tree's
// inputs (the drive, the title-set languages); the working folder and the start are the
// caller's.
void ApplyAutomation(const Automation& automation, bool fromFile);

}  // namespace velundra::ui
