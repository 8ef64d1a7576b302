// The title copy on a file system that clones: an XFS image with reflink, made in the test's
// folder and mounted through a loop device. Where the machine cannot (no root, no mkfs.xfs,
// no loop device, no XFS in the kernel) the test is skipped with the reason.
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/authoring/copy_remaining.h"
#include "pipeline/pipeline_fixture.h"
#include "platform/piece_copy.h"
#include "platform/unique_fd.h"
#include "support/loop_mount.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

struct Extent {
    std::uint64_t logical{0};
    std::uint64_t physical{0};
    std::uint64_t length{0};
    bool shared{false};
    bool operator==(const Extent& o) const {
        return logical == o.logical && physical == o.physical && length == o.length;
    }
};

// Where the file's data lies on the device, as the file system maps it.
std::vector<Extent> Extents(const fs::path& file) {
    constexpr std::size_t kMost = 256;
    std::vector<std::uint8_t> buffer(sizeof(fiemap) + kMost * sizeof(fiemap_extent));
    auto* map = reinterpret_cast<fiemap*>(buffer.data());
    map->fm_start = 0;
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = kMost;
    const platform::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    std::vector<Extent> extents;
    if (!fd.Valid() || ::ioctl(fd.Get(), FS_IOC_FIEMAP, map) != 0) {
        ADD_FAILURE() << "no extent map of " << file;
        return extents;
    }
    for (std::uint32_t k = 0; k < map->fm_mapped_extents; ++k) {
        const fiemap_extent& e = map->fm_extents[k];
        extents.push_back({e.fe_logical, e.fe_physical, e.fe_length,
                           (e.fe_flags & FIEMAP_EXTENT_SHARED) != 0});
    }
    return extents;
}

class TitleCloneTest : public testing::PipelineTest {
protected:
    void SetUp() override {
        PipelineTest::SetUp();
        // XFS wants 300 MB at least; the image file is sparse.
        if (const std::string problem =
                testing::MakeFileSystemImage(image, 320u << 20, {"mkfs.xfs", "-q", "-m", "reflink=1"});
            !problem.empty()) {
            GTEST_SKIP() << problem;
        }
        mounted.emplace(image, mount);
        if (!mounted->Mounted()) {
            GTEST_SKIP() << mounted->Problem();
        }
        const char* discs = std::getenv("VELUNDRA_DISCS");
        ASSERT_NE(discs, nullptr);
        fs::create_directories(source.parent_path());
        fs::copy(fs::path(discs) / "partial" / "VIDEO_TS", source);
        // A title VOB of several copy pieces.
        std::string bytes(3 * platform::kCopyPieceBytes + 4096, '\0');
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            bytes[k] = static_cast<char>(k % 241);
        }
        std::ofstream(source / "VTS_01_1.VOB", std::ios::binary | std::ios::trunc) << bytes;
        fs::create_directories(out);
        WorkingDirectory = root.string();
        view.SetText(platform::ViewText::SourceFolder, source.string());
        velundra::Run().Files_Encoded = false;
    }
    void TearDown() override {
        mounted.reset();
        PipelineTest::TearDown();
    }

    fs::path image{dir / "xfs.img"};
    fs::path mount{dir / "xfs"};
    fs::path source{mount / "disc" / "VIDEO_TS"};
    fs::path root{mount / "work"};
    fs::path out{root / "VIDEO_TS"};
    std::optional<testing::LoopMount> mounted;
};

TEST_F(TitleCloneTest, TheTitleCopyClonesTheTitleVobs) {
    CopyRemainingFiles(true);
    for (const char* name : {"VTS_01_1.VOB", "VTS_02_1.VOB", "VTS_03_1.VOB"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(fs::exists(out / name));
        EXPECT_EQ(ReadFile(out / name), ReadFile(source / name));
        const std::vector<Extent> copy = Extents(out / name);
        ASSERT_FALSE(copy.empty());
        // The copy's data is the source's own blocks, shared, not blocks of its own.
        EXPECT_EQ(copy, Extents(source / name));
        for (const Extent& e : copy) {
            EXPECT_TRUE(e.shared) << "extent at " << e.logical;
        }
    }
}

}  // namespace
}  // namespace velundra
