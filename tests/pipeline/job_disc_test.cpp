// Services of a job's start on a real disc: the title-set menus checked in the source tree,
// the IFOs read for them, the scene times of a title set, and a second job in the same run
// of the program.
#include <filesystem>

#include "core/drive_helpers.h"
#include "core/file_lists.h"
#include "job/recovery_log.h"
#include "job/tree_menus.h"
#include "job/working_folders.h"
#include "oracle/key_values.h"
#include "pipeline/analysis/ifo_details.h"
#include "pipeline/analysis/scene_times.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/drives.h"
#include "reader/source_tree.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::KeyValues;
using testing::PipelineTest;
using testing::TestDisc;

// The test disc "partial": VIDEO_TS with a menu, title set 1 without menus (so without a
// VTS_01_0.VOB), title set 2 with two menus, title set 3 with one; one language each.
class JobDiscTest : public PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        view.texts[platform::ViewText::SettingsThreshold] = "0";
        view.texts[platform::ViewText::SettingsMenuLanguage] = "ALL";
        platform::SetDriveSource([this] {
            return std::vector<platform::Drive>{
                {dir.path().string(), "/dev/fake", "ext4", platform::DriveType::Fixed}};
        });
        FirstFixedDrive = dir.path().string() + "/";
        ReLoadMenus(Source());
    }
    void TearDown() override {
        platform::SetDriveSource(nullptr);
        ReleaseSourceTreeRoot();
        InputVobList.clear();
        FirstFixedDrive.clear();
        PipelineTest::TearDown();
    }

    std::string Source() const { return TestDisc("partial").VideoTs().string(); }
    std::string Vob(const std::string& name) const { return Source() + "/" + name; }

    // Title-set node keys: chk1 VIDEO_TS, chk2 title set 1, chk3 title set 2, chk4 title set 3.
    void CheckOnly(const std::string& key) {
        for (const char* k : {"chk1", "chk2", "chk3", "chk4"}) {
            view.tree.SetChecked(k, k == key);
        }
    }

    // The start of a job as the run driver takes it, up to the IFOs read.
    std::int16_t StartJob(const std::string& working) {
        ResetJobState();
        const std::int16_t n = GetTreeMenus();
        WorkingDirectory = working;
        fs::create_directories(working);
        JobRunning = true;
        workdir::PointLogsAtWorkingDirectory(working);
        workdir::CreateWorkingDirectory(working);
        velundra::Run().Root = working;
        velundra::Run().TotalMenus = n;
        WriteRecoveryHeader(
            {velundra::Run().CurrentLanguage, working, "PARTIAL", false, false, Source()});
        GetIFODetails(Source() + "/");
        return n;
    }

    // What the stages and the stop button of a job leave behind.
    void LeaveJobStateBehind() {
        StopFlag = true;
        LoopAbortFlag = true;
        CloseWhenDone = true;
        velundra::Run().StreamReduction = 2;
        velundra::Run().ResumePGC = true;
        velundra::Run().Files_Encoded = true;
        velundra::Run().ScriptFailure = true;
        velundra::Run().ManualTransferCount = 1;
        velundra::Run().RemainingFiles = Currency::FromInteger(-4'294'967'296);
        SubStreamModeTable.resize(9);
    }
};

