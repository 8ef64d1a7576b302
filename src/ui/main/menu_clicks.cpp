/*
 * Sends a clicked menu item, by name, to the first matching handler in five handler tables.
 */
#include "ui/main/menu_clicks.h"

#include "ui/main/language_menu.h"

namespace velundra::ui {

bool ClickMenuItem(MenuMarks& marks, std::string_view item) {
    // The tables are searched in this order, so a name listed in two tables runs only the earlier
    // table's handler.
    for (auto clicks : {OptionItemClicks(), AuthoringItemClicks(), ToolPickerClicks(),
                        LanguageItemClicks(), HelpItemClicks()}) {
        for (const MenuClick& click : clicks) {
            if (click.item == item) {
                click.handler(marks);
                return true;
            }
        }
    }
    return false;
}

}  // namespace velundra::ui
