// The hold of a working folder for one job: what its refusals say, and what it makes.
#include "job/working_folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/folders.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// A holder whose note names no process that holds the lock (it has not written its own yet,
// and the file shows an earlier job's, or something else) is said to be unknown, not left
// out of the refusal as if the folder named nobody.
TEST(WorkingFolderHold, AHolderThatCannotBeToldIsSaidSo) {
    testing::TempDir dir;
    const std::string folder = (dir / "work").string();
    WorkingFolderHold job;
    ASSERT_EQ(job.Take(folder, true), "");
    std::ofstream(dir / "work" / "Velundra_Lock.txt", std::ios::trunc) << "garbage\n";

    WorkingFolderHold second;
    EXPECT_EQ(second.Take(folder, true),
              "The working folder " + folder +
                  " is in use by another job (which one cannot be told): one job at a time works "
                  "in a working folder. Wait until that job has ended, or choose another working "
                  "folder.");
    EXPECT_FALSE(second.Holds());
}

// The job's first step makes its working folder with the folders above it that are missing,
// as the checks before it expect; one that cannot be made is refused, named, where the job
// once went on without it and ended at its first step with no word of why.
TEST(WorkingFolderHold, TheFolderIsMadeWithTheFoldersAboveItOrRefusedNamed) {
    testing::TempDir dir;
    const std::string deep = (dir / "new" / "deeper" / "work").string();
    WorkingFolderHold made;
    EXPECT_EQ(made.Take(deep, true), "");
    EXPECT_TRUE(made.Holds());
    EXPECT_TRUE(fs::is_directory(deep));

    std::ofstream(dir / "notes") << "the user's";
    const std::string belowFile = (dir / "notes" / "work").string();
    WorkingFolderHold refused;
    const std::string problem = refused.Take(belowFile, true);
    EXPECT_EQ(problem.rfind("The working folder " + belowFile + " cannot be made: ", 0), 0u)
        << problem;
    EXPECT_FALSE(refused.Holds());
    EXPECT_EQ(testing::ReadFile(dir / "notes"), "the user's");
}

// The hold makes the folders of the path's normal form, the folder the checks before the job
// looked at, and only those: "missing/../work" is "work". A start refused there, the folder
// held by another job, once left the folder "missing" behind.
TEST(WorkingFolderHold, APathWithDotDotPartsMakesOnlyTheFoldersOfItsNormalForm) {
    struct Case {
        const char* name;
        bool held;  // another job holds the folder
        const char* spelled;
    };
    const Case cases[] = {
        {"held by another job", true, "missing/../work"},
        {"held by another job, a trailing separator", true, "missing/./../work/"},
        {"free", false, "missing/../work"},
        {"free, below folders still to be made", false, "missing/../new/other/../work"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const fs::path normal = dir / fs::path(c.spelled).lexically_normal();
        WorkingFolderHold other;
        if (c.held) {
            ASSERT_EQ(other.Take(platform::NormalFolder(normal).string(), true), "");
        }
        const std::string spelled = (dir / c.spelled).string();
        WorkingFolderHold job;
        const std::string problem = job.Take(spelled, true);
        EXPECT_EQ(problem.rfind("The working folder " + spelled + " is in use by another job", 0) ==
                      0,
                  c.held)
            << problem;
        EXPECT_EQ(job.Holds(), !c.held);
        EXPECT_TRUE(fs::is_directory(normal));
        EXPECT_FALSE(fs::exists(dir / "missing")) << "a folder outside the working folder was made";
        EXPECT_FALSE(fs::exists(dir / "new" / "other"));
    }
}

}  // namespace
}  // namespace velundra
