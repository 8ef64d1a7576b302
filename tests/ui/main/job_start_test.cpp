/*
 * Tests ui::BeginRoutines, which runs the checks a start must pass, and
 * ui::DemuxerVersionAccepted. The checks cover authoring, the re-builder question, the demuxer's
 * version, the output folder and the encoder. The fixture's hooks replace reading the demuxer's
 * file version, the move to the tray and the job itself, recording what was queried, in which
 * order the tray and the job ran and whether JobRunning was set during the job. Each case sets the
 * options, reads back the message boxes or main log lines, and checks that a refused start returns
 * no outcome, runs no hook past the refusal and leaves a registry value set in SetUp untouched.
 * The recovery cases arm Run()'s recovery fields from the Go caption and the chosen step.
 */
#include "ui/main/job_start.h"

#include <gtest/gtest.h>

#include "core/registry.h"
#include "core/settings.h"
#include "job/job_outcome.h"
#include "job/pipeline_state.h"
#include "reader/source_tree_inputs.h"
#include "ui/main/window_test_support.h"

namespace velundra::testing {
namespace {

using platform::MessageAnswer;

// Registry key under which the demuxer's settings and InstallDirectory are read.
constexpr const char* kDemuxerKey = "Software\\DVD Decrypter";

class JobStartTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Records();
        ChosenOutputPath.clear();
        JobRunning = false;
        // Set to 1 so every case can check afterwards that the start left it unchanged.
        SaveDword(HKEY_CURRENT_USER, kDemuxerKey, "DEVICE_EjectTrayRead", 1);
    }
    void TearDown() override {
        ChosenOutputPath.clear();
        JobRunning = false;
        WindowTest::TearDown();
    }
    // A usable encoder: CCE at a file that exists, and revpulldown.exe installed.
    void Encoder(bool usable) {
        Touch("revpulldown.exe");
        Options().UseCCE = 1;
        // An unusable encoder points at a file never created in dir.
        Options().CCEPath = usable ? Touch("cce/cct2.exe").string() : (dir / "gone.exe").string();
    }
    ui::JobStartHooks Hooks(const std::string& version) {
        ui::JobStartHooks hooks;
        hooks.fileVersion = [this, version](const std::string& file) {
            // Kept so a test can see which path the demuxer's version was read from.
            queried = file;
            return version;
        };
        // Stores jobRuns + 1 when called, so 1 means the tray step ran before the job; had it run
        // after, jobRuns would already be 1 and it would store 2.
        hooks.checkSystemTray = [this] { trayAt = jobRuns + 1; };
        hooks.runJob = [this] {
            ++jobRuns;
            // BeginRoutines must set JobRunning while the job runs; each case checks it is cleared
            // again afterwards.
            runningDuringJob = JobRunning;
            JobOutcome outcome;
            outcome.started = true;
            outcome.end = JobEnd::Completed;
            return outcome;
        };
        return hooks;
    }

    std::string queried;
    int jobRuns{0};
    int trayAt{0};
    bool runningDuringJob{false};
};

TEST(DemuxerVersion, OnlyThreeFiveAboveItsFirstBuildIsDriven) {
    const std::pair<const char*, bool> cases[] = {
        {"3.5.1.0", true},   {"3.5.0.1", true},   {"3.5.10.0", true},  {"3.5.0.0", false},
        {"3.4.2.0", false},  {"3.6.0.0", false},  {"", false},         {"3.50.1.0", false},
        {"3.5.1", false},    {"3.5.x.1", false},  {"13.5.1.0", false},  {"3.5", false},
        {"3.5.", false},     {"4.5.1.0", false},
    };
    for (const auto& [version, accepted] : cases) {
        EXPECT_EQ(ui::DemuxerVersionAccepted(version), accepted) << version;
    }
}

