/*
 * Handles the authoring menu: it chooses between Scenarist and Muxman, marks the Scenarist
 * versions and the compile mode, and keeps the assets-only NoAuthor switch in step with its menu
 * mark. The installed versions are registry values under kAuthoringKey written by an external
 * locator program, so a scan runs the locator and then reads them again. SetScenarist asks once
 * when neither tool is set, and AuthoringItemClicks maps each menu item name to a handler that
 * writes the options and refreshes the marks.
 */
#include "ui/main/authoring_choice.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_helpers.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/registry.h"
#include "core/saved_settings.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/install_files.h"
#include "platform/folders.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "ui/main/menu_clicks.h"

namespace velundra::ui {
namespace {

// Entry numbers of the questions and the help topic in the message texts.
constexpr int kScanQuestion = 52;
constexpr int kSetMuxmanQuestion = 56;
constexpr int kSetAuthoringQuestion = 57;
constexpr int kScenaidQuestion = 51;
constexpr int kScenaidHelp = 13;
// Window mode passed to ShellAndWait for a scan the user asked for; the start-up scan uses
// kMinimisedNoFocus instead.
constexpr std::int32_t kNormalWindow = 1;

// The versions the locator records, each with its item.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kVersions = {{
    {"2.6", "Scn26"},
    {"2.7", "Scn27"},
    {"3.0", "Scn30"},
}};

// Item names of the compile modes; each mode's index is the Sce_Compile_Option value it sets.
constexpr std::array<std::string_view, 5> kModes = {"Scenarist1", "Scenarist2", "Scenarist3",
                                                    "Scenarist4", "Scenarist5"};

std::string AuthoringValue(std::string_view name) {
    return getstring(HKEY_LOCAL_MACHINE, kAuthoringKey, name);
}

// True only for Yes; any other answer counts as no.
bool Ask(const std::string& text, const std::string& title, platform::MessageIcon icon,
         int helpContext = 0) {
    platform::MessageRequest request{text, title, platform::MessageButtons::YesNo, icon};
    request.helpContext = helpContext;
    return platform::View().ShowMessage(request) == platform::MessageAnswer::Yes;
}

// The assets-only switch and its mark move together, so the menu never shows authoring
// that will not happen.
void SetNoAuthor(MenuMarks& marks, bool on) {
    Run().NoAuthor = on;
    marks.SetChecked("NoAuthor", on);
}

// Runs the locator and waits for it; its results are the registry values it writes. A
// locator that is not there is told to the user and nothing is scanned.
void RunLocator(bool fromStart) {
    const std::filesystem::path locator = LocatorProgram();
    if (!FileExists(locator.string())) {
        platform::View().ShowMessage(
            {"The locator program " + locator.string() +
                 " was not found - the installed Scenarist versions cannot be scanned for",
             "", platform::MessageButtons::Ok, platform::MessageIcon::Exclamation});
        return;
    }
    // The log line tells the start-up scan apart from one the user asked for, and is cleared once
    // the locator returns.
    LogWindow(fromStart ? "Scanning for installed Scenarist versions"
                        : "Scanning for installed Scenarist versions. Please Wait",
              false);
    if (fromStart) {
        WLF("scenarist scan initiated");
    }
    // The locator rewrites the files of the settings: our writes still on their way land
    // before it reads them, not over what it writes.
    FlushSettingsLettingEventsRun();
    // Waits for the locator to end, so the registry is read only after it has written its values.
    ShellAndWait(std::vector<std::string>{locator.string()},
                 fromStart ? kMinimisedNoFocus : kNormalWindow);
    LogWindow("", false);
}

void DisableMissingVersions(MenuMarks& marks) {
    for (const auto& [version, item] : kVersions) {
        // An empty value means the locator recorded no such version. Items are only disabled here,
        // never enabled again.
        if (AuthoringValue(version).empty()) {
            marks.SetEnabled(item, false);
        }
    }
}

void Trovimar_Click(MenuMarks& marks) {
    // A declined scan leaves the version items as they are.
    if (!Ask(MessageText(kScanQuestion), "", platform::MessageIcon::Question)) {
        return;
    }
    RunLocator(false);
    DisableMissingVersions(marks);
}

void Muxman_Click(MenuMarks& marks) {
    // A checked Muxman is turned off, Scenarist is set back and its menu is enabled again.
    if (marks.Checked("Muxman")) {
        marks.Uncheck("Muxman");
        Options().Muxman = 0;
        LogWindow("Scenarist now set for authoring", false);
        marks.SetEnabled("AuthorMenu", true);
        return;
    }
    marks.SetEnabled("MuxmanFull", true);
    marks.SetEnabled("MuxmanMultiple", true);
    marks.SetEnabled("StripVOBS", true);
    // Muxman is set only when its program is installed. Otherwise the click falls back to
    // Scenarist and unchecks the item, while the Muxman sub-items stay enabled.
    const bool present = InstallFileExists("Muxman.exe");
    Options().Muxman = present ? 1 : 0;
    // The Scenarist options do not apply while Muxman authors.
    marks.SetEnabled("AuthorMenu", !present);
    if (present) {
        LogWindow("Muxman now set for authoring", false);
        marks.Check("Muxman");
        // Muxman authors, so the assets-only switch goes off.
        SetNoAuthor(marks, false);
    } else {
        LogWindow("Scenarist now set for authoring", false);
        marks.Uncheck("Muxman");
    }
    LogWindow(" ", false);
}

