/*
 * Handles the menu items that pick external tools, the SoftEncode audio encoder and the CCE video
 * encoder. Each click checks the picked file, writes paths and flags into the saved options and
 * the run state, and sets the menu marks to match. ToolPickerClicks maps item names to these
 * handlers. A cancelled or rejected SoftEncode pick falls back to BeSweet, while a cancelled or
 * rejected CCE pick changes nothing.
 */
#include "ui/main/tool_pickers.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

#include "core/file_helpers.h"
#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/version_resource.h"
#include "pipeline/video/encoder_side_files.h"
#include "pipeline/video/soft_encode_stability.h"
#include "platform/clock.h"
#include "platform/file_picker.h"
#include "platform/main_view.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "ui/main/menu_clicks.h"
#include "ui/main/window_hooks.h"

namespace velundra::ui {
namespace {

using platform::Contains;
using platform::LowerAscii;

constexpr int kEclPicked = 16;
constexpr int kSoftEncodeNotFound = 24;
constexpr int kRegistryFixQuestion = 42;

// Keeps the two audio marks and their two options in agreement.
void FallBackToBeSweet(MenuMarks& marks) {
    marks.Check("AudioBesweet");
    marks.Uncheck("AudioSoft");
    Options().Audio_Besweet = 1;
    Options().Audio_SoftEncode = 0;
}

void AudioSoft_Click(MenuMarks& marks) {
    Settings_Properties& o = Options();
    // A saved path that still exists switches to SoftEncode without asking.
    if (!o.Audio_SoftEncode_Path.empty() && FileExists(o.Audio_SoftEncode_Path)) {
        marks.Uncheck("AudioBesweet");
        marks.Check("AudioSoft");
        o.Audio_Besweet = 0;
        o.Audio_SoftEncode = 1;
        return;
    }
    const std::string path = platform::PickFile(
        {"Select SoftEncode Executable", "SoftEncode|Sftencdd.exe|All Files|*.exe", ""});
    if (path.empty()) {
        FallBackToBeSweet(marks);
        return;
    }
    // The whole path, folders included, must contain "SFTENCDD" in any case, and the file must
    // exist.
    if (!FileExists(path) || !Contains(platform::UpperCase(path), "SFTENCDD")) {
        platform::View().ShowMessage({MessageText(kSoftEncodeNotFound), "",
                                      platform::MessageButtons::Ok,
                                      platform::MessageIcon::Information});
        FallBackToBeSweet(marks);
        return;
    }
    o.Audio_SoftEncode_Path = path;
    o.Audio_SoftEncode = 1;
    o.Audio_Besweet = 0;
    platform::View().AddLogLine(platform::TimeText(platform::Now()) + " SoftEncode found");
    // The stability item is enabled once SoftEncode is found.
    marks.SetEnabled("SoftStability", true);
    // The registry fix is assumed needed until the test says otherwise; its mark and its
    // option move together.
    marks.Check("SoftError");
    o.Audio_DeleteRegistryKey = 1;
    marks.Check("AudioSoft");
    marks.Uncheck("AudioBesweet");
    platform::MessageRequest question{MessageText(kRegistryFixQuestion),
                                      "SoftEncode Stability Test",
                                      platform::MessageButtons::YesNo,
                                      platform::MessageIcon::Question};
    // Yes runs the SoftEncodeTest window hook, which leads to RunSoftEncodeTest and sets SoftError
    // from the result.
    if (platform::View().ShowMessage(question) == platform::MessageAnswer::Yes) {
        SoftEncodeTest();
    } else {
        // No turns the registry fix off, mark and option together.
        marks.Uncheck("SoftError");
        o.Audio_DeleteRegistryKey = 0;
    }
}

void CCEPath_Click(MenuMarks& marks) {
    const std::string path = platform::PickFile(
        {"Select EclPro.exe", "CCE Executable|cctspt.exe;cct2.exe|All Files (.exe)|*.exe", ""});
    if (path.empty()) {
        return;
    }
    // A rejected pick changes nothing; only a file named like the EclCCE front end gets a message.
    if (!IsCceProgramName(path) || !FileExists(path)) {
        if (Contains(LowerAscii(std::filesystem::path(path).filename().string()), "ecl")) {
            platform::View().ShowMessage({MessageText(kEclPicked), "", platform::MessageButtons::Ok,
                                          platform::MessageIcon::None});
        }
        return;
    }
    // The encoder is identified before its menu item is enabled and chosen.
    IdentifyCce(path);
    marks.SetEnabled("UseCCE", true);
    SelectEncoder(marks, "UseCCE");
    LogWindow("Cinema Craft Encoder is now the default encoder", false);
}

}  // namespace

std::string IdentifyCce(const std::string& path) {
    Temp_Settings_Properties& run = Run();
    run.CCEPath = path;
    // The version comes from the file's version resource, and the edition from its description.
    run.CCEVersion = FileVersionOf(path);
    const std::string description = GetFVinfo(path, "FileDescription");
    // The Basic edition is recognised by "BASIC" anywhere in the description, in any case.
    run.CCEBasic = Contains(platform::UpperCase(description), "BASIC");
    LogWindow("CCE Product selected is : " + description + " " + run.CCEVersion, false);
    run.ProductName = description;
    Options().CCEPath = path;
    // EclCCE reads the path, so it is written as the Windows tools see it.
    CreateECLFile(platform::ToolPath(path));
    // The description and the version joined by one space.
    return description + " " + run.CCEVersion;
}

bool IsCceProgramName(const std::string& path) {
    const std::string name = LowerAscii(std::filesystem::path(path).filename().string());
    // "cct2.exe" passes; "EclCCE.exe" holds "cce" but also "ecl", so it fails.
    return (Contains(name, "cce") || Contains(name, "cct") || Contains(name, "ccspt")) &&
           !Contains(name, "ecl");
}

void RunSoftEncodeTest(MenuMarks& marks) {
    // The engine's test, not the window hook of the same name that leads here.
    velundra::SoftEncodeTest();
    // A test that could not run left the option as it was; the mark follows the option.
    marks.SetChecked("SoftError", Options().Audio_DeleteRegistryKey == 1);
}

std::span<const MenuClick> ToolPickerClicks() {
    // Built once; the span it returns stays valid for the rest of the program.
    static const std::vector<MenuClick> clicks = {
        {"AudioSoft", AudioSoft_Click},
        {"CCEPath", CCEPath_Click},
    };
    return clicks;
}

}  // namespace velundra::ui
