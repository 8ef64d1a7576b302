// Reading an interrupted job's recovery log as the project's own writer wrote it, putting
// its header back, and the checks before the resumed job starts.
#include "ui/dialogs/recovery/recovery_steps.h"

#include <gtest/gtest.h>

#include "core/log_writers.h"
#include "core/registry.h"
#include "job/recovery_log.h"
#include "platform/process_runner.h"
#include "support/interrupted_job_log.h"
#include "ui/dialogs/demuxer_fixture.h"
#include "ui/dialogs/recovery/recovery_test_support.h"

namespace velundra::testing {
namespace {

namespace fs = std::filesystem;

class RecoveryStepsTest : public RecoveryWindowTest {
protected:
    void TearDown() override {
        for (const std::string& error : view.errors) {
            ADD_FAILURE() << error;
        }
        RecoveryWindowTest::TearDown();
    }
    // A job's log: its header, two menu VOBs, the video manager done, title set 1 halfway.
    fs::path WriteJobLog(bool muxman, bool conversion, const std::string& name = "Velundra_Recovery.LOG") {
        return WriteInterruptedJobLog(dir.path(), dir / "recovery.log", muxman, conversion, name);
    }
};

TEST_F(RecoveryStepsTest, AJobsLogPutsItsHeaderBackAndListsItsStages) {
    Options().Muxman = 1;  // the job authored with Scenarist
    Options().Conversion = 1;
    marks.Check("Muxman");
    marks.Check("FormatConvert");
    RecoveryMenuList = {"", "A", "B", "C", "D"};
    const fs::path path = WriteJobLog(false, false);

    const std::optional<RecoveryLogRead> log = ui::ReadRecoveryLog(path.string());
    ASSERT_TRUE(log);
    const ui::RecoveryLogLoaded loaded = ui::ApplyRecoveryLog(*log, marks);

    std::vector<std::string> texts;
    for (const RecoveryOffer& offer : loaded.log.offers) {
        texts.push_back(offer.Text());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"VID - DEMUXED VOB ID", "VTS1 - DEMUXED VOB ID",
                                               "VTS1 - DVD2AVI"}));
    EXPECT_EQ(loaded.log.offers[2].recoveryVTS, 2);
    EXPECT_EQ(loaded.log.offers[2].recoveryModule, kStageVobTypes);
    EXPECT_TRUE(loaded.menusNamed);
    // Scenarist again; a log without the conversion line leaves the setting as it was.
    EXPECT_EQ(Options().Muxman, 0);
    EXPECT_FALSE(marks.Checked("Muxman"));
    EXPECT_TRUE(marks.Enabled("AuthorMenu"));
    EXPECT_EQ(Options().Conversion, 1);
    EXPECT_TRUE(marks.Checked("FormatConvert"));
    // The job's working folder, menus and language; the source read as a folder.
    const std::string job = (dir / "job").string();
    EXPECT_EQ(velundra::Run().Root, job);
    EXPECT_EQ(ChosenOutputPath, job);
    EXPECT_EQ(TitleFolder, job);
    EXPECT_EQ(view.Text(platform::ViewText::OutputFolder), job);
    EXPECT_EQ(velundra::Run().RecoveryLanguage, "English");
    EXPECT_EQ(RecoveryMenuList, (std::vector<std::string>{"", "VIDEO_TS.VOB", "VTS_01_0.VOB"}));
    EXPECT_TRUE(velundra::Run().Recover);
    EXPECT_TRUE(velundra::Run().Pgcdemux);
    EXPECT_EQ(view.Text(platform::ViewText::DiscName), "MY DISC");
    EXPECT_EQ(view.Text(platform::ViewText::Go), "Begin Recovery");
    EXPECT_TRUE(view.messages.empty());
}

