// The set-up wizard's pages and choices without its widgets: the step machine as one table,
// the drive committed at the opening with its default output folder, the output folder
// picker and the choices of language and size written where the job reads them.
#include "ui/dialogs/wizard/wizard_flow.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/language_file.h"
#include "core/settings.h"
#include "model/dvd_tables.h"
#include "model/model_roots.h"
#include "support/scripted_folder_picker.h"
#include "ui/dialogs/wizard/wizard_test_support.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;
using ui::WizardStep;

// The destination picks the base folder: 0 uses the fixed drive's root, while 1 and 2 use the
// documents folder. In the label, spaces, slashes and backslashes become underscores and colons
// are dropped, so "A:B/C\\D" becomes "AB_C_D". The drive root is given with a trailing slash and
// the documents folder without one, yet both results have exactly one separator.
TEST(WizardDefaultFolder, TheLabelNamesTheFolderUnderTheChosenDestination) {
    struct Case {
        const char* label;
        int destination;
        const char* expected;
    };
    const Case cases[] = {
        {"MY DISC", 0, "/mnt/c/MY_DISC"},
        {"MY DISC", 1, "/home/u/Documents/MY_DISC"},
        {"MY DISC", 2, "/home/u/Documents/MY_DISC"},
        {"A:B/C\\D", 0, "/mnt/c/AB_C_D"},
        // No label: no default, rather than the drive or the documents folder itself.
        {"", 0, ""},
        {"", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + std::to_string(c.destination));
        EXPECT_EQ(ui::DefaultOutputFolder(c.label, c.destination, "/mnt/c/", "/home/u/Documents"),
                  c.expected);
    }
    // Without a drive root there is no default, even when a label is given.
    EXPECT_EQ(ui::DefaultOutputFolder("MY DISC", 0, "", "/home/u/Documents"), "")
        << "no fixed drive";
}

class WizardFlowTest : public WizardTest {};

TEST_F(WizardFlowTest, OpeningCommitsTheDriveThatHoldsADvdWithItsDefaultFolder) {
    // Pgcdemux is set in advance so the test can see Open clear it.
    velundra::Run().Pgcdemux = true;  // a folder was read before
    ui::WizardFlow wizard;
    wizard.Open();

    EXPECT_EQ(wizard.Step(), WizardStep::Drive);
    // The drive holding the DVD is listed second, and it is still the one selected for the source,
    // so Open picks by content and not by position.
    EXPECT_EQ(view.drives[platform::DriveListId::Wizard],
              (std::vector<std::string>{"/dev/sr9", dvd.string()}));
    EXPECT_EQ(view.SelectedDrive(platform::DriveListId::Source), dvd.string());
    EXPECT_EQ(wizard.Summary().drive, dvd.string());
    EXPECT_EQ(wizard.Screen().caption, "Wizard - Selected Disc Title: MY_DISC");
    const std::string folder = (fixed / "MY_DISC").string();
    // The default folder is committed in three places: ChosenOutputPath, the output field and the
    // summary.
    EXPECT_EQ(ChosenOutputPath, folder);
    EXPECT_EQ(view.Text(platform::ViewText::OutputFolder), folder);
    EXPECT_EQ(wizard.Summary().output, folder);
    EXPECT_TRUE(view.tree.Exists("chk1")) << "the source tree was read from the drive";
    EXPECT_FALSE(velundra::Run().Pgcdemux) << "a drive is demuxed by the drive's demuxer";

    // Opening again lists the settings' drives anew rather than adding them twice.
    wizard.Open();
    EXPECT_EQ(view.drives[platform::DriveListId::SettingsSource].size(), 2u);
}

