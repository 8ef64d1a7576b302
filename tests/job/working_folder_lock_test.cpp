// The hold of a working folder for one job: what its refusals say, and what it makes.
#include "job/working_folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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

}  // namespace
}  // namespace velundra
