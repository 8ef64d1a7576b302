// A power cut right after a job said it was complete: the job's working folder on an ext4
// file system (the default one) in an image file, mounted through a loop device, the whole
// job run there with the stand-ins, then the file system's journal committed by another
// program's flush (as ext4 does by itself every few seconds) and the image file copied while
// it is still mounted (the cut), the copy mounted. Every file of the rebuilt VIDEO_TS the job
// handed over must be whole. The outside programs' menu VOBs once came back empty so.
// Skipped, with the reason, where the machine cannot mount.
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "pipeline/driver/whole_job_support.h"
#include "support/loop_mount.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

class PowerCutAfterTheJob : public testing::WholeJobTest {
protected:
    void SetUp() override {
        WholeJobTest::SetUp();
        if (const std::string problem = testing::MountNewExt4(disk, image, 128u << 20, dir / "disk");
            !problem.empty()) {
            GTEST_SKIP() << problem;
        }
    }
    void TearDown() override {
        after.reset();
        disk.reset();
        WholeJobTest::TearDown();
    }

    // A job of the ntsc disc authored with Muxman into the working folder on the mounted disk.
    testing::JobFile MuxmanJob() {
        testing::JobFile job = Job(CopyDisc("ntsc", dir / "source disc"), work);
        job.options["Muxman"] = 1;
        job.options["SingleMXP"] = 1;
        return job;
    }

    // Runs the job, commits the journal as another program's flush would, and cuts the
    // power: every file of the VIDEO_TS the job handed over or kept (`handedOver`, inside the
    // working folder) must come back whole.
    void ExpectWholeAfterACut(const testing::JobFile& job, const fs::path& handedOver,
                              JobEnd end = JobEnd::Completed) {
        ASSERT_EQ(Run(job).end, end) << Story(work);
        const std::map<std::string, std::string> made = testing::FolderContents(work / handedOver);
        ASSERT_FALSE(made.empty());

        testing::CommitJournal(dir / "disk" / "another program's file");
        testing::CutAndMount(image, dir / "cut.img", dir / "after", after);
        ASSERT_TRUE(after->Mounted()) << after->Problem();

        const fs::path found = dir / "after" / "work" / handedOver;
        for (const auto& [name, bytes] : made) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(fs::exists(found / name));
            EXPECT_EQ(fs::file_size(found / name), bytes.size());
            EXPECT_TRUE(testing::ReadFile(found / name) == bytes) << "the file is not the one made";
        }
    }

    fs::path image{dir / "ext4.img"};
    fs::path work{dir / "disk" / "work"};
    std::optional<testing::LoopMount> disk;
    std::optional<testing::LoopMount> after;
};

TEST_F(PowerCutAfterTheJob, EveryFileOfTheHandedOverDiscIsWholeAfterACutRightAfterTheJobsEnd) {
    ExpectWholeAfterACut(MuxmanJob(), fs::path("FULLDVD") / "VIDEO_TS");
}

// A job that makes no image hands over the working folder's VIDEO_TS, though an earlier
// job's FULLDVD still lies beside it: the flush once took that one instead, and the IFOs,
// BUPs and menu VOBs of this job's disc came back empty.
TEST_F(PowerCutAfterTheJob, AJobWithoutAnImageKeepsItsOwnDiscBesideAnEarlierJobsImagedOne) {
    testing::JobFile job = MuxmanJob();
    ASSERT_EQ(Run(job).end, JobEnd::Completed) << Story(work);
    ASSERT_TRUE(fs::is_directory(work / "FULLDVD" / "VIDEO_TS"));

    job.options["MakeISO"] = 0;
    ExpectWholeAfterACut(job, "VIDEO_TS");
    EXPECT_TRUE(fs::is_directory(work / "FULLDVD" / "VIDEO_TS"))
        << "the earlier job's disc was not beside this one's";
}

// The image tool fails: the job fails, saying the rebuilt disc is kept in the working
// folder's VIDEO_TS. That disc was never flushed: its menu VOBs came back empty.
TEST_F(PowerCutAfterTheJob, TheDiscAFailedImageSaysIsKeptIsWholeAfterACut) {
    testing::ScopedEnv path("PATH", testing::Standin("iso") + ":" + std::getenv("PATH"));
    testing::ScopedEnv iso("STANDIN_ISO", "fail");
    ExpectWholeAfterACut(MuxmanJob(), "VIDEO_TS", JobEnd::Aborted);
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_NE(view.messages[0].request.text.find("The rebuilt disc is kept in " +
                                                 (work / "VIDEO_TS").string()),
              std::string::npos)
        << view.messages[0].request.text;
}

}  // namespace
}  // namespace velundra