TEST_F(WizardFlowTest, WithALanguageFileInUseThePromptsAreItsTexts) {
    WizardTexts.DrivePrompt = "Choisissez le lecteur";
    // The file's texts are used only while AlternateGUI is set, which is why it is turned on here.
    WizardTexts.StartPrompt = "";  // a line the file left empty keeps the English
    velundra::Run().AlternateGUI = true;
    ui::WizardFlow wizard;
    wizard.Open();
    EXPECT_EQ(wizard.Screen().prompt, "Choisissez le lecteur");
    // The encoder is chosen first, since without one NEXT is disabled on the encoder page and the
    // six presses would not reach the start page.
    wizard.EncoderChosen("Quenc");
    for (int i = 0; i < 6; ++i) {
        wizard.Next();
    }
    EXPECT_EQ(wizard.Screen().any2Caption, "Press to Start Processing");
    // The shared texts are reset so later tests see the English prompts.
    WizardTexts = {};
}

TEST_F(WizardFlowTest, WithoutAnOpticalDriveNothingIsCommitted) {
    // With the fixture's drive list cut to its first entry, the wizard lists no drive, the caption
    // has no disc title and an earlier output choice stays untouched.
    drives.resize(1);
    ChosenOutputPath = "/earlier/choice";
    ui::WizardFlow wizard;
    wizard.Open();
    EXPECT_TRUE(view.drives[platform::DriveListId::Wizard].empty());
    EXPECT_EQ(wizard.Screen().caption, "Wizard");
    EXPECT_EQ(ChosenOutputPath, "/earlier/choice");
}

