// The settings pages without their window: what each load shows and writes, by the saving
// switch, and what the clicks and the close store.
#include "ui/dialogs/options/settings_pages.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/scripted_folder_picker.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using ui::options::GeneralPage;
using ui::options::S;
using ui::options::SettingsPage;

// A page, the texts its lists show with the built-in defaults, and the options the defaults
// write (field, value).
struct PageCase {
    const char* name;
    // Builds a fresh page for each use, so no test reuses a page another loop has already loaded
    // or closed.
    std::function<std::unique_ptr<SettingsPage>()> make;
    // Pairs of list name and the text that list shows at its default position; checked only where
    // the stored positions are ignored or rejected.
    std::vector<std::pair<std::string, std::string>> defaultTexts;
    // Member pointers into S, each with the value the defaults leave there; read back through
    // Options().*field after Load.
    std::vector<std::pair<std::int16_t S::*, int>> defaultFields;
};

// Returns a new vector on every call, so each loop gets its own factories; the general page has no
// factory and is built directly.
std::vector<PageCase> Pages() {
    return {
        {"Encoder", ui::options::MakeEncoderPage,
         {{"Combo5", "2000"}, {"Combo1", "3"}, {"Combo2", "45"}, {"Combo4", "40"},
          {"Combo7", "25"}, {"Combo8", "11"}, {"Combo3", "Auto"}, {"Combo6", "50"}},
         {{&S::CCE_Method, 2}, {&S::CCE_Passes, 3}, {&S::CCE_Passes_Index, 2},
          {&S::CCE_Q_Factor, 45}, {&S::CCE_Q_Factor_Index, 7}, {&S::CCE_Average_Bitrate, 2000},
          {&S::CCE_Average_Bitrate_Index, 30}, {&S::Rejig_Quality, 50}, {&S::Rejig_Index, 20},
          {&S::ECL_Assets, 25}, {&S::ECL_Index, 24}, {&S::Procoder_CQ, 11},
          {&S::Procoder_Index, 10}, {&S::Default_Encode_Threshold, 39}, {&S::Field_Index, 0},
          {&S::Compliant, 0}, {&S::EncodeStills, 0}}},
        {"Matrix", ui::options::MakeMatrixPage, {}, {{&S::CCE_Matrix, 0}}},
        {"AC3Correction", ui::options::MakeAC3CorrectionPage, {{"Combo1", "40"}},
         {{&S::Audio_AC3_Encode_Threshold_Index, 3}, {&S::Audio_AC3_Encode_Threshold, 40}}},
        {"GOP", ui::options::MakeGOPPage, {{"Combo1", "3"}, {"Combo2", "4"}, {"Combo3", "1"}},
         {{&S::M_Index, 2}, {&S::m, 3}, {&S::N_Index, 3}, {&S::N, 4}, {&S::Sequence_Index, 0},
          {&S::Sequence, 1}, {&S::Restrict_I_Frame, 0}, {&S::Close_Gops, 0}, {&S::AutoGopSize, 1}}},
        {"Quality", ui::options::MakeQualityPage,
         {{"Combo1", "Auto"}, {"Combo2", "9"}, {"Combo4", "25"}, {"Combo3", "Auto"}},
         {{&S::Scanning_Index, 0}, {&S::Intra_Index, 1}, {&S::Intra, 9}, {&S::Quantizer_Index, 25},
          {&S::Quantizer, 25}, {&S::FrameType_Index, 0}}},
        {"Custom", ui::options::MakeCustomPage, {{"Combo1", "8"}, {"Combo2", "12"}, {"Combo3", "12"}},
         {{&S::Low_Pass_Filter_Index, 6}, {&S::Low_Pass_Filter, 8}, {&S::Vertical_Filter_Index, 11},
          {&S::Vertical_Filter, 12}, {&S::Dithered_Index, 11}, {&S::Dithered, 12}, {&S::Low_Pass, 0}}},
        {"Default", [] { return std::make_unique<GeneralPage>(); },
         {{"Combo1", "100"}, {"Combo2", "English"}, {"Combo3", "61"}, {"Combo4", "31"}},
         {{&S::Default_Threshold_index, 10}, {&S::Default_Language_Index, 28},
          {&S::Default_SST_index, 60}, {&S::Default_SSTThreshold, 61},
          {&S::Default_SSTSingleThreshold, 30}, {&S::Default_SSTSingle, 31},
          {&S::Default_RewriteSST, 0}, {&S::SourceSet, 0}}},
    };
}

