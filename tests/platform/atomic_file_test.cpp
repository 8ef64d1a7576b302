#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "support/test_env.h"

namespace velundra::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;

class AtomicFileTest : public ::testing::TestWithParam<Flush> {};

// Either way of writing out replaces the whole file, old and longer contents included, under
// its own name alone, readable by others as the tools that read the disc's files expect.
TEST_P(AtomicFileTest, ReplacesTheWholeFileAndLeavesNothingBeside) {
    const TempDir dir;
    const fs::path file = dir / "VTS_01_0.IFO";
    std::ofstream(file, std::ios::binary) << std::string(10000, 'o');
    const std::string bytes = std::string("DVDVIDEO-VTS") + std::string(2036, '\0') + "new";

    WriteFileAtomically(file, bytes, GetParam());

    EXPECT_EQ(ReadFile(file), bytes);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// A folder that is not there is a failure that names the file; nothing is made.
TEST(AtomicFile, AFolderThatIsNotThereIsANamedFailure) {
    const TempDir dir;
    const fs::path file = dir / "missing" / "VIDEO_TS.IFO";
    try {
        WriteFileAtomically(file, "bytes", Flush::ToDisk);
        FAIL() << "no failure";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

INSTANTIATE_TEST_SUITE_P(Flushes, AtomicFileTest,
                         ::testing::Values(Flush::None, Flush::ToDisk, Flush::Durable),
                         [](const ::testing::TestParamInfo<Flush>& info) {
                             return info.param == Flush::ToDisk    ? std::string("ToDisk")
                                    : info.param == Flush::Durable ? std::string("Durable")
                                                                   : std::string("None");
                         });

}  // namespace
}  // namespace velundra::platform
