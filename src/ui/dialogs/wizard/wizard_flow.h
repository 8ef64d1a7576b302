#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velundra::ui {

// What the set-up wizard decides, apart from its widgets: its pages and their order, what
// each shows, and what each choice writes at once into the options, the main window and the
// settings dialog's lists. The wizard keeps no settings of its own.

// The choice the next press of NEXT leads to; each names the page on screen.
enum class WizardStep {
    Drive,      // page 1: the source drive
    Language,   // page 2: the output folder
    Threshold,  // page 3: the menu language to keep
    Encoder,    // page 4: the smallest menu size to rebuild
    Advanced,   // page 5: the encoder
    Optional,   // page 6: the encoder's advanced settings
    Start,      // page 7: the start
};

// "DRIVE", "LANGUAGE", "THRESHOLD", "ENCODER", "ADVANCED", "OPTIONAL", "START".
std::string_view StepName(WizardStep step);

// What the window shows, besides its summary and the option boxes (always shown).
struct WizardScreen {
    std::string caption{"Wizard"};
    std::string prompt;  // Label1
    bool promptShown{true};
    // The wizard list: the drives (the view's wizard drive list), or its own entries.
    bool listHoldsDrives{true};
    std::vector<std::string> entries;
    int selected{-1};
    // Counts each refill of the entries, so that the window refills its list only then.
    int fills{0};
    bool listShown{true};
    int listWidth{750};
    bool folderButtonShown{false};  // Any1
    bool encodersShown{false};      // Label2, Frame1 and the five encoder buttons
    bool any2Shown{false};
    std::string any2Caption{"Show Advanced Encoder Settings"};
    bool nextShown{true};
    bool nextEnabled{true};
};

// The summary of the choices made (index 1 of the summary labels).
struct WizardSummary {
    std::string drive;     // Label3
    std::string output;    // Label4
    std::string language;  // Label5
    std::string encoder;   // Label6
    std::string size;      // Label7
};

// The default output folder of a disc: the volume label with blanks, "/" and "\" as "_" and
// ":" removed, under the first fixed drive's root (destination 0) or the documents folder;
// none when the label or that folder is empty.
std::string DefaultOutputFolder(const std::string& volumeLabel, int outputDestination,
                                const std::string& firstFixedRoot,
                                const std::string& documentsFolder);
// The volume label as the wizard shows it in its caption and names the default folder.
std::string WizardDiscTitle(const std::string& volumeLabel);

// The wizard's pages and choices. One lives as long as the window: closing and opening the
// window again starts over at page 1 but keeps whether an encoder was chosen.
class WizardFlow {
public:
    // The window's opening: page 1 with the drives listed, the lister's choice committed.
    void Open();
    void Next();
    void Back();
    // The user chose entry `index` of the wizard list (for the drives, the one the view's
    // wizard drive list shows).
    void Select(int index);
    // The output folder button: the folder picker, then the existing-folder check.
    void PickOutputFolder();
    // The encoder page's choice succeeded (NEXT enabled from then on, also in later
    // openings); the summary shows `summary`.
    void EncoderChosen(const std::string& summary);
    // The button under the pages starts the job on the last page; elsewhere it opens the
    // encoder settings.
    bool StartsJob() const { return step_ == WizardStep::Start; }

    WizardStep Step() const { return step_; }
    const WizardScreen& Screen() const { return screen_; }
    const WizardSummary& Summary() const { return summary_; }
    bool HasEncoder() const { return encoderChosen_; }

private:
    void Initial();
    void ShowOutputPage();
    void ShowLanguages();
    void ShowSizes();
    void CommitDrive();
    void CommitLanguage();
    void CommitSize();

    WizardStep step_{WizardStep::Drive};
    WizardScreen screen_;
    WizardSummary summary_;
    bool encoderChosen_{false};
};

}  // namespace velundra::ui
