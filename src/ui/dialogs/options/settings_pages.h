#pragma once

#include <memory>
#include <string>

#include "ui/dialogs/options/settings_page.h"

namespace velundra::ui::options {

// The settings pages, each with its controls, its built-in defaults and its rules. The
// names are the pages' own ("Encoder", "Matrix", "AC3Correction", "GOP", "Quality",
// "Custom", "Default").
std::unique_ptr<SettingsPage> MakeEncoderPage();
std::unique_ptr<SettingsPage> MakeMatrixPage();
std::unique_ptr<SettingsPage> MakeAC3CorrectionPage();
std::unique_ptr<SettingsPage> MakeGOPPage();
std::unique_ptr<SettingsPage> MakeQualityPage();
std::unique_ptr<SettingsPage> MakeCustomPage();

// The general settings page: default source, destination and working folder, the source
// tree's menu threshold and language, and the sub-picture script rewrite. Its two drive
// lists are filled by the main window's drive lister; the window keeps this record of
// them up to date.
class GeneralPage : public SettingsPage {
  public:
    GeneralPage();

    struct DriveChoice {
        int selected{-1};
        std::string text;
    };
    DriveChoice source;
    DriveChoice destination;
    bool sourceEnabled{false};
    bool destinationEnabled{false};

    void ClickCheck(std::size_t index) override;
    void PressButton(std::size_t index) override;

  protected:
    void LoadSaved() override;
    void LoadDefaults() override;
    void StoreOnClose() override;

  private:
    void ApplySets();
};

// A folder typed without its drive gets the drive chosen beside it: "Movies" with the drive
// "/media/disk" becomes "/media/disk/Movies". A path that is already absolute, an empty
// text, or no drive chosen leaves the text as it is.
std::string CompleteFolder(const std::string& text, const std::string& drive);

}  // namespace velundra::ui::options
