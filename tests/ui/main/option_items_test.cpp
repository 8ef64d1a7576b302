// Clicks on the options menu's switches, radio families and dialog items, and on the
// test-run box: what they change in the records and the marks.
#include "ui/main/option_items.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "support/processes.h"
#include "ui/main/menu_clicks.h"
#include "ui/main/window_hooks.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using Items = std::vector<std::string>;

// Each test starts from fresh records, since SetUp calls Records after the base set-up. TearDown
// empties the four dialog hooks and the stability-test hook before the base teardown, because
// those hooks capture this fixture or a test's locals.
class OptionItemsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
    }
    void TearDown() override {
        // Registering an empty hook undoes WatchDialog, whose lambda holds this fixture's pointer.
        for (ui::Dialog d : {ui::Dialog::AC3Correction, ui::Dialog::Conversion,
                             ui::Dialog::CustomMatrix, ui::Dialog::Default}) {
            ui::RegisterDialog(d, {});
        }
        // The stability-test hook captures a local counter by reference, so it must not outlive
        // the test that set it.
        ui::SetSoftEncodeTest({});
        WindowTest::TearDown();
    }
    // An ASSERT inside a helper ends only the helper, not the test. A menu item that ClickMenuItem
    // does not know therefore fails the test, names the item, and lets the calling loop go on.
    void Click(const std::string& item) { ASSERT_TRUE(ui::ClickMenuItem(marks, item)) << item; }
    // Keeps the family's order and lists only checked items, so comparing with a one-item vector
    // proves that exactly that mark is set.
    Items Marked(const Items& family) const {
        Items marked;
        for (const std::string& item : family) {
            if (marks.Checked(item)) {
                marked.push_back(item);
            }
        }
        return marked;
    }
    // Records the dialogs shown and how.
    std::vector<std::string> shown;
    // The hook's second member gets the modal flag. A dialog shown modally is recorded as its name
    // plus " modal", for example "CustomMatrix modal".
    void WatchDialog(ui::Dialog dialog) {
        ui::RegisterDialog(dialog, {{}, [this, dialog](bool modal) {
                                        shown.push_back(std::string(ui::DialogName(dialog)) +
                                                        (modal ? " modal" : ""));
                                    }});
    }
};

TEST_F(OptionItemsTest, ASwitchTurnsItsOptionOnAndOffWithItsMark) {
    // Pairs each switch with a getter for the field it should drive. The getter maps bools to 0
    // and 1, and maps SaveSettings to 1 only when the field holds 2.
    const std::vector<std::pair<std::string, std::function<int()>>> switches = {
        {"AudioLength", [] { return Options().Audio_Pad; }},
        {"AutomationShow", [] { return Options().Automate; }},
        {"AutoSelectConversion", [] { return Options().AutoSelectConversion; }},
        {"CloseVelund", [] { return Options().Default_Close_Velundra; }},
        {"ConfirmAR", [] { return Options().ConfirmAR; }},
        {"CorrectCRC", [] { return Options().Audio_CorrectCRC; }},
        {"DeleteTemporary", [] { return Options().DeleteTempFiles; }},
        {"DGDecode", [] { return Options().DGDecode; }},
        {"KolmuOverRide", [] { return Options().KolmuOverRide; }},
        {"DummyPGC", [] { return Options().DummyPGC; }},
        {"EnableLOG", [] { return Options().Default_Enable_Log; }},
        {"Equalize", [] { return Options().Equalize; }},
        {"Extreme", [] { return Options().Extreme; }},
        {"MinimizeVelund", [] { return Options().Default_Minimize_Velundra; }},
        {"PauseVelund", [] { return Options().Default_Pause; }},
        {"StripUOP", [] { return Options().Strip_UOP; }},
        {"Originals", [] { return Options().No_ReEncode; }},
        {"ProcessVideo", [] { return Options().ProcessAssets; }},
        {"Trellis", [] { return Options().Trellis; }},
        {"SoftError", [] { return Options().Audio_DeleteRegistryKey; }},
        {"UseDVD", [] { return Options().UseDVD; }},
        {"RemoveLink", [] { return Options().RemoveLink; }},
        {"RemoveButton", [] { return Options().RemoveButton; }},
        {"RemoveAssetsVMG", [] { return Options().RemoveAssetsVMG; }},
        {"RemoveAssets", [] { return Options().RemoveAssets; }},
        {"StripVOBS", [] { return Options().PreviewVOBS; }},
        {"MakeISO", [] { return Options().MakeISO; }},
        {"CorrectAC3", [] { return Options().Audio_Correct_AC3_Delay; }},
        {"AutoSelectVMG", [] { return Options().AutoSelectVMG; }},
        {"AutoSelectVTS", [] { return Options().AutoSelectVTS; }},
        {"FormatConvert", [] { return Options().Conversion; }},
        {"HighlightCheck", [] { return Options().ExamineHighlights; }},
        {"ScenaristMIN", [] { return Options().Sce_Minimize_Script_Import ? 1 : 0; }},
        {"ScenaristCOM", [] { return Options().Sce_Minimize_Compile ? 1 : 0; }},
        {"DisableScript", [] { return velundra::Run().MuxScripts ? 1 : 0; }},
        {"NoAuthor", [] { return velundra::Run().NoAuthor ? 1 : 0; }},
        {"SaveSettings", [] { return Options().Default_Save_Settings == 2 ? 1 : 0; }},
    };
    // Each switch is clicked on and then off. Switches that take others along (AutoSelectVTS,
    // AutoSelectVMG, FormatConvert) come after the items they touch, so those items are already
    // tested when they change.
    for (const auto& [item, field] : switches) {
        Click(item);
        EXPECT_TRUE(marks.Checked(item)) << item;
        // The field must follow the mark right after the click, not at some later save.
        EXPECT_EQ(field(), 1) << item;
        Click(item);
        EXPECT_FALSE(marks.Checked(item)) << item;
        EXPECT_EQ(field(), 0) << item;
    }
    // Saving off is 1, never 0: 0 would read as a first start, which turns saving on.
    EXPECT_EQ(Options().Default_Save_Settings, 1);
}