// Searches the page's lists by name; an unknown name returns a marker text instead of failing
// here, so the EXPECT_EQ that uses it reports the missing name.
std::string Shown(SettingsPage& page, const std::string& list) {
    for (const auto& control : page.lists) {
        if (control.name == list) {
            return control.Text();
        }
    }
    return "<no list " + list + ">";
}

class SettingsPagesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    // A position inside the list other than the default, as a saved start would read it.
    static int Other(const ui::options::ListControl& list) {
        // Returns the next position, wrapping at the end: a default of 2 in a three-item list
        // gives 0, and in a forty-item list gives 3. A one-item list gives back its own default,
        // and an empty list would divide by zero.
        return (list.defaultPosition + 1) % static_cast<int>(list.items.size());
    }
    // Writes each list's non-default position into the options through its member pointer, before
    // Load runs, so Load has to either keep these values or replace them.
    static void NonDefaultPositions(SettingsPage& page) {
        for (auto& list : page.lists) {
            Options().*list.position = static_cast<std::int16_t>(Other(list));
        }
    }
};

TEST_F(SettingsPagesTest, OnlySavingSwitchedOnShowsTheStoredPositions) {
    // Saving value (none: absent) and whether the pages show what the record holds.
    const std::vector<std::pair<std::optional<int>, bool>> gates = {
        {std::nullopt, false}, {1, false}, {2, true}, {3, false}};
    // The general page's SST positions count only once they were saved.
    Saved("ReWriteSSTindex", 61);
    Saved("SingleSST", 31);
    // The absent case comes first, before this test writes any Save_Settings value; only the value
    // 2 makes the pages honour the stored positions.
    for (const auto& [saving, open] : gates) {
        if (saving) {
            Saved("Save_Settings", *saving);
        }
        for (const PageCase& c : Pages()) {
            SCOPED_TRACE(std::string(c.name) + " Save_Settings " +
                         (saving ? std::to_string(*saving) : "absent"));
            // Each page starts from cleared settings and fresh options, so no page reads values an
            // earlier page wrote.
            AppSettings.Clear();
            Records();
            auto page = c.make();
            NonDefaultPositions(*page);
            page->Load();
            for (const auto& list : page->lists) {
                const int expected = open ? Other(list) : list.defaultPosition;
                EXPECT_EQ(list.selected, expected) << list.name;
                EXPECT_EQ(Options().*list.position, expected) << list.name;
            }
            // Default texts and fields are checked only when saving is off, because with it on the
            // lists show the stored positions.
            if (!open) {
                for (const auto& [list, text] : c.defaultTexts) {
                    EXPECT_EQ(Shown(*page, list), text) << list;
                }
                for (const auto& [field, value] : c.defaultFields) {
                    EXPECT_EQ(Options().*field, value);
                }
            }
        }
    }
}

TEST_F(SettingsPagesTest, APositionOutsideItsListTakesTheDefaultAndIsLoggedOnce) {
    Saved("Save_Settings", 2);
    for (const PageCase& c : Pages()) {
        SCOPED_TRACE(c.name);
        auto page = c.make();
        // -1 is below every list and 5000 is above every list, and 5000 still fits the int16
        // field.
        for (int stored : {-1, 5000}) {
            for (auto& list : page->lists) {
                Options().*list.position = static_cast<std::int16_t>(stored);
            }
            page->Load();
            for (const auto& [list, text] : c.defaultTexts) {
                EXPECT_EQ(Shown(*page, list), text) << list;
            }
            for (const auto& list : page->lists) {
                // The expected log line names the list by its savedAs key and the stored value, so
                // each value and list pair has its own line.
                const std::string line = "Stored " + list.savedAs + " position " +
                                         std::to_string(stored) + " is outside its list";
                const std::string log = MainLogText();
                const std::size_t first = log.find(line);
                EXPECT_NE(first, std::string::npos) << line;
                // A second search starting one character past the first hit must find nothing, so
                // each out-of-range value is logged exactly once, even though the same page is
                // loaded twice.
                EXPECT_EQ(log.find(line, first + 1), std::string::npos) << line;
            }
        }
    }
}