TEST_F(JobStartTest, ChecksRefuseOrStartTheJob) {
    const std::string kNoAuthor = "Scenarist is NOT installed and Muxman is not set";
    const std::string kReBuilder = "Incorrect File copying has been identified,";
    const std::string kDemuxer = "Unable to locate DVD Decrypter or unsupported version";
    const std::string kEncoder = "No Encoder selected / Encoder Path not found";
    const std::string kNoOutput = "No job was started: there is no Working Directory.";
    struct Case {
        const char* name;
        std::string scenarist;
        std::int16_t muxman;
        bool noAuthor;
        std::int16_t rebuilder, sourceCopy, reverse;
        MessageAnswer rebuilderAnswer;
        std::string version;
        std::string output;
        bool encoder;
        std::vector<std::string> messages;  // beginnings of the boxes shown, in order
        bool runs;
    };
    // Any one of a Scenarist version, Muxman or NoAuthor satisfies authoring; the re-builder asks
    // only when Reverse and SourceCopy are both off, and a Yes lets the later checks still refuse,
    // as "rebuilder then demuxer" shows.
    const Case cases[] = {
        {"scenarist", "2.7", 0, false, 0, 0, 0, MessageAnswer::No, "3.5.1.0", "/out", true, {}, true},
        {"muxman", "", 1, false, 0, 0, 0, MessageAnswer::No, "3.5.1.0", "/out", true, {}, true},
        {"assets only", "", 0, true, 0, 0, 0, MessageAnswer::No, "3.5.1.0", "/out", true, {}, true},
        {"no authoring", "", 0, false, 0, 0, 0, MessageAnswer::No, "3.5.1.0", "/out", true,
         {kNoAuthor}, false},
        {"rebuilder yes", "3.0", 0, false, 1, 0, 0, MessageAnswer::Yes, "3.5.1.0", "/out", true,
         {kReBuilder}, true},
        {"rebuilder no", "3.0", 0, false, 1, 0, 0, MessageAnswer::No, "3.5.1.0", "/out", true,
         {kReBuilder}, false},
        {"rebuilder reverse", "3.0", 0, false, 1, 0, 1, MessageAnswer::No, "3.5.1.0", "/out", true,
         {}, true},
        {"rebuilder source copy", "3.0", 0, false, 1, 1, 0, MessageAnswer::No, "3.5.1.0", "/out",
         true, {}, true},
        {"old demuxer", "3.0", 0, false, 0, 0, 0, MessageAnswer::No, "3.5.0.0", "/out", true,
         {kDemuxer}, false},
        {"no demuxer", "3.0", 0, false, 0, 0, 0, MessageAnswer::No, "", "/out", true, {kDemuxer},
         false},
        {"rebuilder then demuxer", "3.0", 0, false, 1, 0, 0, MessageAnswer::Yes, "3.4.2.0", "/out",
         true, {kReBuilder, kDemuxer}, false},
        {"no output", "3.0", 0, false, 0, 0, 0, MessageAnswer::No, "3.5.1.0", "", true, {kNoOutput},
         false},
        {"no encoder", "3.0", 0, false, 0, 0, 0, MessageAnswer::No, "3.5.1.0", "/out", false,
         {kEncoder}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.messages.clear();
        // A single queued answer, used only by the re-builder question when one is asked.
        view.answers = {c.rebuilderAnswer};
        jobRuns = 0;
        trayAt = 0;
        Options().ScenaristVersion = c.scenarist;
        Options().Muxman = c.muxman;
        // NoAuthor sits in the run state, not in Options.
        velundra::Run().NoAuthor = c.noAuthor;
        Options().EnableReBuilder = c.rebuilder;
        Options().SourceCopy = c.sourceCopy;
        Options().Reverse = c.reverse;
        ChosenOutputPath = c.output;
        Encoder(c.encoder);

        // An empty optional means a check refused the start.
        const std::optional<JobOutcome> outcome = ui::BeginRoutines(Hooks(c.version));

        const std::vector<std::string> shown = view.MessageTexts();
        ASSERT_EQ(shown.size(), c.messages.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // Only the beginning of each box is compared, so shown[i] must start with the expected
            // text.
            EXPECT_EQ(shown[i].rfind(c.messages[i], 0), 0u) << shown[i];
        }
        EXPECT_EQ(outcome.has_value(), c.runs);
        EXPECT_EQ(jobRuns, c.runs ? 1 : 0);
        // The window leaves for the tray only for a job that passed every check.
        EXPECT_EQ(trayAt, c.runs ? 1 : 0);
        EXPECT_FALSE(JobRunning);
        // A refused start never touched the demuxer's own setting.
        EXPECT_EQ(getdword(HKEY_CURRENT_USER, kDemuxerKey, "DEVICE_EjectTrayRead"), 1);
    }
}

// A refusal is told as the input checks tell theirs: in the main log and the log list, and
// in a box only when someone is at the window; the demuxer and the encoder are named.
TEST_F(JobStartTest, RefusalsAreLoggedAndAnAutomatedStartShowsNoBox) {
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::string version;
        std::vector<std::string> logged;  // in the main log, in order
    };
    const Case cases[] = {
        {"no authoring",
         [] {
             Options().ScenaristVersion.clear();
             Options().Muxman = 0;
         },
         "3.5.1.0", {"Scenarist is NOT installed and Muxman is not set for authoring"}},
        {"an old demuxer",
         [] {
             savestring(HKEY_CURRENT_USER, kDemuxerKey, "InstallDirectory", "C:\\DVD Decrypter");
         },
         "3.4.2.0",
         {"Unable to locate DVD Decrypter or unsupported version",
          "C:\\DVD Decrypter\\DVDDecrypter.exe has version 3.4.2.0."}},
        {"no demuxer", [] {}, "",
         {"Unable to locate DVD Decrypter", "No install folder of DVD Decrypter is recorded"}},
        {"no output", [] { ChosenOutputPath.clear(); }, "3.5.1.0",
         {"No job was started: there is no Working Directory."}},
        {"an encoder that is gone", [this] { Encoder(false); }, "3.5.1.0",
         {"No Encoder selected", "The chosen encoder " + (dir / "gone.exe").string() +
                                     " does not exist."}},
    };
    for (const bool automated : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (automated ? ", automated" : ", in the window"));
            // Deleting the log file leaves MainLogText with only this case's lines.
            fs::remove(home() / "Velundra.LOG");
            view.messages.clear();
            // An empty InstallDirectory for every case; only "an old demuxer" records a folder.
            savestring(HKEY_CURRENT_USER, kDemuxerKey, "InstallDirectory", "");
            // These settings pass every check, so prepare breaks exactly one.
            Options().ScenaristVersion = "3.0";
            Options().Muxman = 0;
            ChosenOutputPath = "/out";
            Encoder(true);
            // Control marks an automated start, in which no box is shown but the log lines still
            // are.
            velundra::Run().Control = automated;
            c.prepare();

            EXPECT_FALSE(ui::BeginRoutines(Hooks(c.version)));

            EXPECT_EQ(view.messages.size(), automated ? 0u : 1u);
            const std::string log = MainLogText();
            std::size_t at = 0;
            for (const std::string& line : c.logged) {
                // Each line is searched from where the previous one was found, so the lines must
                // appear in the given order.
                at = log.find(line, at);
                ASSERT_NE(at, std::string::npos) << line << "\n" << log;
            }
            // Every refusal leaves exit status 2.
            EXPECT_EQ(ProgramExitStatus(), 2);
        }
    }
    // Run() is global, so the automated mode is switched off for later tests.
    velundra::Run().Control = false;
}