// Every press of NEXT and PREVIOUS from the opening to the start page and back, with what
// the window shows after it; each visit of the language and size pages starts again from
// "English" and "100" and commits them.
TEST_F(WizardFlowTest, NextAndPreviousWalkThePagesInOrder) {
    enum class Do { Next, Back, PickLanguage5, ChooseEncoder };
    struct Row {
        Do action;
        WizardStep step;
        const char* prompt;  // "" when hidden
        bool list, folder, encoders, any2;
        const char* any2Caption;
        bool next, nextEnabled;
        std::string language;  // the language of the summary after it
    };
    // This is the language that Select(5) picks on the language page.
    const std::string fifth = DvdTables().Language_Array(5);
    const char* kAny2 = "Show Advanced Encoder Settings";
    const char* kPage2 = "Choose your Output Location or accept the default shown";
    // The step after each press is one ahead of the page on screen: Language while the output page
    // shows, Threshold while the language list shows, Encoder while the size list shows and
    // Advanced while the encoders show. PREVIOUS on the first page and NEXT on the start page both
    // change nothing. NEXT on the encoder page does nothing until an encoder is chosen. After the
    // start page has been reached, the Any2 caption reads "Press for Advanced Encoder Settings".
    const Row rows[] = {
        {Do::Back, WizardStep::Drive, "Select your drive containing your DVD", true, false, false, false, kAny2, true, true, ""},
        {Do::Next, WizardStep::Language, kPage2, false, true, false, false, kAny2, true, true, ""},
        {Do::Next, WizardStep::Threshold, "Select your preferred Language to keep (if it exists)", true, false, false, false, kAny2, true, true, "English"},
        {Do::PickLanguage5, WizardStep::Threshold, "Select your preferred Language to keep (if it exists)", true, false, false, false, kAny2, true, true, fifth},
        {Do::Next, WizardStep::Encoder, "Select the Minimum Menu Size to Process", true, false, false, false, kAny2, true, true, fifth},
        {Do::Back, WizardStep::Threshold, "Select your preferred Language to keep (if it exists)", true, false, false, false, kAny2, true, true, "English"},
        {Do::Next, WizardStep::Encoder, "Select the Minimum Menu Size to Process", true, false, false, false, kAny2, true, true, "English"},
        {Do::Next, WizardStep::Advanced, "", false, false, true, false, kAny2, true, false, "English"},
        {Do::Next, WizardStep::Advanced, "", false, false, true, false, kAny2, true, false, "English"},
        {Do::Back, WizardStep::Encoder, "Select the Minimum Menu Size to Process", true, false, false, false, kAny2, true, true, "English"},
        {Do::Next, WizardStep::Advanced, "", false, false, true, false, kAny2, true, false, "English"},
        {Do::ChooseEncoder, WizardStep::Advanced, "", false, false, true, false, kAny2, true, true, "English"},
        {Do::Next, WizardStep::Optional, "", false, false, false, true, kAny2, true, true, "English"},
        {Do::Next, WizardStep::Start, "", false, false, false, true, "Press to Start Processing", false, true, "English"},
        {Do::Next, WizardStep::Start, "", false, false, false, true, "Press to Start Processing", false, true, "English"},
        {Do::Back, WizardStep::Optional, "", false, false, false, true, "Press for Advanced Encoder Settings", true, true, "English"},
        {Do::Back, WizardStep::Advanced, "", false, false, true, false, "Press for Advanced Encoder Settings", true, true, "English"},
        {Do::Back, WizardStep::Encoder, "Select the Minimum Menu Size to Process", true, false, false, false, "Press for Advanced Encoder Settings", true, true, "English"},
        {Do::Back, WizardStep::Threshold, "Select your preferred Language to keep (if it exists)", true, false, false, false, "Press for Advanced Encoder Settings", true, true, "English"},
        {Do::Back, WizardStep::Language, kPage2, false, true, false, false, "Press for Advanced Encoder Settings", true, true, "English"},
        {Do::Back, WizardStep::Drive, "Select your drive containing your DVD", true, false, false, false, "Press for Advanced Encoder Settings", true, true, "English"},
    };
    ui::WizardFlow wizard;
    wizard.Open();
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE("row " + std::to_string(n++));
        // The language is cleared before each action, so the check at the language step sees only
        // a commit made by this action.
        Options().Default_Language.clear();
        switch (r.action) {
            case Do::Next:
                wizard.Next();
                break;
            case Do::Back:
                wizard.Back();
                break;
            case Do::PickLanguage5:
                wizard.Select(5);
                break;
            case Do::ChooseEncoder:
                wizard.EncoderChosen("Quenc");
                break;
        }
        const ui::WizardScreen& s = wizard.Screen();
        // Steps are compared by their names so that a failure prints readable values.
        EXPECT_EQ(ui::StepName(wizard.Step()), ui::StepName(r.step));
        // The prompt counts only while it is shown, and a hidden prompt compares as "".
        EXPECT_EQ(s.promptShown ? s.prompt : std::string(), r.prompt);
        EXPECT_EQ(s.listShown, r.list);
        EXPECT_EQ(s.folderButtonShown, r.folder);
        EXPECT_EQ(s.encodersShown, r.encoders);
        EXPECT_EQ(s.any2Shown, r.any2);
        EXPECT_EQ(s.any2Caption, r.any2Caption);
        EXPECT_EQ(s.nextShown, r.next);
        EXPECT_EQ(s.nextEnabled, r.nextEnabled);
        EXPECT_EQ(wizard.Summary().language, r.language);
        // Each arrival on the language page, and each pick there, commits the language.
        if (r.step == WizardStep::Threshold) {
            EXPECT_EQ(Options().Default_Language, r.language);
            EXPECT_EQ(view.Text(platform::ViewText::SettingsMenuLanguage), r.language);
        }
    }
    // The size page committed "100", both to the summary and to the settings' threshold field.
    EXPECT_EQ(wizard.Summary().size, "100");
    EXPECT_EQ(view.Text(platform::ViewText::SettingsThreshold), "100");
    EXPECT_EQ(wizard.Summary().encoder, "Quenc");

    // An encoder chosen once counts for the later openings of the program's run.
    wizard.Open();
    for (int i = 0; i < 4; ++i) {
        wizard.Next();
    }
    // Four presses of NEXT reach the encoder page, and NEXT is already enabled there.
    EXPECT_EQ(wizard.Step(), WizardStep::Advanced);
    EXPECT_TRUE(wizard.Screen().nextEnabled);
}

