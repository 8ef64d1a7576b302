#pragma once

#include <QWidget>
#include <string_view>
#include <vector>

#include "ui/dialogs/options/settings_pages.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace velundra::ui {

class lvButtons_H;

// One settings page's controls, laid out as its layout table says and mirroring its
// record: every user action goes to the record and the controls are then set from it
// again. A list's shown item is the record's choice at once, whoever changed it (the user,
// or the wizard through the main window); it reaches the options only when the page closes.
class SettingsPageWidget final : public QWidget {
public:
    SettingsPageWidget(options::SettingsPage& page, QWidget* parent);

    // Sets every control from the record.
    void Refresh();
    // Takes what the general page's drive lists show into its record.
    void TakeDrives();

    // A list of the page by its designer name ("Combo1"), or one of the general page's
    // drive lists ("Source", "Destination"); nullptr for another name.
    QComboBox* List(std::string_view name) const;

private:
    void Build();
    // A handler's unexpected error is reported; the page's controls show its record after.
    template <class F>
    void Act(F&& action);

    options::SettingsPage& page_;
    options::GeneralPage* general_;
    std::vector<QComboBox*> lists_;
    std::vector<QCheckBox*> checks_;
    std::vector<QRadioButton*> options_;
    std::vector<QLineEdit*> texts_;
    std::vector<lvButtons_H*> buttons_;
    QComboBox* sourceDrives_{nullptr};
    QComboBox* destinationDrives_{nullptr};
};

}  // namespace velundra::ui
