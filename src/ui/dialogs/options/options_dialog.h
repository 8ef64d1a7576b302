#pragma once

#include <QDialog>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/main_view.h"
#include "ui/dialogs/options/settings_pages.h"

class QComboBox;
class QTabWidget;

namespace velundra::ui {

class SettingsPageWidget;

// The options window: one tab per settings page (Encoder, Matrix, AC3 Correction, GOP,
// Quality, Custom, General), each with its own caption on its tab, its frames, controls
// and help items. Made hidden at the program's start, each page loaded in the main
// window's order; closing it stores every page's lists and hides it. It lives until the
// program ends, when it goes without storing anything.
class OptionsDialog final : public QDialog {
    Q_OBJECT

  public:
    explicit OptionsDialog(QWidget* parent = nullptr);
    ~OptionsDialog() override;

    // A page by its name ("Encoder" ... "Default"); nullptr for another name.
    options::SettingsPage* Page(std::string_view name);
    QWidget* PageWidget(std::string_view name);
    // Loads one page from the options (once, at start).
    void LoadPage(std::string_view name);
    // Shows the window modeless with that page in front.
    void ShowPage(std::string_view name);
    // The general page's drive lists, which the main window's drive lister fills.
    QComboBox* DriveList(platform::DriveListId list);
    // The general page's menu threshold and menu language lists, which the source tree's
    // reloads read and the wizard sets; nullptr for another text.
    QComboBox* SettingsList(platform::ViewText which);

  public slots:
    void done(int result) override;

  protected:
    bool event(QEvent* event) override;

  private:
    void ShowPageTitle();

    QTabWidget* tabs_;
    std::vector<std::unique_ptr<options::SettingsPage>> pages_;
    std::vector<SettingsPageWidget*> widgets_;
};

// Makes the options window and registers its pages with the main window's load and menus.
// The caller keeps the window (it lives as long as the main window).
void RegisterOptionDialogs(OptionsDialog& dialog);

}  // namespace velundra::ui
