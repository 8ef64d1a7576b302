/*
 * Sets up the Encoder Preferences page: eight lists, two check boxes, four method options and two
 * buttons that bring the GOP and Quality pages to the front through showPage. LoadSaved restores
 * the method, the lists and the boxes from Options(), and LoadDefaults sets the page back to Multi
 * Pass VBR with each list at its default. Picking an option writes its index straight into
 * CCE_Method.
 */
#include "ui/dialogs/options/settings_pages.h"

namespace velundra::ui::options {
namespace {

class EncoderPage : public SettingsPage {
  public:
    EncoderPage() : SettingsPage("Encoder", "Encoder Preferences") {
        lists.push_back(NumberList("Combo5", "CCEBitrateIndex", NumberItems(500, 9300, 50),
                                   &S::CCE_Average_Bitrate_Index, &S::CCE_Average_Bitrate, 30));
        lists.push_back(NumberList("Combo1", "CCEPassesIndex", NumberItems(1, 15),
                                   &S::CCE_Passes_Index, &S::CCE_Passes, 2));
        lists.push_back(NumberList("Combo2", "Q_Factor", NumberItems(10, 100, 5),
                                   &S::CCE_Q_Factor_Index, &S::CCE_Q_Factor, 7));
        // This list is built by hand so that it can get its own storeValue.
        ListControl threshold{"Combo4", "VobCell_Threshold", NumberItems(1, 2048),
                              &S::Default_Encode_Threshold, {}, 39};
        // The chosen item's text is parsed with std::stoi and stored in Default_Encode.
        threshold.storeValue = [](S& o, const std::string& text) { o.Default_Encode = std::stoi(text); };
        lists.push_back(std::move(threshold));
        lists.push_back(NumberList("Combo7", "ECLAssets", NumberItems(1, 74), &S::ECL_Index,
                                   &S::ECL_Assets, 24));
        lists.push_back(NumberList("Combo8", "Procoder_CQ", NumberItems(1, 19),
                                   &S::Procoder_Index, &S::Procoder_CQ, 10));
        lists.push_back(TextList("Combo3", "Field", {"Auto", "TFF", "BFF"}, &S::Field_Index,
                                 &S::Field, 0));
        lists.push_back(NumberList("Combo6", "Rejig", NumberItems(30, 70), &S::Rejig_Index,
                                   &S::Rejig_Quality, 20));
        checks.push_back({"Check1", &S::Compliant});
        checks.push_back({"Check2", &S::EncodeStills});
        // CBR, One Pass VBR, Multi Pass VBR, RoBa
        options.enabled.assign(4, true);
        // Index 2 is Multi Pass VBR, the same option that LoadDefaults clicks.
        options.selected = 2;
        buttons.push_back({"lvButtons_H1"});  // GOP Details
        buttons.push_back({"lvButtons_H2"});  // Quality Settings
    }

    // Button 0 brings the GOP page to the front and any other index brings the Quality page;
    // nothing happens while showPage is unset.
    void PressButton(std::size_t index) override {
        if (showPage) {
            showPage(index == 0 ? "GOP" : "Quality");
        }
    }

  protected:
    // The option index is itself the stored method code, from 0 for CBR to 3 for RoBa.
    void OptionSelected(int index) override { Options().CCE_Method = static_cast<std::int16_t>(index); }

    void LoadSaved() override {
        const int method = Options().CCE_Method;
        // Any code that names no method is the first one, CBR.
        ClickOption(method >= 1 && method <= 3 ? method : 0);
        // Lists are restored only after the method option has been clicked.
        for (ListControl& list : lists) {
            SelectSaved(list);
        }
        // Any nonzero saved value ticks the box.
        SetCheck(0, Options().Compliant != 0 ? 1 : 0);
        SetCheck(1, Options().EncodeStills != 0 ? 1 : 0);
    }

    // Multi Pass VBR, each list at its default position and both boxes cleared.
    void LoadDefaults() override {
        ClickOption(2);
        for (ListControl& list : lists) {
            SelectDefault(list);
        }
        SetCheck(0, 0);
        SetCheck(1, 0);
    }
};

}  // namespace

// The page class stays inside the anonymous namespace; callers get it only through this factory.
std::unique_ptr<SettingsPage> MakeEncoderPage() { return std::make_unique<EncoderPage>(); }

}  // namespace velundra::ui::options
