/*
 * Opens the help file and web addresses through the desktop's opener. When no opener is available,
 * the log list says so.
 */
#include "ui/main/help_pages.h"

#include <filesystem>
#include <optional>

#include "core/language_messages.h"
#include "core/log_writers.h"
#include "platform/desktop_open.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/main_view.h"

namespace velundra::ui {
namespace {

constexpr int kHelpFileNotFound = 28;

}  // namespace

void OpenHelpTopic(int context) {
    const std::optional<std::filesystem::path> file =
        platform::FindIgnoringCase(platform::ProgramFolder(), "Velundra.chm");
    if (!file) {
        platform::View().ShowMessage({MessageText(kHelpFileNotFound), "Velundra",
                                      platform::MessageButtons::Ok, platform::MessageIcon::None});
        return;
    }
    // The context number reaches only the log.
    WLOG("Help topic " + std::to_string(context) + " asked for");
    if (!platform::OpenWithDesktop(file->string())) {
        LogWindow("No desktop opener (xdg-open) to show the help file " + file->string(), false);
    }
}

void OpenWebPage(const std::string& address) {
    // The address is handed over unchanged, for example "mailto:" followed by the support address.
    if (!platform::OpenWithDesktop(address)) {
        LogWindow("No desktop opener (xdg-open): the page is " + address, false);
    }
}

}  // namespace velundra::ui