void ScenaidMode_Click(MenuMarks& marks) {
    if (marks.Checked("ScenaidMode")) {
        marks.Uncheck("ScenaidMode");
        Options().ScenaidMode = 0;
        return;
    }
    // The mode is set only on Yes; the help topic is offered with the warning.
    if (Ask(MessageText(kScenaidQuestion) + "\r\nThis produces no MENU files!!!!",
            "Scenaid Compatability Confirmation", platform::MessageIcon::Exclamation,
            kScenaidHelp)) {
        marks.Check("ScenaidMode");
        Options().ScenaidMode = 1;
    }
}

// The two Muxman output items exclude each other: single checks MuxmanFull, otherwise
// MuxmanMultiple.
void SetSingleMxp(MenuMarks& marks, bool single) {
    Options().SingleMXP = single ? 1 : 0;
    marks.SetChecked("MuxmanFull", single);
    marks.SetChecked("MuxmanMultiple", !single);
}

std::vector<MenuClick> MakeClicks() {
    std::vector<MenuClick> clicks;
    for (std::size_t mode = 0; mode < kModes.size(); ++mode) {
        // Each lambda captures its own index, so the fourth item sets mode 3 and, through the
        // refresh, checks only Scenarist4.
        clicks.push_back({kModes[mode], [mode](MenuMarks& m) {
                              Options().Sce_Compile_Option = static_cast<std::int16_t>(mode);
                              RefreshScenaristModeMenu(m);
                          }});
    }
    for (const auto& entry : kVersions) {
        const std::string_view version = entry.first;
        // The captured view points into the constant table, so it stays valid as long as the
        // handlers do.
        clicks.push_back({entry.second, [version](MenuMarks& m) {
                              Options().ScenaristVersion = std::string(version);
                              RefreshScenaristVersionMenu(m);
                          }});
    }
    clicks.push_back({"ScenaristMIN", [](MenuMarks& m) {
                          const bool on = !m.Checked("ScenaristMIN");
                          Options().Sce_Minimize_Script_Import = on;
                          m.SetChecked("ScenaristMIN", on);
                      }});
    clicks.push_back({"ScenaristCOM", [](MenuMarks& m) {
                          const bool on = !m.Checked("ScenaristCOM");
                          Options().Sce_Minimize_Compile = on;
                          m.SetChecked("ScenaristCOM", on);
                      }});
    clicks.push_back({"Trovimar", Trovimar_Click});
    clicks.push_back({"Muxman", Muxman_Click});
    clicks.push_back({"MuxmanMultiple", [](MenuMarks& m) { SetSingleMxp(m, false); }});
    clicks.push_back({"MuxmanFull", [](MenuMarks& m) { SetSingleMxp(m, true); }});
    clicks.push_back({"ScenaidMode", ScenaidMode_Click});
    // Toggles from the run state rather than the mark; SetNoAuthor keeps the two equal.
    clicks.push_back({"NoAuthor", [](MenuMarks& m) { SetNoAuthor(m, !Run().NoAuthor); }});
    return clicks;
}

}  // namespace

std::filesystem::path LocatorProgram() {
    return platform::ExecutableFolder() / "trovimar";
}

void SetScenarist(MenuMarks& marks) {
    OnErrorEnd(Proc{"MainForm", "SetScenarist"}, [&] {
        // Asks only when Muxman is off and the locator has recorded no active version; otherwise
        // authoring stays on.
        if (Options().Muxman == 0 && AuthoringValue("Active").empty()) {
            // With Muxman installed it is offered first. Declining either offer turns on assets
            // only.
            if (InstallFileExists("Muxman.exe")) {
                if (Ask(MessageText(kSetMuxmanQuestion), "Set Muxman",
                        platform::MessageIcon::Question)) {
                    Options().Muxman = 1;
                    marks.Check("Muxman");
                    marks.Check("MuxmanMultiple");
                    marks.Uncheck("MuxmanFull");
                    SetNoAuthor(marks, false);
                } else {
                    SetNoAuthor(marks, true);
                }
            } else if (Ask(MessageText(kSetAuthoringQuestion), "Set Authoring",
                           platform::MessageIcon::Question)) {
                // Scans at once, minimised, and then keeps authoring on whatever the scan finds.
                RunLocator(true);
                SetNoAuthor(marks, false);
            } else {
                SetNoAuthor(marks, true);
            }
        } else {
            SetNoAuthor(marks, false);
        }
        DisableMissingVersions(marks);
        const std::string active = AuthoringValue("Active");
        // Checks the item whose version matches the active value, so "2.7" checks Scn27 and sets
        // ScenaristVersion. Other items keep their marks, and an active value matching none
        // changes nothing.
        for (const auto& [version, item] : kVersions) {
            if (active == version) {
                marks.Check(item);
                Options().ScenaristVersion = active;
            }
        }
    });
}

void RefreshScenaristModeMenu(MenuMarks& marks) {
    const std::int16_t mode = Options().Sce_Compile_Option;
    // A stored mode outside 0..4 leaves the marks unchanged.
    if (mode < 0 || mode >= static_cast<std::int16_t>(kModes.size())) {
        return;
    }
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        marks.SetChecked(kModes[i], static_cast<std::int16_t>(i) == mode);
    }
}

void RefreshScenaristVersionMenu(MenuMarks& marks) {
    const std::string& version = Options().ScenaristVersion;
    // Any version other than "2.6" or "2.7" checks Scn30.
    const std::string_view checked = version == "2.6" ? "Scn26" : version == "2.7" ? "Scn27" : "Scn30";
    for (const auto& entry : kVersions) {
        marks.SetChecked(entry.second, entry.second == checked);
    }
    // Choosing a version also turns assets-only off.
    SetNoAuthor(marks, false);
}

std::span<const MenuClick> AuthoringItemClicks() {
    // Built once, on the first call; the span stays valid because the vector is static.
    static const std::vector<MenuClick> clicks = MakeClicks();
    return clicks;
}

}  // namespace velundra::ui