TEST_F(JobDiscTest, ATitleSetWithoutMenusKeepsEveryIfoWithItsOwnSelection) {
    ASSERT_FALSE(fs::exists(Vob("VTS_01_0.VOB")));
    // The tree checks the node of the missing menu VOB itself; the user checks title set 2.
    ASSERT_TRUE(view.tree.Checked("chk2"));
    view.tree.SetChecked("chk3", true);

    EXPECT_EQ(GetTreeMenus(), 1);
    EXPECT_EQ(SelectedMenuList, (std::vector<std::string>{"", Vob("VTS_02_0.VOB")}));
    EXPECT_EQ(SelectedIfoFlags, (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(SelectedIfoLanguages, (std::vector<std::string>{"", "", "English", ""}));

    StartJobModel();
    GetIFODetails(Source() + "/");
    // Every IFO read once, in order; only title set 2's menus.
    ASSERT_EQ(DiscVTS().Count(), 4);
    EXPECT_EQ(DiscVTS().Item(1).Vob_Id().Count(), 0);
    EXPECT_EQ(DiscVTS().Item(2).Vob_Id().Count(), 0);
    EXPECT_EQ(DiscVTS().Item(3).Vob_Id().Count(), 2);
    EXPECT_EQ(DiscVTS().Item(4).Vob_Id().Count(), 0);
    EXPECT_EQ(DiscVTS().Item(3).OriginalIfo, Source() + "/VTS_02_0.IFO");
    EXPECT_EQ(Lines(RecoveryLogText()), (std::vector<std::string>{"#VTS_02_0.VOB"}));
    EXPECT_EQ(VideoStandard, "NTSC");

    // The analysis stage finds two menus of full-motion video.
    CurrentTitleSetIndex = 3;
    for (VOB_ID_Properties& vob : DiscVTS().Item(3).Vob_Id()) {
        vob.Vob_Type = "Video";
    }
    EnableScenes();
    const KeyValues manifest = TestDisc("partial").Manifest();
    for (int v = 1; v <= 2; ++v) {
        SCOPED_TRACE(v);
        const CELL_ID_Properties& cell = DiscVTS().Item(3).Vob_Id().Item(v).CELL_ID().Item(1);
        const long frames =
            manifest.Number("vts[2].menu.lu[1].pgc[" + std::to_string(v) + "].vob[1].frames");
        EXPECT_EQ(cell.StartFrame, 0);
        EXPECT_EQ(cell.EndFrame, frames);
    }
    EXPECT_EQ(DiscVTS().Item(3).Vob_Id().Item(1).CELL_ID().Item(1).Track_Duration, "00:00:01:15");
}

TEST_F(JobDiscTest, AVideoManagerIsToldByItsFileNameNotByItsFolder) {
    // A copy of the disc in a folder whose name holds "VTS".
    const fs::path copy = dir / "VTS backup" / "VIDEO_TS";
    fs::create_directories(copy);
    for (const fs::directory_entry& e : fs::directory_iterator(Source())) {
        if (e.path().extension() == ".IFO") {
            fs::copy_file(e.path(), copy / e.path().filename());
        }
    }
    SelectedIfoFlags = {true, false, false, false};
    SelectedIfoLanguages = {"ALL", "", "", ""};
    GetIFODetails(copy.string());
    ASSERT_EQ(DiscVTS().Count(), 4);
    // Read as the video manager: its menu VOB ID, and its title table.
    EXPECT_EQ(DiscVTS().Item(1).Vob_Id().Count(), 1);
    EXPECT_GT(TitleVTS().Count(), 0);
}

TEST_F(JobDiscTest, MoreSelectionEntriesThanIfoFilesIsReportedNotGuessed) {
    SelectedIfoFlags = {false, false, false, false, true};
    SelectedIfoLanguages = {"", "", "", "", "ALL"};
    EXPECT_THROW(GetIFODetails(Source()), ProgramEnded);
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("holds 4 IFO files, not 5"), std::string::npos);
    EXPECT_EQ(DiscVTS().Count(), 4);
}

TEST_F(JobDiscTest, ASecondJobStartsFromACleanState) {
    CheckOnly("chk3");
    ArmRecovery(3, kStageVobTypes);
    ASSERT_EQ(StartJob((dir / "job one").string()), 1);
    CurrentTitleSetIndex = 3;
    EXPECT_TRUE(StageAlreadyDone(kStageDemuxVobId));
    LeaveJobStateBehind();

    CheckOnly("chk1");
    ASSERT_EQ(StartJob((dir / "job two").string()), 1);
    EXPECT_FALSE(StopFlag);
    EXPECT_FALSE(LoopAbortFlag);
    EXPECT_FALSE(CloseWhenDone);
    EXPECT_EQ(velundra::Run().StreamReduction, 0);
    EXPECT_FALSE(velundra::Run().ResumePGC);
    EXPECT_FALSE(velundra::Run().Files_Encoded);
    EXPECT_FALSE(velundra::Run().ScriptFailure);
    EXPECT_EQ(velundra::Run().ManualTransferCount, 0);
    // What is left to copy counts down from the source tree's count, not the last job's.
    EXPECT_GT(SourceTreeBytes, Currency{});
    EXPECT_EQ(velundra::Run().RemainingFiles, SourceTreeBytes);
    EXPECT_FALSE(velundra::Run().Recover);
    CurrentTitleSetIndex = 3;
    EXPECT_FALSE(StageAlreadyDone(kStageDemuxVobId));
    EXPECT_EQ(SelectedMenuList, (std::vector<std::string>{"", Vob("VIDEO_TS.VOB")}));
    EXPECT_EQ(SelectedIfoFlags, (std::vector<bool>{true, false, false, false}));
    // The model holds this job's disc once, with only the video manager's menus.
    ASSERT_EQ(DiscVTS().Count(), 4);
    EXPECT_EQ(DiscVTS().Item(1).Vob_Id().Count(), 1);
    EXPECT_EQ(DiscVTS().Item(3).Vob_Id().Count(), 0);
    EXPECT_EQ(SubStreamModeTable.size(), 5u);  // one per IFO read, from 0
    // Each job's recovery log is its own.
    const std::vector<std::string> header = {
        "#LANGUAGE: English",    "#ROOT FOLDER: " + (dir / "job two").string(),
        "#VOLUME NAME: PARTIAL", "#SCENARIST",
        "#FOLDER: " + Source(),  "#VIDEO_TS.VOB"};
    EXPECT_EQ(Lines(testing::ReadFile(dir / "job two" / "Velundra_Recovery.LOG")), header);

    // A restart armed for the next job is the one kept.
    ArmRecovery(1, kStageDemuxVobId);
    StartJob((dir / "job three").string());
    EXPECT_TRUE(velundra::Run().Recover);
    CurrentTitleSetIndex = 1;
    EXPECT_TRUE(StageAlreadyDone(kStageDemuxVobId));
}

}  // namespace
}  // namespace velundra