TEST_F(SettingsPagesTest, ListsReachTheOptionsOnlyWhenThePageCloses) {
    for (const PageCase& c : Pages()) {
        auto page = c.make();
        page->Load();
        for (auto& list : page->lists) {
            SCOPED_TRACE(std::string(c.name) + " " + list.name);
            const int before = Options().*list.position;
            // Changing the selection alone must leave the options as they are; lists reach the
            // options only on Close.
            list.selected = 0;
            EXPECT_EQ(Options().*list.position, before);
        }
        // With the program ending, Close writes the default positions rather than the selections,
        // and the page does not count as closed.
        page->Close(/*programEnding=*/true);
        for (auto& list : page->lists) {
            EXPECT_EQ(Options().*list.position, list.defaultPosition) << c.name << " " << list.name;
        }
        EXPECT_FALSE(page->ClosedOnce());
        page->Close(false);
        EXPECT_TRUE(page->ClosedOnce());
        for (auto& list : page->lists) {
            EXPECT_EQ(Options().*list.position, 0) << c.name << " " << list.name;
        }
    }
    // The value halves follow the positions.
    EXPECT_EQ(Options().Default_SSTThreshold, 1);
    EXPECT_EQ(Options().Procoder_CQ, 1);
}

TEST_F(SettingsPagesTest, EncoderAndMatrixCodesFollowTheirOwnRules) {
    Saved("Save_Settings", 2);
    // Stored method, option shown, method afterwards.
    for (const auto& [stored, shown, after] : std::vector<std::tuple<int, int, int>>{
             {1, 1, 1}, {3, 3, 3}, {0, 0, 0}, {5, 0, 0}, {-2, 0, 0}}) {
        Options().CCE_Method = static_cast<std::int16_t>(stored);
        auto page = ui::options::MakeEncoderPage();
        page->Load();
        EXPECT_EQ(page->options.selected, shown) << stored;
        EXPECT_EQ(Options().CCE_Method, after) << stored;
    }
    // A matrix code that names none selects nothing and stays until the user chooses.
    for (const auto& [stored, shown] : std::vector<std::pair<int, int>>{{3, 3}, {4, 4}, {7, 0}}) {
        Options().CCE_Matrix = static_cast<std::int16_t>(stored);
        auto page = ui::options::MakeMatrixPage();
        page->Load();
        EXPECT_EQ(page->options.selected, shown) << stored;
        EXPECT_EQ(Options().CCE_Matrix, stored);
        page->ClickOption(4);
        EXPECT_EQ(Options().CCE_Matrix, 4);
    }
    auto encoder = ui::options::MakeEncoderPage();
    encoder->Load();
    // The check's value is set before the click, because the click handler reads the box's state
    // rather than toggling it.
    encoder->checks[1].value = 1;
    encoder->ClickCheck(1);
    EXPECT_EQ(Options().EncodeStills, 1) << "a check box writes at once";
    std::vector<std::string> shown;
    // The hook records page names in place of opening them; buttons 0 and 1 ask for GOP and
    // Quality, in that order.
    encoder->showPage = [&](std::string_view name) { shown.emplace_back(name); };
    encoder->PressButton(0);
    encoder->PressButton(1);
    EXPECT_EQ(shown, (std::vector<std::string>{"GOP", "Quality"}));
}