TEST_F(JobStartTest, AsksTheDemuxerFromItsRegistryFolderAndIsRunningDuringTheJob) {
    Options().Muxman = 1;
    ChosenOutputPath = "/out";
    Encoder(true);
    ui::BeginRoutines(Hooks("3.5.1.0"));
    // With no folder recorded, the queried path is just the file name after a backslash.
    EXPECT_EQ(queried, "\\DVDDecrypter.exe");
    EXPECT_TRUE(runningDuringJob);

    savestring(HKEY_CURRENT_USER, kDemuxerKey, "InstallDirectory", "C:\\Tools\\DVD Decrypter");
    ui::BeginRoutines(Hooks("3.5.1.0"));
    // The recorded folder and the file name are joined with a backslash.
    EXPECT_EQ(queried, "C:\\Tools\\DVD Decrypter\\DVDDecrypter.exe");
}

TEST_F(JobStartTest, TheDemuxersVersionIsReadFromItsFileWhereWineKeepsIt) {
    // A prebuilt executable whose version resource the program reads itself; the test skips when
    // it was not built.
    const fs::path version = PeFixture("version3_5_1_0.exe");
    if (version.empty()) {
        GTEST_SKIP() << "no PE fixtures (the MinGW-w64 tools were missing)";
    }
    // The registry names the folder as Windows programs see it, on wine's drive C:.
    fs::create_directories(prefix() / "dosdevices");
    fs::create_directories(dir / "c" / "Tools" / "DVD Decrypter");
    fs::create_directory_symlink(dir / "c", prefix() / "dosdevices" / "c:");
    fs::copy_file(version, dir / "c" / "Tools" / "DVD Decrypter" / "DVDDecrypter.exe");
    savestring(HKEY_CURRENT_USER, kDemuxerKey, "InstallDirectory", "C:\\Tools\\DVD Decrypter");
    Options().Muxman = 1;
    ChosenOutputPath = "/out";
    Encoder(true);
    ui::JobStartHooks hooks = Hooks("");
    // Without the hook, BeginRoutines reads the version from the copied file.
    hooks.fileVersion = nullptr;  // the program's own reading of the file
    ui::BeginRoutines(hooks);
    // One job run means the version read from the file was accepted; on a refusal the first box's
    // text is printed.
    EXPECT_EQ(jobRuns, 1) << (view.messages.empty() ? "" : view.messages[0].request.text);
}

