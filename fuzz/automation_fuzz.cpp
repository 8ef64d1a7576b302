// Arbitrary text as the program's command line and as an automation file: the desktop's
// Load= and Folder= forms taken from it, its switches read with each pass-choice option,
// the file's lines read, and each request written into the run state.
#include <string>

#include "core/settings.h"
#include "fuzz_frame.h"
#include "reader/source_tree_inputs.h"
#include "ui/main/automation.h"
#include "ui/main/window_load.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const std::string_view text = AsText(input);
    ui::CommandLineText = std::string(text);
    ui::TakeSourceFromCommandLine();
    for (const std::int16_t overRide : {0, 1}) {
        for (const std::int16_t method : {0, 1, 2}) {
            const ui::AutomationRead read = ui::ParseSwitches(text, overRide, method);
            if (read.error.empty()) {
                ui::ApplyAutomation(read.automation, false);
            }
        }
    }
    const ui::AutomationRead file = ui::ParseAutomationFile(text);
    if (file.error.empty()) {
        ui::ApplyAutomation(file.automation, true);
    }

    std::string().swap(ui::CommandLineText);
    std::string().swap(AutomationSourceDrive);
    IfoLanguageNames = {};
}

}  // namespace velundra::fuzz