TEST_F(OptionItemsTest, AFamilyKeepsOneMarkAndItsFieldsAgree) {
    const Items rates = {"Bitrate128", "Bitrate160", "Bitrate192", "Bitrate224",
                         "Bitrate256", "Bitrate320", "Bitrate384", "Bitrate448"};
    // Two clicks in one family leave only the later rate marked.
    Click("Bitrate224");
    Click("Bitrate448");
    EXPECT_EQ(Marked(rates), Items{"Bitrate448"});
    // The index and the bitrate both hold the rate itself, 448, not a position in the list.
    EXPECT_EQ(Options().Audio_Bitrate_Index, 448);
    EXPECT_EQ(Options().Audio_Bitrate, 448);

    const Items brightness = {"IncreaseNo", "Increase15", "Increase25", "Increase35",
                              "Increase50", "Increase75", "IncreaseMax"};
    // A second click on a marked radio keeps it marked, unlike a switch, which would turn off.
    Click("Increase50");
    Click("Increase50");
    EXPECT_EQ(Marked(brightness), Items{"Increase50"});
    // Increase50 is the fifth entry and gives 4, and IncreaseMax, the seventh, gives 6; both match
    // the position counted from 0.
    EXPECT_EQ(Options().HighContrast, 4);
    Click("IncreaseMax");
    EXPECT_EQ(Options().HighContrast, 6);
    // Choosing a brightness does not tick Equalize.
    EXPECT_FALSE(marks.Checked("Equalize"));

    const Items copy = {"CopyFiles", "Reverse", "RebuilderEnable", "NoCopy"};
    Click("NoCopy");
    Click("CopyFiles");
    EXPECT_EQ(Marked(copy), Items{"CopyFiles"});
    Settings_Properties& o = Options();
    // The four fields are read in family order. RebuilderEnable drives SourceCopy, as the next
    // check shows.
    EXPECT_EQ((std::vector<int>{o.CopyFiles, o.Reverse, o.SourceCopy, o.NoCopy}),
              (std::vector<int>{1, 0, 0, 0}));
    Click("RebuilderEnable");
    EXPECT_EQ((std::vector<int>{o.CopyFiles, o.Reverse, o.SourceCopy, o.NoCopy}),
              (std::vector<int>{0, 0, 1, 0}));

    const Items scripts = {"MuxmanFull", "MuxmanMultiple"};
    Click("MuxmanFull");
    EXPECT_EQ(Marked(scripts), Items{"MuxmanFull"});
    EXPECT_EQ(o.SingleMXP, 1);
    Click("MuxmanMultiple");
    EXPECT_EQ(Marked(scripts), Items{"MuxmanMultiple"});
    EXPECT_EQ(o.SingleMXP, 0);

    // The mark and the field are set by hand, as if AudioSoft had been picked earlier. Clicking
    // AudioBesweet twice must then clear both of them and still leave Besweet on.
    marks.Check("AudioSoft");
    o.Audio_SoftEncode = 1;
    Click("AudioBesweet");
    Click("AudioBesweet");
    EXPECT_EQ(Marked({"AudioSoft", "AudioBesweet"}), Items{"AudioBesweet"});
    EXPECT_EQ(o.Audio_Besweet, 1);
    EXPECT_EQ(o.Audio_SoftEncode, 0);
}