TEST_F(JobStartTest, RecoveryStartArmsTheChosenStep) {
    struct Case {
        const char* goCaption;
        std::string choice;
        bool recover;
        std::int16_t vts, module;
        bool logged;
    };
    const Case cases[] = {
        {"Begin Recovery", "VID - PROCESSASSETS", true, 1, 5, false},
        {"Begin Recovery", "VTS12 - MPV ENCODED", true, 13, 6, false},
        {"Begin Recovery", "VTS3 - DVD2AVI", true, 4, 3, false},
        // An empty list and an unknown step start no recovery; the numbers stay as they were.
        {"Begin Recovery", "", false, 7, 2, false},
        {"Begin Recovery", "VTS3 - dvd2avi", false, 7, 2, true},
        {"Begin Recovery", "VTSx - DVD2AVI", false, 7, 2, true},
        // The start button in its idle caption starts no recovery at all.
        {"Start", "VTS3 - DVD2AVI", false, 7, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        velundra::Run().Recover = false;
        // 7 and 2 are never produced by the cases above, so an unchanged value shows.
        velundra::Run().RecoveryVTS = 7;
        velundra::Run().RecoveryModule = 2;
        view.texts[platform::ViewText::Go] = c.goCaption;
        int hidden = 0;
        ui::JobStartHooks hooks;
        // Only the recovery hooks are set: no fileVersion, runJob or tray hook.
        hooks.recoveryChoice = [&] { return c.choice; };
        hooks.hideRecovery = [&] { ++hidden; };
        // Scenarist missing and Muxman off: the start is refused right after the recovery step.
        ui::BeginRoutines(hooks);
        EXPECT_EQ(velundra::Run().Recover, c.recover);
        EXPECT_EQ(velundra::Run().RecoveryVTS, c.vts);
        EXPECT_EQ(velundra::Run().RecoveryModule, c.module);
        // hideRecovery runs once whenever the caption is "Begin Recovery", even when the choice is
        // empty or unknown.
        EXPECT_EQ(hidden, std::string(c.goCaption) == "Begin Recovery" ? 1 : 0);
        EXPECT_EQ(MainLogText().find("unknown recovery step") != std::string::npos, c.logged);
        // The log is removed so the next case's "unknown recovery step" check sees only its own
        // lines.
        std::filesystem::remove(home() / "Velundra.LOG");
        view.messages.clear();
    }
}

TEST_F(JobStartTest, TranslatedRecoveryCaptionStartsARecoveryOnlyWithTheLanguageOn) {
    view.texts[platform::ViewText::Go] = "Wiederherstellen";
    ui::JobStartHooks hooks;
    hooks.translatedRecoveryCaption = "Wiederherstellen";
    hooks.recoveryChoice = [] { return std::string("VID - VOBSUB"); };
    ui::BeginRoutines(hooks);
    // With AlternateGUI off the translated caption is not taken as a recovery start.
    EXPECT_FALSE(velundra::Run().Recover);
    velundra::Run().AlternateGUI = true;
    ui::BeginRoutines(hooks);
    EXPECT_TRUE(velundra::Run().Recover);
    // "VID - VOBSUB" sets module 1.
    EXPECT_EQ(velundra::Run().RecoveryModule, 1);
}

}  // namespace
}  // namespace velundra::testing
