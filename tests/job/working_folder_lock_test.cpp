// The hold of a working folder for one job: what its refusals say.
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

}  // namespace
}  // namespace velundra