TEST_F(OptionItemsTest, EveryClickOnAHighlightStrategyMovesTheMark) {
    // The first strategy's mark before and after a click; the other's is the opposite.
    struct Case {
        // The item clicked, then the first strategy's mark before and after the click.
        const char* clicked;
        bool firstBefore;
        bool firstAfter;
    } cases[] = {
        {"HighlightFirst", false, true},
        {"HighlightFirst", true, false},
        {"HighlightMultiple", true, false},
        {"HighlightMultiple", false, true},
    };
    for (const Case& c : cases) {
        // The pair starts in opposite states, set directly, so each case is independent of the one
        // before it.
        marks.SetChecked("HighlightFirst", c.firstBefore);
        marks.SetChecked("HighlightMultiple", !c.firstBefore);
        Click(c.clicked);
        EXPECT_EQ(marks.Checked("HighlightFirst"), c.firstAfter) << c.clicked << c.firstBefore;
        EXPECT_EQ(marks.Checked("HighlightMultiple"), !c.firstAfter);
        // HighlightsFirst and HighlightsAll always hold opposite values, tracking the marks.
        EXPECT_EQ(Options().HighlightsFirst, c.firstAfter ? 1 : 0);
        EXPECT_EQ(Options().HighlightsAll, c.firstAfter ? 0 : 1);
    }
    // The checks switch enables the pair and leaves its marks alone.
    const bool first = marks.Checked("HighlightFirst");
    // HighlightCheck starts off in fresh records, so the first click turns it on and enables the
    // pair; the second click disables both.
    Click("HighlightCheck");
    EXPECT_TRUE(marks.Enabled("HighlightFirst") && marks.Enabled("HighlightMultiple"));
    Click("HighlightCheck");
    EXPECT_FALSE(marks.Enabled("HighlightFirst") || marks.Enabled("HighlightMultiple"));
    EXPECT_EQ(marks.Checked("HighlightFirst"), first);
    EXPECT_EQ(marks.Checked("HighlightMultiple"), !first);
}

TEST_F(OptionItemsTest, SwitchesThatTakeOthersAlong) {
    // Turning AutoSelectVTS off leaves RemoveAssets checked; only turning it on pulls RemoveAssets
    // along.
    Click("AutoSelectVTS");
    EXPECT_TRUE(marks.Checked("RemoveAssets"));
    Click("AutoSelectVTS");
    EXPECT_TRUE(marks.Checked("RemoveAssets"));
    EXPECT_EQ(Options().RemoveAssets, 1);
    Click("AutoSelectVMG");
    EXPECT_EQ(Options().RemoveAssetsVMG, 1);

    // A format conversion re-encodes; authoring with the source video does not undo it.
    Click("Originals");
    Click("FormatConvert");
    EXPECT_FALSE(marks.Checked("Originals"));
    EXPECT_EQ(Options().No_ReEncode, 0);
    Click("Originals");
    EXPECT_TRUE(marks.Checked("FormatConvert") && marks.Checked("Originals"));
    // Switching off and then on again clears Originals a second time.
    Click("FormatConvert");
    Click("FormatConvert");
    EXPECT_FALSE(marks.Checked("Originals"));
    Click("FormatConvert");
    EXPECT_FALSE(marks.Checked("Originals")) << "switching it off restores nothing";
}

TEST_F(OptionItemsTest, TheFrontEndSwitchOffersTheCopyModeItNeeds) {
    for (auto answer : {platform::MessageAnswer::No, platform::MessageAnswer::Yes}) {
        // NoCopy is chosen first, so the question has a copy mode to change.
        Click("NoCopy");
        // The queued answer is consumed by the message box that StartKolmu raises.
        view.answers = {answer};
        Click("StartKolmu");
        EXPECT_TRUE(marks.Checked("StartKolmu"));
        EXPECT_EQ(Options().Default_Kolmu, 1);
        // Yes swaps NoCopy for CopyFiles; No leaves NoCopy in place and still turns the switch on.
        EXPECT_EQ(Options().CopyFiles, answer == platform::MessageAnswer::Yes ? 1 : 0);
        EXPECT_EQ(Options().NoCopy, answer == platform::MessageAnswer::Yes ? 0 : 1);
        EXPECT_EQ(view.messages.back().request.text,
                  "Set FileCopy options to copy only Menu & IFO files (required for Kolmu)?");
        // The count of messages is taken so the off click can be shown to raise no new box.
        const std::size_t asked = view.messages.size();
        Click("StartKolmu");
        EXPECT_EQ(view.messages.size(), asked) << "switching it off asks nothing";
        EXPECT_EQ(Options().Default_Kolmu, 0);
    }
}

