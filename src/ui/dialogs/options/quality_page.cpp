/*
 * Builds the Quality page: four lists stored at load and close, one group of four option buttons,
 * and three buttons. The first three options are templates and the fourth is "Custom Settings";
 * each selection writes CCE_Quality_Setting at once. The switch button turns the whole group on or
 * off and records this in the Templates and Detailed options. "Detailed_Settings" is enabled only
 * when the templates are on and Custom is chosen. That button and the Matrices button ask the
 * window for another page through showPage.
 */
#include "ui/dialogs/options/settings_pages.h"

namespace velundra::ui::options {
namespace {

// kMatrices, kSwitch and kDetailed are indices into buttons; kCustom is the option index of
// "Custom Settings".
constexpr std::size_t kMatrices = 0;
constexpr std::size_t kSwitch = 1;
constexpr std::size_t kDetailed = 2;
constexpr int kCustom = 3;

class QualityPage : public SettingsPage {
  public:
    QualityPage() : SettingsPage("Quality", "Quality") {
        lists.push_back(TextList("Combo1", "Scanning", {"Auto", "Alternate", "ZigZag"},
                                 &S::Scanning_Index, &S::Scanning, 0));
        // Intra's default position 1 is "9", stored as a number.
        lists.push_back(NumberList("Combo2", "Intra", {"8", "9", "10"}, &S::Intra_Index, &S::Intra, 1));
        // The items run "0".."64", so position 25 is "25".
        lists.push_back(NumberList("Combo4", "Quantizer", NumberItems(0, 64), &S::Quantizer_Index,
                                   &S::Quantizer, 25));
        lists.push_back(TextList("Combo3", "FrameType_Setting", {"Auto", "Interlaced", "Progressive"},
                                 &S::FrameType_Index, &S::FrameType, 0));
        // The three templates and "Custom Settings", switched off until the switch turns
        // them on.
        options.enabled.assign(4, false);
        // The second template is the selection until Load or a click changes it.
        options.selected = 1;
        buttons.push_back({"lvButtons_H1"});  // Matrices
        buttons.push_back({"lvButtons_H3"});  // the templates' switch
        buttons.push_back({"Detailed_Settings", false});
    }

    void PressButton(std::size_t index) override {
        // A disabled button is ignored here, since the widget reports every mouse press.
        if (!buttons.at(index).enabled) {
            return;
        }
        if (index == kSwitch) {
            Toggle();
        } else if (showPage) {
            showPage(index == kMatrices ? "Matrix" : "Custom");
        }
    }

  protected:
    void OptionSelected(int index) override {
        Options().CCE_Quality_Setting = static_cast<std::int16_t>(index);
        // Selecting Custom enables the button even while the templates are off; LoadSaved clears
        // it again in that case.
        buttons[kDetailed].enabled = index == kCustom;
    }

    void LoadSaved() override {
        // The button is cleared first, so only a saved Custom setting turns it back on.
        buttons[kDetailed].enabled = false;
        for (ListControl& list : lists) {
            SelectSaved(list);
        }
        const int setting = Options().CCE_Quality_Setting;
        // A setting outside 0..3 leaves the selection at 1 and CCE_Quality_Setting as saved.
        if (setting >= 0 && setting <= kCustom) {
            ClickOption(setting);
        }
        // This runs after the click because the click may have enabled Detailed_Settings. If
        // Templates is not exactly 1, the group stays disabled as built and the button is cleared.
        if (Options().Templates == 1) {
            options.enabled.assign(4, true);
        } else {
            buttons[kDetailed].enabled = false;
        }
    }

    // The option group, Templates and Detailed are left untouched.
    void LoadDefaults() override {
        for (ListControl& list : lists) {
            SelectDefault(list);
        }
        buttons[kDetailed].enabled = false;
    }

  private:
    // The switch of the templates: on, it enables them and asks for the custom values when
    // "Custom Settings" is the choice; off, it disables them all.
    void Toggle() {
        S& o = Options();
        // All four options share one enabled state, so the first one tells whether the switch is
        // on.
        if (!options.enabled[0]) {
            o.Templates = 1;
            options.enabled.assign(4, true);
            // Example: with option 3 selected, Detailed becomes 1 and the button is enabled; with
            // option 1, Detailed becomes 0. CCE_Quality_Setting is not touched.
            const bool custom = options.selected == kCustom;
            buttons[kDetailed].enabled = custom;
            o.Detailed = custom ? 1 : 0;
        } else {
            options.enabled.assign(4, false);
            buttons[kDetailed].enabled = false;
            o.Templates = 0;
            o.Detailed = 0;
        }
    }
};

}  // namespace

std::unique_ptr<SettingsPage> MakeQualityPage() { return std::make_unique<QualityPage>(); }

}  // namespace velundra::ui::options
