/*
 * Checks the workdir path helpers and folder makers against one fixed layout: names built under a
 * working directory, per-title folders and their subfolders, batch folders and script names. It
 * also checks four rules. An empty working directory throws VError instead of giving a path.
 * Making folders keeps what is already there. Emptying a folder is refused outside the current
 * WorkingDirectory. The main and recovery logs move into the working directory. The PipelineTest
 * fixture supplies the temporary dir, the WorkingDirectory value and the logs these tests use.
 */
#include "job/working_folders.h"

#include "pipeline/pipeline_fixture.h"
#include "platform/file_search.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::PipelineTest;
using testing::ReadFile;

using WorkingFoldersTest = PipelineTest;

TEST_F(WorkingFoldersTest, EveryNameOfTheLayout) {
    const std::string root = "/jobs/My Disc";
    // title is built once and reused as the base of every per-title path below, so all of those
    // expectations rest on "/jobs/My Disc/D_VTS_01_0".
    const std::string title = workdir::TitleFolderOf(root, "VTS_01_0.VOB");
    // A trailing separator on the root gives no doubled slash (ECLs). The version "3.0" becomes 30
    // in the script name, and an empty version gives 26. The project number 7 is padded to 007.
    // TitleFolderOf drops ".VOB" from VTS_nn_0 and VIDEO_TS names but keeps it for "A.VOB".
    const std::vector<std::pair<std::string, std::string>> paths = {
        {workdir::InWorkingDirectory(root, workdir::kVideoTs), "/jobs/My Disc/VIDEO_TS"},
        {workdir::InWorkingDirectory(root + "/", workdir::kEcls), "/jobs/My Disc/ECLs"},
        {workdir::InWorkingDirectory(root, workdir::kMainLog), "/jobs/My Disc/Velundra.LOG"},
        {workdir::InWorkingDirectory(root, workdir::kRecoveryLog),
         "/jobs/My Disc/Velundra_Recovery.LOG"},
        {workdir::BatchFolder(root, 2), "/jobs/My Disc/Batch_2"},
        {workdir::ScenaristScript(root, 1, "3.0"), "/jobs/My Disc/Batch_1/ScenaristScript30_1.SCP"},
        {workdir::ScenaristScript(root, 2, ""), "/jobs/My Disc/Batch_2/ScenaristScript26_2.SCP"},
        {workdir::ScenaristErrorFile(root, 3, "2.7"),
         "/jobs/My Disc/Batch_3/ScenaristScript27_3_ERROR.txt"},
        {workdir::AuthoredVideoTs(root, 1), "/jobs/My Disc/Batch_1/0/VIDEO_TS"},
        {title, "/jobs/My Disc/D_VTS_01_0"},
        {workdir::TitleFolderOf(root, "VIDEO_TS.VOB"), "/jobs/My Disc/D_VIDEO_TS"},
        {workdir::TitleFolderOf(root, "VTS_12_0.VOB"), "/jobs/My Disc/D_VTS_12_0"},
        {workdir::TitleFolderOf(root, "A.VOB"), "/jobs/My Disc/D_A.VOB"},
        {workdir::InTitleFolder(title, workdir::TitleSub::Frameserving),
         "/jobs/My Disc/D_VTS_01_0/FRAMESERVING"},
        {workdir::InTitleFolder(title, workdir::TitleSub::Muxman),
         "/jobs/My Disc/D_VTS_01_0/MUXMAN"},
        {workdir::NavigationPackFile(title), "/jobs/My Disc/D_VTS_01_0/SUBTITLES/PGC_1.bov"},
        {workdir::VobAnalysisReport(title),
         "/jobs/My Disc/D_VTS_01_0/FRAMESERVING/VOBAnalysis.txt"},
        {workdir::DummyStream(title), "/jobs/My Disc/D_VTS_01_0/NEW_M2V/Dummy.M2V"},
        {workdir::CreateSubBat(title), "/jobs/My Disc/D_VTS_01_0/DEMUXED/Create_Sub.bat"},
        {workdir::SubVob(title), "/jobs/My Disc/D_VTS_01_0/DEMUXED/SUB.VOB"},
        {workdir::TitleMuxmanProject(title, 7), "/jobs/My Disc/D_VTS_01_0/MUXMAN/Muxman007.MXP"},
    };
    // Each pair is checked on its own, so one wrong name does not hide the others.
    for (const auto& [path, expected] : paths) {
        EXPECT_EQ(path, expected);
    }
}