TEST_F(RecoveryStepsTest, TheBackupCopyIsMadeOnceAndOnlyRecoveryLogsAreRead) {
    const fs::path path = WriteJobLog(false, false);
    ASSERT_TRUE(ui::ReadRecoveryLog(path.string()));
    const fs::path backup = path.string() + ".bak";
    EXPECT_EQ(ReadFile(backup), ReadFile(path));
    std::ofstream(backup, std::ios::binary) << "kept";
    ASSERT_TRUE(ui::ReadRecoveryLog(path.string()));
    EXPECT_EQ(ReadFile(backup), "kept");

    // The same contents under other names, and no file at all, are passed over.
    const fs::path copy = dir / "job" / "copy.LOG";
    const fs::path lower = dir / "job" / "velundra_recovery.log";
    fs::copy_file(path, copy);
    fs::copy_file(path, lower);
    for (const std::string& other :
         {std::string(), copy.string(), lower.string(), (dir / "Velundra_Recovery.LOG").string()}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(ui::ReadRecoveryLog(other));
    }
    EXPECT_FALSE(fs::exists(copy.string() + ".bak"));
}

TEST_F(RecoveryStepsTest, AMuxmanJobNeedsMuxmanInstalledElseItIsAuthoredWithScenarist) {
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        if (installed) {
            InstallFile("Muxman.exe");
        } else {
            fs::remove(install / "Muxman.exe");
        }
        view.messages.clear();
        Options().Muxman = 0;
        Options().Conversion = 0;
        fs::remove(dir / "recovery.log");
        const fs::path path = WriteJobLog(true, true);
        const std::optional<RecoveryLogRead> log = ui::ReadRecoveryLog(path.string());
        ASSERT_TRUE(log);
        ui::ApplyRecoveryLog(*log, marks);
        EXPECT_EQ(Options().Muxman, installed ? 1 : 0);
        EXPECT_EQ(marks.Checked("Muxman"), installed);
        EXPECT_EQ(marks.Enabled("AuthorMenu"), !installed);
        EXPECT_EQ(Options().Conversion, 1);
        EXPECT_TRUE(marks.Checked("FormatConvert"));
        if (installed) {
            EXPECT_TRUE(view.messages.empty());
        } else {
            ASSERT_EQ(view.messages.size(), 1u);
            EXPECT_EQ(view.messages[0].request.text, "Muxman does not exist in the install folder");
            EXPECT_EQ(view.messages[0].request.title, "Muxman Error");
            EXPECT_EQ(view.messages[0].request.icon, platform::MessageIcon::Critical);
        }
    }
}

// A job that read a disc in a drive goes on reading that drive with the same demuxer.
TEST_F(RecoveryStepsTest, ALogOfADrivesDiscResumesFromThatDrive) {
    const fs::path drive = dir / "cdrom";
    view.drives[platform::DriveListId::Source] = {(dir / "other").string(), drive.string()};
    velundra::Run().Pgcdemux = true;
    ui::ShowRecoveryEntry((drive / "video_ts").string(), "FROM LOG");
    EXPECT_FALSE(velundra::Run().Pgcdemux);
    EXPECT_EQ(view.selectedDrive[platform::DriveListId::Source], 1);

    // Any other folder is read as a folder, with the log's volume name.
    for (const fs::path& folder : {dir / "elsewhere" / "VIDEO_TS", drive / "VIDEO_TS" / "sub"}) {
        SCOPED_TRACE(folder);
        velundra::Run().Pgcdemux = false;
        view.selectedDrive[platform::DriveListId::Source] = 0;
        ui::ShowRecoveryEntry(folder.string(), "FROM LOG");
        EXPECT_TRUE(velundra::Run().Pgcdemux);
        EXPECT_EQ(view.selectedDrive[platform::DriveListId::Source], 0);
        EXPECT_EQ(view.Text(platform::ViewText::DiscName), "FROM LOG");
    }
}

class BeginRecoveryTest : public RecoveryStepsTest {
protected:
    // The demuxer of the given version, installed where its registry key says; its eject
    // setting on.
    bool InstallDemuxer(const std::string& fixture) {
        if (!InstallDemuxerFixture(fixture, dir / "decrypter")) {
            return false;
        }
        SaveDword(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "DEVICE_EjectTrayRead", 1);
        return true;
    }
    // No launcher: the demuxer's keys are kept in the program's own store.
    ScopedEnv noLauncher{"VELUNDRA_LAUNCHER", ""};