TEST_F(SettingsPagesTest, TheQualitySwitchEnablesTheTemplatesAndTheCustomValues) {
    auto page = ui::options::MakeQualityPage();
    page->Load();  // no saved options: the templates are off
    // A reference, so later assertions see the enabled state that the presses and clicks change.
    const auto& detailed = page->buttons[2];
    EXPECT_EQ(page->options.enabled, std::vector<bool>(4, false));
    EXPECT_FALSE(detailed.enabled);
    // The first press turns templates on with a template chosen, so Detailed stays 0.
    page->PressButton(1);  // on, with a template chosen
    EXPECT_EQ(Options().Templates, 1);
    EXPECT_EQ(Options().Detailed, 0);
    page->ClickOption(3);
    EXPECT_EQ(Options().CCE_Quality_Setting, 3);
    EXPECT_TRUE(detailed.enabled);
    // Choosing option 3 enables the detailed button but does not set Detailed; only pressing the
    // switch does.
    EXPECT_EQ(Options().Detailed, 0) << "only the switch sets it";
    page->PressButton(1);  // off
    EXPECT_EQ(page->options.enabled, std::vector<bool>(4, false));
    EXPECT_FALSE(detailed.enabled);
    EXPECT_EQ(Options().Templates, 0);
    // The third press turns templates back on while option 3 (custom) is chosen, and only then is
    // Detailed set to 1.
    page->PressButton(1);  // on again with the custom choice
    EXPECT_EQ(Options().Detailed, 1);

    // Saved: custom chosen; the switch's saved state decides whether it is usable.
    Saved("Save_Settings", 2);
    for (int templates : {1, 0}) {
        Options().CCE_Quality_Setting = 3;
        Options().Templates = static_cast<std::int16_t>(templates);
        Options().Detailed = 0;
        auto saved = ui::options::MakeQualityPage();
        saved->Load();
        EXPECT_EQ(saved->options.selected, 3);
        EXPECT_EQ(saved->options.enabled[3], templates == 1);
        EXPECT_EQ(saved->buttons[2].enabled, templates == 1);
        // Load shows the saved custom choice and enables it only when Templates is 1, but never
        // sets Detailed.
        EXPECT_EQ(Options().Detailed, 0);
    }
}

TEST_F(SettingsPagesTest, CustomBoxesSwitchTheirListsAndWriteAtOnce) {
    Saved("Save_Settings", 2);
    Options().Vertical = 1;
    Options().Low_Pass = 0;
    // Load derives each value from its position: index 127 gives Dithered 128.
    Options().Dithered_Index = 127;
    auto page = ui::options::MakeCustomPage();
    page->Load();
    EXPECT_EQ(Options().Dithered, 128);
    EXPECT_EQ(Options().Low_Pass_Filter, 2);
    // Low_Pass 0 disables list 0, and Vertical 1 enables list 1 and ticks check 1.
    EXPECT_FALSE(page->lists[0].enabled);
    EXPECT_TRUE(page->lists[1].enabled);
    EXPECT_TRUE(page->checks[1].value == 1);
    page->checks[0].value = 1;
    page->ClickCheck(0);
    EXPECT_TRUE(page->lists[0].enabled);
    EXPECT_EQ(Options().Low_Pass, 1);
    page->lists[0].selected = 4;
    page->checks[0].value = 0;
    page->ClickCheck(0);
    EXPECT_FALSE(page->lists[0].enabled);
    page->Close(false);
    // Selection 4 becomes level 6 (position plus two, as the default index 6 gives 8); Close
    // writes it even though the box left the list disabled.
    EXPECT_EQ(Options().Low_Pass_Filter, 6) << "a disabled list keeps its level";
}

