// The source and output controls: a drive choice reads the disc and proposes a working
// folder after its label or the presets, the folder buttons pick and check, and the pair of
// default-output options asks before it moves the proposed folder.
#include "ui/main/source_output.h"

#include <cstdlib>
#include <functional>

#include "core/drive_helpers.h"
#include "job/pipeline_state.h"
#include "platform/drives.h"
#include "reader/source_tree_inputs.h"
#include "support/iso_image.h"
#include "support/scripted_folder_picker.h"
#include "window_test_support.h"

namespace velundra::testing {
namespace {

using platform::MessageAnswer;
using platform::ViewText;

// A disc drive holding the PAL test disc, whose image carries the label "MY DISC: 2"; a
// fixed drive as the main drive; a home folder with its documents folder.
class SourceOutputTest : public WindowTest {
protected:
    // Builds a disc drive whose VIDEO_TS links to the PAL test disc and whose device is an image
    // labelled "MY DISC: 2", plus a fixed drive that serves as the main drive.
    void SetUp() override {
        WindowTest::SetUp();
        Records();
        const char* discs = std::getenv("VELUNDRA_DISCS");
        // The test discs come from VELUNDRA_DISCS; without it, SetUp stops the test here.
        ASSERT_NE(discs, nullptr);
        fs::create_directories(mount);
        fs::create_directory_symlink(fs::path(discs) / "pal" / "VIDEO_TS", mount / "VIDEO_TS");
        WriteIsoImage(dir / "disc.iso", "MY DISC: 2");
        fs::create_directories(fixed);
        fs::create_directories(documents);
        drives = {{mount.string(), (dir / "disc.iso").string(), "iso9660",
                   platform::DriveType::Optical},
                  {fixed.string(), "/dev/fake", "ext4", platform::DriveType::Fixed}};
        // The lambda reads the member on every call, so a test can edit drives, as
        // ADriveWithoutALabelProposesNoFolder does, after SetUp.
        platform::SetDriveSource([this] { return drives; });
        // The main drive carries a trailing slash, as a drive root does.
        FirstFixedDrive = fixed.string() + "/";
        view.texts[ViewText::SettingsThreshold] = "0";
        view.texts[ViewText::SettingsMenuLanguage] = "ALL";
        view.drives[platform::DriveListId::Source] = {mount.string()};
        view.selectedDrive[platform::DriveListId::Source] = 0;
        // These globals outlive the fixture, so they are emptied both here and in TearDown.
        ChosenOutputPath.clear();
        VolumeLabel.clear();
        JobRunning = false;
    }
    void TearDown() override {
        // Drops the drive source, whose lambda captures this fixture.
        platform::SetDriveSource(nullptr);
        FirstFixedDrive.clear();
        VolumeLabel.clear();
        ChosenOutputPath.clear();
        WindowTest::TearDown();
    }
    std::string Output() const { return view.Text(ViewText::OutputFolder); }