    std::int32_t Eject() const {
        return getdword(HKEY_CURRENT_USER, "Software\\DVD Decrypter", "DEVICE_EjectTrayRead");
    }
};

TEST_F(BeginRecoveryTest, RefusedStartsRunNothingAndLeaveTheDemuxerAsItWas) {
    // No demuxer at all.
    ChosenOutputPath = (dir / "job").string();
    EXPECT_EQ(ui::BeginRecovery(std::nullopt, false).start, ui::RecoveryStart::DemuxerRefused);
    EXPECT_EQ(view.MessageTexts(),
              (std::vector<std::string>{
                  "Unable to locate DVD Decrypter or unsupported version (must be 3.5.1.0 +)"}));
    EXPECT_FALSE(JobRunning);

    if (!InstallDemuxer("version3_5_0_0.exe")) {
        GTEST_SKIP() << "no PE fixtures";
    }
    view.messages.clear();
    EXPECT_EQ(ui::BeginRecovery(std::nullopt, false).start, ui::RecoveryStart::DemuxerRefused);
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(Eject(), 1);

    // The right demuxer but no output folder: nothing to do, nothing said.
    ASSERT_TRUE(InstallDemuxer("version3_5_1_0.exe"));
    view.messages.clear();
    ChosenOutputPath.clear();
    EXPECT_EQ(ui::BeginRecovery(std::nullopt, false).start, ui::RecoveryStart::NoOutputFolder);
    EXPECT_TRUE(view.messages.empty());

    // No encoder chosen: told; the eject setting is back on.
    ChosenOutputPath = (dir / "job").string();
    EXPECT_EQ(ui::BeginRecovery(std::nullopt, false).start, ui::RecoveryStart::EncoderRefused);
    InstallFile("revpulldown.exe");
    view.messages.clear();
    EXPECT_EQ(ui::BeginRecovery(std::nullopt, false).start, ui::RecoveryStart::EncoderRefused);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.title, "Encoder Error");
    EXPECT_EQ(Eject(), 1);
    EXPECT_FALSE(JobRunning);

    // ReBuilder asked for without a full copy: the user declines.
    Options().EnableReBuilder = 1;
    view.messages.clear();
    view.answers = {platform::MessageAnswer::No};
    EXPECT_EQ(ui::BeginRecovery(std::nullopt, false).start, ui::RecoveryStart::ReBuilderDeclined);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].request.title, "ReBuilder Error");
}

TEST_F(BeginRecoveryTest, TheChosenEntryArmsTheGatesOnlyWhenTheLogNamedMenus) {
    RecoveryOffer offer;
    offer.marker = "VTS3";
    offer.tag = "PROCESSASSETS";
    offer.recoveryVTS = 4;
    offer.recoveryModule = kStageProcessAssets;
    ui::BeginRecovery(offer, true);
    EXPECT_TRUE(velundra::Run().Recover);
    EXPECT_EQ(velundra::Run().RecoveryVTS, 4);
    EXPECT_EQ(velundra::Run().RecoveryModule, kStageProcessAssets);

    // An unknown tag keeps the stage; no entry at all runs the job from the start.
    offer.recoveryVTS = 2;
    offer.recoveryModule.reset();
    ui::BeginRecovery(offer, true);
    EXPECT_EQ(velundra::Run().RecoveryVTS, 2);
    EXPECT_EQ(velundra::Run().RecoveryModule, kStageProcessAssets);
    ui::BeginRecovery(std::nullopt, true);
    EXPECT_FALSE(velundra::Run().Recover);

    // Cancel disarms and starts over; a close keeps the stage.
    ui::BeginRecovery(offer, true);
    ui::LeaveRecovery(false);
    EXPECT_FALSE(velundra::Run().Recover);
    EXPECT_EQ(velundra::Run().RecoveryModule, kStageProcessAssets);
    EXPECT_EQ(view.Text(platform::ViewText::Go), "Start");
    ui::LeaveRecovery(true);
    EXPECT_EQ(velundra::Run().RecoveryModule, 0);
}

}  // namespace
}  // namespace velundra::testing
