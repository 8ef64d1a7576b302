/*
 * Runs the main window's load as a fixed sequence of steps, each wrapped by Step so that a step
 * that throws is skipped under the trace name MainForm/Form_Load and the next one still runs. The
 * options and run-state records are created before any step reads Options(). The menu marks are
 * then set either from the saved options or for a first start, and both paths meet at the common
 * menu state and the HC menus. Only the frame-server check can end the load early.
 */
#include "ui/main/window_load.h"

#include <string_view>
#include <utility>

#include "core/file_helpers.h"
#include "core/log.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/registry.h"
#include "core/saved_settings.h"
#include "core/settings.h"
#include "job/install_files.h"
#include "platform/clock.h"
#include "platform/main_view.h"
#include "platform/tracer.h"
#include "ui/main/authoring_choice.h"
#include "ui/main/frame_server_check.h"
#include "ui/main/language_menu.h"
#include "ui/main/menu_bar.h"
#include "ui/main/menu_state.h"
#include "ui/main/option_items.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {

namespace {

const Proc kLoad{"MainForm", "Form_Load"};

// The HC profile menu has items 0 to 2 and the matrix menu 0 to 10; item 10 is the custom matrix,
// which needs Intra.mtx and NonIntra.mtx.
constexpr int kProfiles = 3;
constexpr int kMatrices = 11;
constexpr int kCustomMatrix = 10;
constexpr int kMuxmanMissing = 14;

// The seven brightness items, all unchecked when saved options are read.
constexpr std::string_view kBrightness[] = {"IncreaseNo", "Increase15", "Increase25",
                                            "Increase35", "Increase50", "Increase75",
                                            "IncreaseMax"};

// The saved choice of Muxman holds only while its program is in the program folder.
void SettleMuxman(MenuMarks& marks) {
    Settings_Properties& o = Options();
    if (o.Muxman == 1 && InstallFileExists("Muxman.exe")) {
        marks.Check("Muxman");
        // The Scenarist options do not apply while Muxman authors.
        marks.SetEnabled("AuthorMenu", false);
        return;
    }
    // Reached when Muxman was not chosen or its program is missing. Either way the option ends at
    // 0, and only a chosen but missing Muxman is reported.
    const bool chosen = o.Muxman == 1;
    o.Muxman = 0;
    marks.Uncheck("Muxman");
    if (chosen) {
        platform::View().ShowMessage({MessageText(kMuxmanMissing), "Muxman Error",
                                      platform::MessageButtons::Ok,
                                      platform::MessageIcon::Critical});
    }
}

void HcMenus(MenuMarks& marks) {
    Settings_Properties& o = Options();
    for (int i = 0; i < kProfiles; ++i) {
        marks.Uncheck(Indexed("Profile", i));
    }
    for (int i = 0; i < kMatrices; ++i) {
        marks.Uncheck(Indexed("matricies", i));
    }
    // The custom matrix item is only enabled here when both files exist; this function never
    // disables it.
    const bool customMatrices = InstallFileExists("Intra.mtx") && InstallFileExists("NonIntra.mtx");
    if (customMatrices) {
        marks.SetEnabled(Indexed("matricies", kCustomMatrix), true);
    }
    // For example, a stored profile of 5 is logged, set to 0, and profile 0 is checked.
    if (o.HCProfile < 0 || o.HCProfile >= kProfiles) {
        // The HC control file takes the profile's caption: a profile the menu does not have
        // would fail the job that writes it.
        WLOG("Stored HC profile " + std::to_string(o.HCProfile) +
             " is not in the profile menu: Fast is used");
        o.HCProfile = 0;
    }
    marks.Check(Indexed("Profile", o.HCProfile));
    // A saved custom matrix falls back to matrix 0 when its files are gone.
    if (!customMatrices && o.HCMatrix == kCustomMatrix) {
        o.HCMatrix = 0;
    }
    // A matrix outside the menu checks none.
    if (o.HCMatrix >= 0 && o.HCMatrix < kMatrices) {
        marks.Check(Indexed("matricies", o.HCMatrix));
    }
}

void AddListLine(const std::string& text) {
    platform::View().AddLogLine(platform::TimeText(platform::Now()) + text);
}

// Runs one step of the load; a failing step is skipped and the load goes on.
template <class F>
void Step(F&& step) {
    OnErrorSkip(kLoad, std::forward<F>(step));
}

}  // namespace

bool Form_Load(MenuMarks& marks, const std::string& commandLine,
               const std::string& programVersion) {
    TraceScope scope(kLoad);
    // Stored before any step and outside Step, so TakeSourceFromCommandLine below sees it.
    CommandLineText = commandLine;
    // Reset first, so every later log line goes into the new main log.
    Step([] { MainLog.Reset(); });
    Step([] {
        AppSettings.Add();
        RunState.Add();
    });
    Step([&] { ClearBitrateMenu(marks); });
    Step([] { TakeSourceFromCommandLine(); });
    Step([&] { LoadLanguageMenu(marks); });
    Step([] { ReadSavedSetting(Options(), "Active"); });
    Step([&] { platform::View().SetText(platform::ViewText::MainCaption, "Velundra " + programVersion); });

    bool saved = false;
    // If this step fails, saved stays false and the load takes the first-start path.
    Step([&] { saved = getdword(HKEY_CURRENT_USER, kSettingsKey, "Save_Settings") == 2; });
    if (saved) {
        Step([] { ReadSavedSettings(Options()); });
        Step([&] {
            for (std::string_view item : kBrightness) {
                marks.Uncheck(item);
            }
        });
        Step([] {
            // RoBa is no method of its own any more.
            if (Options().CCE_Method == 3) {
                Options().CCE_Method = 2;
            }
        });
        Step([&] {
            for (std::string_view item : {"StripVOBS", "MuxmanFull", "MuxmanMultiple", "HighlightMenu"}) {
                marks.SetEnabled(item, true);
            }
        });
        // Runs before MenuStateFromSettings, so Options().Muxman is already 0 there when its
        // program is missing.
        Step([&] { SettleMuxman(marks); });
        Step([&] { MenuStateFromSettings(marks); });
    } else {
        Step([&] { FirstStartMenuState(marks); });
    }
    Step([&] { CommonMenuState(marks); });
    Step([&] { HcMenus(marks); });
    Step([] {
        LogWindow(Options().Muxman == 1 ? "Muxman set for authoring" : "Scenarist set for authoring",
                  false);
    });
    Step([&] { marks.Uncheck("DisableScript"); });
    Step([] { WLOG("Initial Settings loaded"); });
    Step([] { LoadOptionDialogs(); });
    Step([&] {
        WLOG("SetScenarist");
        SetScenarist(marks);
    });
    // Starts true, so a failing check lets the load go on. Only a false answer from
    // CheckFrameServer ends the load, before the SoftEncode line.
    bool carryOn = true;
    Step([&] { carryOn = CheckFrameServer(marks); });
    if (!carryOn) {
        return false;
    }
    Step([] {
        const std::string& softEncode = Options().Audio_SoftEncode_Path;
        if (!softEncode.empty() && FileExists(softEncode)) {
            AddListLine(" SoftEncode available");
            // Selects the line just added, which is the last one in the list.
            platform::View().SelectLogLine(platform::View().LogLineCount() - 1);
        }
    });
    // No desktop of this system reads the Explorer verbs; the command-line forms they wrote
    // still work (TakeSourceFromCommandLine).
    Step([] { WLOG("MainForm Loaded"); });
    return true;
}

}  // namespace velundra::ui