    fs::path mount{dir / "media" / "disc"};
    fs::path fixed{dir / "fixed"};
    fs::path user{dir / "user"};
    fs::path documents{user / "Documents"};
    // HOME points at user, so the documents folder resolves to user/Documents.
    ScopedEnv homeVar{"HOME", (dir / "user").string()};
    ScopedEnv xdgVar{"XDG_CONFIG_HOME", (dir / "xdg").string()};
    CatchProgramEnd catchEnd;
    std::vector<platform::Drive> drives;
};

TEST(FolderNameFromLabel, BlanksBecomeUnderscoresAndColonsGo) {
    // Blanks become underscores and colons are dropped: "MY DISC: 2" becomes "MY_DISC_2", and the
    // two blanks in "A:B  C" give two underscores.
    EXPECT_EQ(ui::FolderNameFromLabel("MY DISC: 2"), "MY_DISC_2");
    EXPECT_EQ(ui::FolderNameFromLabel("A:B  C"), "AB__C");
    EXPECT_EQ(ui::FolderNameFromLabel(""), "");
}

TEST(LowOnSpace, AThousandMegabytesIsLowAndOneMoreIsNot) {
    // The limit is inclusive: 1000 MB counts as low, and anything above it, even 1000.5, does not.
    EXPECT_TRUE(ui::LowOnSpace(0));
    EXPECT_TRUE(ui::LowOnSpace(1000));
    EXPECT_FALSE(ui::LowOnSpace(1000.5));
    EXPECT_FALSE(ui::LowOnSpace(1001));
}

TEST_F(SourceOutputTest, ADriveChoiceReadsTheDiscAndProposesAWorkingFolder) {
    struct Case {
        const char* name;
        std::function<void(Settings_Properties&)> options;
        std::function<std::string()> expected;
    };
    // The preset destination folder used by the preset cases.
    const fs::path dest = dir / "dest";
    const std::vector<Case> cases = {
        {"root of the main drive, after the label",
         [](Settings_Properties&) {},
         [&] { return (fixed / "MY_DISC_2").string(); }},
        {"documents folder",
         [](Settings_Properties& o) { o.Default_OutputDestination = 1; },
         [&] { return (documents / "MY_DISC_2").string(); }},
        {"preset destination folder loses one trailing separator",
         [&](Settings_Properties& o) {
             // One trailing "/" is dropped before the label folder is joined.
             o.DestSet = 1;
             o.DestText = dest.string() + "/";
         },
         [&] { return (dest / "MY_DISC_2").string(); }},
        {"preset destination drive when the folder is empty",
         [&](Settings_Properties& o) {
             // DestText stays empty, so the destination drive is used instead.
             o.DestSet = 1;
             o.DestDriveText = fixed.string();
         },
         [&] { return (fixed / "MY_DISC_2").string(); }},
        {"preset working-folder name",
         [](Settings_Properties& o) {
             // The working-folder name replaces the label but stays under the main drive.
             o.WorkingSet = 1;
             o.WorkingText = "Job";
         },
         [&] { return (fixed / "Job").string(); }},
        {"a recovery being prepared proposes nothing",
         [](Settings_Properties&) { velundra::Run().Recover = true; },
         [] { return std::string(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are cleared and recreated, so one case's options cannot leak into the next.
        AppSettings.Clear();
        RunState.Clear();
        Records();
        c.options(Options());
        // This state is set up so the click has to reset it: demuxing on, the Go button reading
        // "Begin Recovery", and an old output folder.
        velundra::Run().Pgcdemux = true;
        view.SetText(ViewText::Go, "Begin Recovery");
        view.SetText(ViewText::OutputFolder, "/old");
        ChosenOutputPath = "/old";
        ui::combo1_Click();
        EXPECT_EQ(Output(), c.expected());
        EXPECT_EQ(ChosenOutputPath, c.expected());
        EXPECT_EQ(VolumeLabel, "MY_DISC_2");
        // The disc is read into the tree even when no folder is proposed.
        EXPECT_TRUE(view.tree.Exists("chk1"));
        EXPECT_EQ(view.Text(ViewText::Go), "Start");
        EXPECT_FALSE(velundra::Run().Pgcdemux);
    }
    // The trailing separator goes from the option itself, once.
    Options().DestSet = 1;
    // With "//", one separator is stripped from the option itself, leaving dest + "/", and joining
    // "X" then gives dest + "//X".
    Options().DestText = dest.string() + "//";
    EXPECT_EQ(ui::ProposedOutputFolder(Options(), "X"), dest.string() + "//X");
    EXPECT_EQ(Options().DestText, dest.string() + "/");
}

TEST_F(SourceOutputTest, ADriveWithoutALabelProposesNoFolder) {
    // Not the label of the drive read before, and not the root of the main drive.
    drives[0].device = (dir / "no-such-image").string();
    // An earlier label must not survive into the new choice.
    VolumeLabel = "OLD DISC";
    ui::combo1_Click();
    EXPECT_EQ(VolumeLabel, "");
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(ChosenOutputPath, "");
    EXPECT_TRUE(view.tree.Exists("chk1"));
}

TEST_F(SourceOutputTest, TheOutputFolderButtonChecksWhatIsPicked) {
    // 50 free, shown as "50 GB", is well above the 1000 MB limit.
    const auto plenty = [](const std::string&) { return 50.0f; };
    fs::create_directories(dir / "empty");

    // A folder not made yet is taken as it is, without a look at the free space.
    {
        ScriptedFolderPicker picker(std::vector<std::string>{(dir / "new").string()});
        // The free-space callback fails the test if it is asked at all.
        ui::ChooseOutputFolder([](const std::string&) -> float {
            ADD_FAILURE() << "free space asked";
            return 0;
        });
        EXPECT_EQ(Output(), (dir / "new").string());
        EXPECT_EQ(picker.requests.at(0).title, "Choose the Output Location");
    }
    // The home folder gets a subfolder named after the disc's label.
    {
        ScriptedFolderPicker picker(std::vector<std::string>{user.string()});
        ui::ChooseOutputFolder(plenty);
        EXPECT_EQ(Output(), (user / "MY_DISC_2").string());
        EXPECT_EQ(ChosenOutputPath, Output());
    }
    // A cancel leaves the folder chosen before.
    {
        // An empty pick stands for the user cancelling.
        ScriptedFolderPicker picker(std::string{});
        ui::ChooseOutputFolder(plenty);
        EXPECT_EQ(Output(), (user / "MY_DISC_2").string());
        EXPECT_EQ(ChosenOutputPath, Output());
    }
    // An existing empty folder is taken, its free space shown.
    {
        ScriptedFolderPicker picker(std::vector<std::string>{(dir / "empty").string()});
        ui::ChooseOutputFolder(plenty);
        EXPECT_EQ(ChosenOutputPath, (dir / "empty").string());
        // The free space is listed, and no question is raised.
        EXPECT_TRUE(Listed("Total Hard Drive space available : 50 GB"));
        EXPECT_TRUE(view.messages.empty());
    }
}

TEST_F(SourceOutputTest, LittleSpaceAsksAndANoPicksAgain) {
    fs::create_directories(dir / "full");
    fs::create_directories(dir / "roomy");
    // Returns 1000/1024 for the full folder, which is the 1000 MB boundary and so asks, and
    // 1001/1024 for the roomy one, which does not ask.
    const auto space = [&](const std::string& folder) {
        // 1000 MB on the nearly full drive: the boundary asks.
        return folder == (dir / "full").string() ? 1000.0f / 1024 : 1001.0f / 1024;
    };
    {
        // After No the picker opens again. The second pick, roomy, is not low, so only one
        // question is raised.
        view.answers = {MessageAnswer::No};
        ScriptedFolderPicker picker(
            std::vector<std::string>{(dir / "full").string(), (dir / "roomy").string()});
        ui::ChooseOutputFolder(space);
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].request.text, "Continue with this location?");
        EXPECT_EQ(view.messages[0].request.title,
                  "You have less than 1000MB of Hard Drive space available");
        EXPECT_EQ(ChosenOutputPath, (dir / "roomy").string());
        EXPECT_EQ(Output(), ChosenOutputPath);
    }
    {
        view.messages.clear();
        // Yes keeps the nearly full folder.
        view.answers = {MessageAnswer::Yes};
        ScriptedFolderPicker picker(std::vector<std::string>{(dir / "full").string()});
        ui::ChooseOutputFolder(space);
        EXPECT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(ChosenOutputPath, (dir / "full").string());
    }
    {
        // A No and then a cancel: the folder shown before the button was pressed.
        view.messages.clear();
        // After No the picker has no more entries, which acts as a cancel; the previous block left
        // full chosen, so it stays.
        view.answers = {MessageAnswer::No};
        ScriptedFolderPicker picker(std::vector<std::string>{(dir / "full").string()});
        ui::ChooseOutputFolder(space);
        EXPECT_EQ(ChosenOutputPath, (dir / "full").string());
        EXPECT_EQ(Output(), (dir / "full").string());
    }
}

TEST_F(SourceOutputTest, TheDefaultOutputOptionsAskBeforeTheyMoveTheFolder) {
    const std::string atRoot = (fixed / "MY_DISC_2").string();
    const std::string inDocuments = (documents / "MY_DISC_2").string();
    const std::string prefix = "Change Output Location to : ";
    struct Case {
        const char* name;
        // The option index clicked: 0 for the main drive's root, 1 for documents. shown is the
        // option value afterwards, and chosen is the resulting path.
        std::int16_t clicked;
        std::string chosenBefore;
        std::vector<MessageAnswer> answers;
        std::vector<std::string> questions;
        std::int16_t shown;
        std::string chosen;
    };
    const std::vector<Case> cases = {
        {"root, yes", 0, "", {MessageAnswer::Yes}, {prefix + atRoot}, 0, atRoot},
        {"root already chosen: nothing to ask", 0, atRoot, {}, {}, 0, atRoot},
        {"documents, yes, even when already chosen", 1, inDocuments, {MessageAnswer::Yes},
         {prefix + inDocuments}, 1, inDocuments},
        {"root, no: the documents question follows", 0, "",
         {MessageAnswer::No, MessageAnswer::Yes}, {prefix + atRoot, prefix + inDocuments}, 1,
         inDocuments},
        {"documents, no: the root question finds the root chosen", 1, "", {MessageAnswer::No},
         {prefix + inDocuments}, 0, atRoot},
    };
    // The blanks and colon in the label become MY_DISC_2 in the proposed paths.
    VolumeLabel = "MY DISC: 2";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.messages.clear();
        view.answers = c.answers;
        ChosenOutputPath = c.chosenBefore;
        // The option starts at the other value, so every click is a change.
        Options().Default_OutputDestination = c.clicked == 0 ? 1 : 0;
        // The click returns the option value it leaves set.
        EXPECT_EQ(ui::DefaultOutputClick(c.clicked), c.shown);
        EXPECT_EQ(Options().Default_OutputDestination, c.shown);
        EXPECT_EQ(view.MessageTexts(), c.questions);
        for (const auto& m : view.messages) {
            // Every question in a case uses the same title.
            EXPECT_EQ(m.request.title, "Reset Working Directory");
        }
        EXPECT_EQ(ChosenOutputPath, c.chosen);
    }
    // Without a label there is nothing to move: the option only.
    VolumeLabel.clear();
    view.messages.clear();
    EXPECT_EQ(ui::DefaultOutputClick(1), 1);
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(SourceOutputTest, TheSourceFolderButtonNeedsPgcDemuxAndReadsTheFolder) {
    const std::string folder = (mount / "VIDEO_TS").string();
    {
        // Without PGCDemux.exe the picker is never opened and an error box is shown instead.
        ScriptedFolderPicker picker(folder);
        ui::OpenSourceFolder();
        EXPECT_TRUE(picker.requests.empty());
        ASSERT_EQ(view.messages.size(), 1u);
        EXPECT_EQ(view.messages[0].request.text,
                  "PGCDemux MUST exist in the install folder - it does not");
        EXPECT_EQ(view.messages[0].request.title, "Error opening folder");
        EXPECT_FALSE(view.tree.Exists("chk"));
    }
    // Creates the file the check looks for.
    Touch("PGCDemux.exe");
    {
        ScriptedFolderPicker picker(folder);
        ui::OpenSourceFolder();
        EXPECT_EQ(picker.requests.at(0).title, "Select your VIDEO_TS folder for processing");
        // Reading the folder fills the tree and sets folder demuxing.
        EXPECT_TRUE(view.tree.Exists("chk1"));
        EXPECT_TRUE(velundra::Run().Pgcdemux);
    }
    {
        // A cancel keeps the folder source read before, and the way it is demuxed.
        ScriptedFolderPicker picker("");
        ui::OpenSourceFolder();
        EXPECT_TRUE(view.tree.Exists("chk1"));
        EXPECT_TRUE(velundra::Run().Pgcdemux);
    }
    // The reload reads the drive again and leaves the output folder.
    view.SetText(ViewText::OutputFolder, "/kept");
    // The tree is emptied, so its refill proves that the reload read the drive.
    view.tree.Clear();
    ui::ReLoad_Press();
    EXPECT_TRUE(view.tree.Exists("chk1"));
    // The reload reads the drive, so folder demuxing is turned off again.
    EXPECT_FALSE(velundra::Run().Pgcdemux);
    EXPECT_EQ(Output(), "/kept");
    EXPECT_EQ(view.Text(ViewText::Go), "Start");
}

// The folder that holds VIDEO_TS, as users pick it, stands for its VIDEO_TS folder; a folder
// with no disc in either place is refused with what it lacks, and the source stays.
TEST_F(SourceOutputTest, TheSourceFolderButtonTakesTheVideoTsOfAPickedDiscFolder) {
    Touch("PGCDemux.exe");
    const fs::path lower = dir / "copies" / "Lower";
    fs::create_directories(lower);
    // The lowercase video_ts shows that the folder name is matched whatever its case.
    fs::create_directory_symlink(fs::path(std::getenv("VELUNDRA_DISCS")) / "pal" / "VIDEO_TS",
                                 lower / "video_ts");
    fs::create_directories(dir / "empty");
    struct Case {
        const char* name;
        fs::path picked;
        std::string root;  // the tree's root: the folder read; empty: the earlier source stays
    };
    const Case cases[] = {
        {"the VIDEO_TS folder", mount / "VIDEO_TS", (mount / "VIDEO_TS").string()},
        {"the folder holding it", mount, (mount / "VIDEO_TS").string()},
        {"one holding video_ts", lower, (lower / "video_ts").string()},
        {"no disc", dir / "empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.messages.clear();
        view.tree.Clear();
        // The "earlier" root stands for the previous source, which a refusal must keep.
        view.tree.Add("", "chk", "earlier");
        // Demuxing starts off, so a successful read must be what sets it.
        velundra::Run().Pgcdemux = false;
        ScriptedFolderPicker picker(c.picked.string());
        ui::OpenSourceFolder();
        if (c.root.empty()) {
            ASSERT_EQ(view.messages.size(), 1u);
            // rfind with position 0 is a prefix test; the text may go on to say more about what is
            // missing.
            EXPECT_EQ(view.messages[0].request.text.rfind(
                          "There is no VIDEO_TS.IFO in " + c.picked.string(), 0),
                      0u)
                << view.messages[0].request.text;
            EXPECT_EQ(view.tree.Text("chk"), "earlier");
            EXPECT_FALSE(velundra::Run().Pgcdemux);
        } else {
            EXPECT_TRUE(view.messages.empty());
            EXPECT_EQ(view.tree.Text("chk"), c.root);
            EXPECT_TRUE(view.tree.Exists("chk1"));
            EXPECT_TRUE(velundra::Run().Pgcdemux);
        }
    }
}

TEST_F(SourceOutputTest, NothingChangesTheSourceDuringAJob) {
    // While a job runs, the drive choice, the reload and the output button all change nothing and
    // open no picker.
    JobRunning = true;
    ScriptedFolderPicker picker((dir / "new").string());
    ui::combo1_Click();
    ui::ReLoad_Press();
    ui::outputpath_Click();
    // Cleared before the checks, so the global is off whatever they find.
    JobRunning = false;
    EXPECT_FALSE(view.tree.Exists("chk"));
    EXPECT_TRUE(picker.requests.empty());
    EXPECT_EQ(Output(), "");
}

}  // namespace
}  // namespace velundra::testing
