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

    fs::path image{dir / "ext4.img"};
    std::optional<testing::LoopMount> disk;
    std::optional<testing::LoopMount> after;
};

TEST_F(PowerCutAfterTheJob, EveryFileOfTheHandedOverDiscIsWholeAfterACutRightAfterTheJobsEnd) {
    const fs::path source = CopyDisc("ntsc", dir / "source disc");
    const fs::path work = dir / "disk" / "work";
    testing::JobFile job = Job(source, work);
    job.options["Muxman"] = 1;
    job.options["SingleMXP"] = 1;
    ASSERT_EQ(Run(job).end, JobEnd::Completed) << Story(work);
    const std::map<std::string, std::string> made =
        testing::FolderContents(work / "FULLDVD" / "VIDEO_TS");
    ASSERT_FALSE(made.empty());

    testing::CommitJournal(dir / "disk" / "another program's file");
    testing::CutAndMount(image, dir / "cut.img", dir / "after", after);
    ASSERT_TRUE(after->Mounted()) << after->Problem();

    const fs::path found = dir / "after" / "work" / "FULLDVD" / "VIDEO_TS";
    for (const auto& [name, bytes] : made) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(found / name));
        EXPECT_EQ(fs::file_size(found / name), bytes.size());
        EXPECT_TRUE(testing::ReadFile(found / name) == bytes) << "the file is not the one made";
    }
}

}  // namespace
}  // namespace velundra