TEST_F(OptionItemsTest, DialogItemsShowTheirDialogs) {
    for (ui::Dialog d : {ui::Dialog::AC3Correction, ui::Dialog::Conversion,
                         ui::Dialog::CustomMatrix, ui::Dialog::Default}) {
        // Every dialog is watched before any click, so each show is recorded in order.
        WatchDialog(d);
    }
    Click("CorrectAC3");  // on
    Click("CorrectAC3");  // off: the dialog stays as it is
    Click("CorrectAC3");  // on again
    Click("AvisynthConversionEditor");
    Click("CreateMatrix");
    Click("DefaultSettings");
    // Three CorrectAC3 clicks give two entries, because only turning it on shows the dialog. Of
    // all the dialogs, only CustomMatrix is shown modally.
    EXPECT_EQ(shown, (std::vector<std::string>{"AC3Correction", "AC3Correction", "Conversion",
                                               "CustomMatrix modal", "Default"}));
    // A window that is not there yet opens nothing and is told in the main log.
    Click("ShowEncoder");
    // The log text is searched, so other lines around the notice do not matter.
    EXPECT_NE(MainLogText().find("Encoder window not available"), std::string::npos);
}

TEST_F(OptionItemsTest, TheStabilityTestRunsOnlyWhenTheUserAgrees) {
    int runs = 0;
    ui::SetSoftEncodeTest([&] { ++runs; });
    // One answer is used per click: the first click gets No and must not run the test, the second
    // gets Yes.
    view.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
    Click("SoftStability");
    EXPECT_EQ(runs, 0);
    Click("SoftStability");
    EXPECT_EQ(runs, 1);
    const platform::MessageRequest& box = view.messages.back().request;
    EXPECT_EQ(box.text, "SoftEncode will now be run to check for stability");
    EXPECT_EQ(box.title, "SoftEncode Stability Test");
    EXPECT_EQ(box.helpContext, 19);
}

TEST_F(OptionItemsTest, ATestRunIsForThisRunOnlyAndLeavesTheSavedOptionAlone) {
    // Ticking the box once made every later job author with the source video, because it
    // set the saved option; now it is the run state's alone.
    marks.Check("Check1");
    ui::Check1_Click(marks);
    EXPECT_TRUE(velundra::Run().ManualTransfer);
    // The run encodes nothing, yet the saved No_ReEncode and the Originals mark stay off.
    EXPECT_TRUE(NoReEncoding()) << "the test run encodes nothing";
    EXPECT_EQ(Options().No_ReEncode, 0);
    EXPECT_FALSE(marks.Checked("Originals"));
    // Unchecking and calling the handler again returns the run state to normal.
    marks.Uncheck("Check1");
    ui::Check1_Click(marks);
    EXPECT_FALSE(velundra::Run().ManualTransfer);
    EXPECT_FALSE(NoReEncoding());
}

TEST_F(OptionItemsTest, TheIndexerPageOpensThroughTheDesktop) {
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    const fs::path opened = dir / "opened";
    // The fake opener writes its arguments, one per line, to the file opened.
    Touch(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + opened.string() + "\n");
    // The script must be executable, or it cannot be found and run through PATH.
    chmod((bin / "xdg-open").c_str(), 0755);
    {
        // PATH names only the fake bin folder, and only for the click; the scope ends before the
        // wait.
        ScopedEnv path("PATH", bin.string());
        Click("DGIndexURL");
    }
    // The opener may finish after the click returns, so the file is polled until it has content.
    ASSERT_TRUE(WaitUntil([&] { return !ReadFile(opened).empty(); }));
    // Exactly one argument is passed: the page.
    EXPECT_EQ(ReadFile(opened), std::string(ui::kIndexerPage) + "\n");
    // Without an opener the page is named in the log list.
    ScopedEnv path("PATH", (dir / "nowhere").string());
    Click("DGIndexURL");
    // The page is named in the last line of the log list instead.
    EXPECT_NE(view.logLines.back().find(ui::kIndexerPage), std::string::npos);
}

}  // namespace
}  // namespace velundra::testing