TEST_F(SettingsPagesTest, GeneralSstPositionZeroIsAChoiceOnlyWhenStored) {
    Saved("Save_Settings", 2);
    Options().Default_SST_index = 0;
    Options().Default_SSTSingleThreshold = 0;
    Options().Default_Language_Index = 0;
    Options().Default_Threshold_index = 0;
    {
        // With neither SST record saved, stored positions of 0 are ignored and the defaults 61 and
        // 31 show, while lists 1 and 2 show their position-0 items.
        GeneralPage page;  // neither SST value was ever saved
        page.Load();
        EXPECT_EQ(Shown(page, "Combo3"), "61");
        EXPECT_EQ(Shown(page, "Combo4"), "31");
        EXPECT_EQ(Shown(page, "Combo2"), "ALL");
        EXPECT_EQ(Shown(page, "Combo1"), "0");
    }
    // Once both records exist, position 0 is a real choice: it shows "1" and writes value 1.
    Saved("ReWriteSSTindex", 0);
    Saved("SingleSST", 0);
    Options().Default_SST_index = 0;
    Options().Default_SSTSingleThreshold = 0;
    GeneralPage page;
    page.Load();
    EXPECT_EQ(Shown(page, "Combo3"), "1");
    EXPECT_EQ(Shown(page, "Combo4"), "1");
    EXPECT_EQ(Options().Default_SSTThreshold, 1);
    EXPECT_EQ(Options().Default_SSTSingle, 1);
}

TEST_F(SettingsPagesTest, GeneralFoldersAreCompletedWithTheirDrive) {
    // Text, drive, stored text.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"Movies", "/media/disk", "/media/disk/Movies"},
        {"Movies", "/", "/Movies"},
        {"/media/disk/Movies", "/media/disk", "/media/disk/Movies"},
        {"/srv/share", "/media/disk", "/srv/share"},
        {"", "/media/disk", ""},
        {"Movies", "", "Movies"},
    };
    for (const auto& [text, drive, stored] : cases) {
        GeneralPage page;
        page.Load();
        page.texts[1].text = text;
        // An empty drive is given index -1; otherwise destination uses index 0 and source uses
        // index 2, and Close stores that index as SourceDrive.
        page.destination = {drive.empty() ? -1 : 0, drive};
        page.texts[0].text = text;
        page.source = {drive.empty() ? -1 : 2, drive};
        page.Close(false);
        // A relative text is joined to its drive without doubling the slash under "/"; absolute
        // and empty texts, and any text with no drive, are stored unchanged.
        EXPECT_EQ(Options().DestText, stored) << text << " on " << drive;
        EXPECT_EQ(Options().SourceText, stored) << text << " on " << drive;
        EXPECT_EQ(Options().DestDriveText, drive);
        EXPECT_EQ(Options().SourceDrive, drive.empty() ? -1 : 2);
    }
}

TEST_F(SettingsPagesTest, GeneralSetBoxesAndFolderButtons) {
    GeneralPage page;
    page.Load();
    EXPECT_FALSE(page.sourceEnabled);
    EXPECT_FALSE(page.buttons[0].enabled);
    page.checks[0].value = 1;
    page.ClickCheck(0);
    EXPECT_EQ(Options().SourceSet, 1);
    EXPECT_TRUE(page.sourceEnabled);
    EXPECT_TRUE(page.texts[0].enabled);

    // Without the demuxer in the program folder the source button opens no picker.
    ScriptedFolderPicker picker("/media/disk/Films");
    // PGCDemux.exe is not yet in the program folder, so the press shows one error message and the
    // picker receives no request.
    page.PressButton(0);
    EXPECT_TRUE(picker.requests.empty());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.title, "Error opening folder");
    EXPECT_EQ(view.messages[0].request.helpContext, 2);
    // Creating the demuxer file lets the next press open the picker, and its scripted answer fills
    // the source text.
    Touch("PGCDemux.exe");
    page.PressButton(0);
    ASSERT_EQ(picker.requests.size(), 1u);
    EXPECT_EQ(picker.requests[0].title, "Please select your DEFAULT SOURCE Folder");
    EXPECT_EQ(page.texts[0].text, "/media/disk/Films");
    // A cancelled pick leaves the text; the destination row is still disabled.
    ScriptedFolderPicker cancel;
    page.PressButton(0);
    EXPECT_EQ(page.texts[0].text, "/media/disk/Films");
    page.PressButton(1);
    EXPECT_EQ(cancel.requests.size(), 1u) << "a disabled button does nothing";
}

}  // namespace
}  // namespace velundra::testing
