#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace velundra::ui {

// The check marks and enabled states of the main window's menu items, with the window's two
// option buttons and its test-run box: what the load and the handlers decide, kept apart
// from the widgets that show it. The window shows every change (onChange).
class MenuMarks {
public:
    // Every item as the window is designed: unchecked, enabled unless the design disables it.
    MenuMarks();

    // A name the window does not have throws std::out_of_range.
    bool Checked(std::string_view name) const;
    bool Enabled(std::string_view name) const;
    void SetChecked(std::string_view name, bool checked);
    void SetEnabled(std::string_view name, bool enabled);
    void Check(std::string_view name) { SetChecked(name, true); }
    void Uncheck(std::string_view name) { SetChecked(name, false); }

    bool Has(std::string_view name) const;

    // The caption the item shows: its design caption until a language file or the language
    // menu's builder gives it another.
    const std::string& Caption(std::string_view name) const;
    void SetCaption(std::string_view name, std::string caption);

    // Called with the name of each item whose mark or enabled state changed.
    std::function<void(const std::string& name)> onChange;

private:
    struct Mark {
        bool checked{false};
        bool enabled{true};
        std::string caption;
    };
    Mark& At(std::string_view name);
    const Mark& At(std::string_view name) const;

    std::map<std::string, Mark, std::less<>> marks_;
};

}  // namespace velundra::ui
