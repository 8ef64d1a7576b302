// The Help and Recovery menus' items that open the help file, a mail to support and the
// support mail window.
#include <QWidget>
#include <vector>

#include "core/settings.h"
#include "platform/main_view.h"
#include "ui/dialogs/support_dialog.h"
#include "ui/main/help_pages.h"
#include "ui/main/menu_clicks.h"

namespace velundra::ui {

std::span<const MenuClick> HelpItemClicks() {
    static const std::vector<MenuClick> clicks = {
        // The help file at its first page.
        {"SupportHelp", [](MenuMarks&) { OpenHelpTopic(0); }},
        {"SupportContact",
         [](MenuMarks&) { OpenWebPage("mailto:" + Options().SupportAddress); }},
        {"RecoveryAnalyse",
         [](MenuMarks&) { OpenSupportDialog(dynamic_cast<QWidget*>(&platform::View())); }},
    };
    return clicks;
}

}  // namespace velundra::ui