TEST_F(WizardFlowTest, AnExistingDefaultFolderMustBeReplacedByAPickedOne) {
    fs::create_directories(fixed / "MY_DISC");
    ui::WizardFlow wizard;
    wizard.Open();
    // When the default folder already exists, Open commits no output folder.
    EXPECT_EQ(ChosenOutputPath, "");
    EXPECT_EQ(view.Text(platform::ViewText::OutputFolder), "");
    wizard.Next();
    // The prompt drops "or accept the default shown" because no default was committed.
    EXPECT_EQ(wizard.Screen().prompt, "Choose your Output Location");
    // NEXT with no output folder is refused: the step stays at Language and one message asks for a
    // folder.
    wizard.Next();
    EXPECT_EQ(wizard.Step(), WizardStep::Language);
    EXPECT_EQ(view.MessageTexts(), std::vector<std::string>{"Please select the Output Location"});

    {
        ScriptedFolderPicker cancelled;
        // A cancelled picker asks once, with the title "Output Location", and leaves the output
        // empty.
        wizard.PickOutputFolder();
        ASSERT_EQ(cancelled.requests.size(), 1u);
        EXPECT_EQ(cancelled.requests[0].title, "Output Location");
        EXPECT_EQ(ChosenOutputPath, "");
    }
    const std::string picked = (dir / "new job").string();
    ScriptedFolderPicker picker(picked);
    wizard.PickOutputFolder();
    EXPECT_EQ(ChosenOutputPath, picked);
    EXPECT_EQ(wizard.Summary().output, picked);

    // PREVIOUS lists the drives again but leaves the choices made; choosing the drive again
    // brings its default back.
    wizard.Back();
    EXPECT_EQ(wizard.Step(), WizardStep::Drive);
    EXPECT_EQ(ChosenOutputPath, picked);
    fs::remove(fixed / "MY_DISC");
    wizard.Select(1);
    EXPECT_EQ(ChosenOutputPath, (fixed / "MY_DISC").string());
}

TEST_F(WizardFlowTest, APickedFolderThatExistsGoesThroughTheExistingFolderCheck) {
    struct Case {
        const char* what;
        bool withFile;
        platform::MessageAnswer answer;
        bool kept;
    };
    // An empty folder is kept even with No queued as the answer. A folder with files is kept only
    // if the answer is Yes, and No clears the choice. Either way a sibling folder's file must
    // survive.
    const Case cases[] = {
        {"an empty folder", false, platform::MessageAnswer::No, true},
        {"a folder with files the user keeps", true, platform::MessageAnswer::No, false},
        {"a folder with files the user lets go", true, platform::MessageAnswer::Yes, true},
    };
    const fs::path sentinel = dir / "sentinel";
    fs::create_directories(sentinel);
    std::ofstream(sentinel / "keep.txt") << "keep";
    ui::WizardFlow wizard;
    wizard.Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / "existing";
        fs::create_directories(folder);
        if (c.withFile) {
            std::ofstream(folder / "old.txt") << "old";
        }
        view.answers = {c.answer};
        ScriptedFolderPicker picker(folder.string());
        wizard.PickOutputFolder();
        EXPECT_EQ(ChosenOutputPath, c.kept ? folder.string() : "");
        EXPECT_EQ(wizard.Summary().output, ChosenOutputPath);
        EXPECT_EQ(view.Text(platform::ViewText::OutputFolder), ChosenOutputPath);
        EXPECT_TRUE(fs::exists(sentinel / "keep.txt"));
        // The folder is removed so that each case creates it fresh.
        fs::remove_all(folder);
    }

    // A drive's root is no job folder: the job goes into a folder named after the disc.
    ScriptedFolderPicker root(fixed.string());
    wizard.PickOutputFolder();
    EXPECT_EQ(ChosenOutputPath, (fixed / "MY DISC").string());
    EXPECT_EQ(wizard.Summary().output, ChosenOutputPath);
}

}  // namespace
}  // namespace velundra::testing
