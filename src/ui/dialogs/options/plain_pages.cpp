/*
 * Defines four settings pages that hold only lists, check boxes and one option group. Each
 * constructor fills the page's record and binds each list and check box to its option fields. Each
 * LoadSaved or LoadDefaults override sets that record from the saved options or from built-in
 * positions. The base Load calls one of these and then stores the lists, so the value options
 * follow the selected items. The factory functions at the end hand each page out as a
 * SettingsPage.
 */
#include "ui/dialogs/options/settings_pages.h"

// The pages that hold nothing beyond lists, check boxes and an option group.

namespace velundra::ui::options {
namespace {

// The matrix is chosen by the option group alone: selecting button N writes N to CCE_Matrix at
// once through OptionSelected.
class MatrixPage : public SettingsPage {
  public:
    MatrixPage() : SettingsPage("Matrix", "Matrices") {
        // Standard, MPEG Standard, Smooth (CG etc), Very Low Bitrate, Ultra Low Bitrate
        options.enabled.assign(5, true);
        // The first matrix stays selected until Load or a click changes it.
        options.selected = 0;
    }

  protected:
    void OptionSelected(int index) override { Options().CCE_Matrix = static_cast<std::int16_t>(index); }

    void LoadSaved() override {
        const int code = Options().CCE_Matrix;
        // A code that names no matrix selects nothing and stays until the user chooses.
        if (code >= 0 && code < options.Count()) {
            ClickOption(code);
        }
    }

    // Going through ClickOption also writes 0 to CCE_Matrix, not only the selection.
    void LoadDefaults() override { ClickOption(0); }
};

class AC3CorrectionPage : public SettingsPage {
  public:
    AC3CorrectionPage() : SettingsPage("AC3Correction", "AC3 Correction") {
        // The items are "10", "20" ... "250", 25 in all, so default position 3 is "40". StoreLists
        // later writes that position to Audio_AC3_Encode_Threshold_Index and 40 to
        // Audio_AC3_Encode_Threshold.
        lists.push_back(NumberList("Combo1", "AC3Threshold", NumberItems(10, 250, 10),
                                   &S::Audio_AC3_Encode_Threshold_Index,
                                   &S::Audio_AC3_Encode_Threshold, 3));
    }

  protected:
    void LoadSaved() override { SelectSaved(lists[0]); }
    void LoadDefaults() override { SelectDefault(lists[0]); }
};

class GOPPage : public SettingsPage {
  public:
    GOPPage() : SettingsPage("GOP", "GOP Settings") {
        // Default positions: M 2 of "1".."3" gives 3, N 3 of "1".."5" gives 4, and Sequence 0 of
        // "1".."100" gives 1.
        lists.push_back(NumberList("Combo1", "M", NumberItems(1, 3), &S::M_Index, &S::m, 2));
        lists.push_back(NumberList("Combo2", "N", NumberItems(1, 5), &S::N_Index, &S::N, 3));
        lists.push_back(NumberList("Combo3", "Sequence", NumberItems(1, 100), &S::Sequence_Index,
                                   &S::Sequence, 0));
        // The push order fixes the indices 0..2 that LoadSaved and LoadDefaults pass to SetCheck.
        checks.push_back({"Check1", &S::Restrict_I_Frame});
        checks.push_back({"Check2", &S::Close_Gops});
        checks.push_back({"Check3", &S::AutoGopSize});
    }

  protected:
    void LoadSaved() override {
        for (ListControl& list : lists) {
            SelectSaved(list);
        }
        // SetCheck also writes the field back through ClickCheck, so any nonzero saved value is
        // stored again as 1.
        SetCheck(0, Options().Restrict_I_Frame != 0 ? 1 : 0);
        SetCheck(1, Options().Close_Gops != 0 ? 1 : 0);
        SetCheck(2, Options().AutoGopSize != 0 ? 1 : 0);
    }

    void LoadDefaults() override {
        for (ListControl& list : lists) {
            SelectDefault(list);
        }
        // The defaults also write their fields: Restrict_I_Frame and Close_Gops become 0 and
        // AutoGopSize becomes 1.
        SetCheck(0, 0);
        SetCheck(1, 0);
        SetCheck(2, 1);
    }
};

class CustomPage : public SettingsPage {
  public:
    CustomPage() : SettingsPage("Custom", "Custom Quality") {
        // Defaults: position 6 of "2".."10" is 8, and below that position 11 of "1".."64" and of
        // "1".."128" is 12.
        lists.push_back(NumberList("Combo1", "Low_Pass_Filter", NumberItems(2, 10),
                                   &S::Low_Pass_Filter_Index, &S::Low_Pass_Filter, 6));
        lists.push_back(NumberList("Combo2", "Vertical_Filter", NumberItems(1, 64),
                                   &S::Vertical_Filter_Index, &S::Vertical_Filter, 11));
        lists.push_back(NumberList("Combo3", "Dithered", NumberItems(1, 128), &S::Dithered_Index,
                                   &S::Dithered, 11));
        checks.push_back({"Check1", &S::Low_Pass});
        checks.push_back({"Check2", &S::Vertical});
        checks.push_back({"Check3", &S::Dither});
        // List i is paired with check box i. Each list stays disabled until its box is ticked.
        for (ListControl& list : lists) {
            list.enabled = false;
        }
    }

    // Each box switches the list beside it.
    void ClickCheck(std::size_t index) override {
        SettingsPage::ClickCheck(index);
        // The base call writes the option first. The list is then enabled only for a value of
        // exactly 1.
        lists.at(index).enabled = checks[index].value == 1;
    }

  protected:
    void LoadSaved() override {
        for (ListControl& list : lists) {
            SelectSaved(list);
        }
        const std::int16_t S::*fields[] = {&S::Low_Pass, &S::Vertical, &S::Dither};
        for (std::size_t i = 0; i < 3; ++i) {
            // Only a saved 1 ticks a box. Any other value leaves the box as built (0), leaves its
            // field unwritten and keeps the list disabled.
            if (Options().*fields[i] == 1) {
                SetCheck(i, 1);
            }
        }
    }

    // Only the list positions are reset. The check boxes, their fields and the lists' disabled
    // state stay as they were.
    void LoadDefaults() override {
        for (ListControl& list : lists) {
            SelectDefault(list);
        }
    }
};

}  // namespace

// Each factory returns its page as the base type, with the page's class kept private to this file.
std::unique_ptr<SettingsPage> MakeMatrixPage() { return std::make_unique<MatrixPage>(); }
std::unique_ptr<SettingsPage> MakeAC3CorrectionPage() { return std::make_unique<AC3CorrectionPage>(); }
std::unique_ptr<SettingsPage> MakeGOPPage() { return std::make_unique<GOPPage>(); }
std::unique_ptr<SettingsPage> MakeCustomPage() { return std::make_unique<CustomPage>(); }

}  // namespace velundra::ui::options