// Every builder and the folder maker must throw VError on an empty root; joining "" with a name
// would otherwise give a path such as "/ECLs" at the filesystem root.
TEST_F(WorkingFoldersTest, AnEmptyWorkingDirectoryNeverGivesAPathAtTheRoot) {
    EXPECT_THROW((void)workdir::InWorkingDirectory("", workdir::kEcls), VError);
    EXPECT_THROW((void)workdir::TitleFolderOf("", "VTS_01_0.VOB"), VError);
    EXPECT_THROW((void)workdir::BatchFolder("", 1), VError);
    EXPECT_THROW((void)workdir::InTitleFolder("", workdir::TitleSub::Demuxed), VError);
    EXPECT_THROW(workdir::CreateWorkingDirectory(""), VError);
}

// CreateWorkingDirectory runs twice on the same root, so the second call must leave the file put
// into VIDEO_TS in place.
TEST_F(WorkingFoldersTest, FoldersAreMadeOneLevelAtATimeAndKeptWhenThere) {
    const std::string root = (dir / "out dir").string();
    workdir::CreateWorkingDirectory(root);
    EXPECT_TRUE(fs::is_directory(root + "/VIDEO_TS"));
    std::ofstream(root + "/VIDEO_TS/keep.IFO") << "x";
    workdir::CreateWorkingDirectory(root);
    EXPECT_TRUE(fs::exists(root + "/VIDEO_TS/keep.IFO"));

    const std::string title = workdir::TitleFolderOf(root, "VTS_01_0.VOB");
    workdir::CreateTitleFolders(title);
    std::vector<std::string> made;
    // The title folder gets exactly these five subfolders; the folder of TitleSub::Muxman, though
    // InTitleFolder can name it, is not made here.
    for (const platform::FolderEntry& e : platform::ListFolder(title, "*")) {
        made.push_back(e.name);
    }
    EXPECT_EQ(made, (std::vector<std::string>{"DEMUXED", "DEMUXED_CELLID", "FRAMESERVING",
                                              "NEW_M2V", "SUBTITLES"}));

    // The parent of the working directory must exist.
    EXPECT_THROW(workdir::CreateWorkingDirectory((dir / "missing/out").string()),
                 fs::filesystem_error);
}

TEST_F(WorkingFoldersTest, ADemuxFolderIsEmptiedInsideTheWorkingDirectoryOnly) {
    // WorkingDirectory is set first because RecreateEmptyFolder judges its argument against it:
    // DEMUXED, inside, is emptied and kept, while dir/sentinel, beside "out dir" and so outside
    // it, throws VError with its file untouched.
    WorkingDirectory = (dir / "out dir").string();
    workdir::CreateWorkingDirectory(WorkingDirectory);
    const std::string title = workdir::TitleFolderOf(WorkingDirectory, "VTS_01_0.VOB");
    workdir::CreateTitleFolders(title);
    const std::string demuxed = workdir::InTitleFolder(title, workdir::TitleSub::Demuxed);
    std::ofstream(demuxed + "/old.m2v") << "x";
    workdir::RecreateEmptyFolder(demuxed);
    EXPECT_TRUE(fs::is_directory(demuxed));
    EXPECT_TRUE(fs::is_empty(demuxed));

    fs::create_directories(dir / "sentinel");
    std::ofstream(dir / "sentinel/keep") << "x";
    EXPECT_THROW(workdir::RecreateEmptyFolder((dir / "sentinel").string()), VError);
    EXPECT_TRUE(fs::exists(dir / "sentinel/keep"));
}

// Text written before PointLogsAtWorkingDirectory stays in the fixture's main log. Afterwards both
// logs write to files in root, and the old contents of those files are replaced, not appended to.
// Each line ends in CRLF.
TEST_F(WorkingFoldersTest, LogsMoveToTheWorkingDirectoryAndStartAfresh) {
    const std::string root = (dir / "out dir").string();
    fs::create_directories(root);
    std::ofstream(root + "/Velundra.LOG") << "old main\r\n";
    std::ofstream(root + "/Velundra_Recovery.LOG") << "old recovery\r\n";
    MainLog.output("before", 9);
    workdir::PointLogsAtWorkingDirectory(root);
    MainLog.output("after", 9);
    RecoveryLog.output("VID", 9);
    EXPECT_EQ(MainLogText(), "before\r\n");
    EXPECT_EQ(ReadFile(root + "/Velundra.LOG"), "after\r\n");
    EXPECT_EQ(ReadFile(root + "/Velundra_Recovery.LOG"), "VID\r\n");
}

}  // namespace
}  // namespace velundra
