// Files of 2048-byte packs as the sub-picture scan, the highlight reader and the splice read
// them: the length in packs, halves to the even count, and the chunks handed on in order.
#include "formats/pack_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "formats/nav_pack.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kPack = navpack::kPackSize;

TEST(PackFile, ALengthCountsWholePacksAndAHalfOnlyToAnEvenCount) {
    struct Case {
        std::uint64_t bytes;
        std::int64_t packs;
    };
    const Case cases[] = {
        {0, 0},
        {1, 0},
        {kPack / 2, 0},              // half of one: 0 is even
        {kPack / 2 + 1, 1},
        {kPack, 1},
        {kPack + kPack / 2, 2},      // one and a half: 2
        {2 * kPack + kPack / 2, 2},  // two and a half: 2
        {3 * kPack + kPack / 2, 4},
        {3 * kPack + kPack / 2 - 1, 3},
        {12801 * kPack, 12801},
        {std::uint64_t{1} << 40, std::int64_t{1} << 29},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(navpack::PacksOfLength(c.bytes), c.packs) << c.bytes;
    }
}

class PackFileRead : public ::testing::Test {
protected:
    // A file of `packs` packs, each filled with its index's low byte, and `tail` more bytes.
    fs::path Write(std::int64_t packs, std::size_t tail) {
        const fs::path file = dir / "packs.vob";
        std::ofstream out(file, std::ios::binary);
        for (std::int64_t p = 0; p < packs; ++p) {
            const std::vector<char> pack(kPack, static_cast<char>(p & 0xFF));
            out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
        }
        const std::vector<char> rest(tail, '\x7F');
        out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
        return file;
    }

    testing::TempDir dir;
};

// Chunks of 12,800 packs, then the rest; a trailing part pack counted by the rounding is
// read as far as the file goes and zero beyond it.
TEST_F(PackFileRead, ChunksFollowEachOtherWithTheirFirstPackAndAPartPackEndsInZeros) {
    const fs::path file = Write(navpack::kChunkPacks + 1, kPack / 2 + 8);
    std::vector<std::pair<std::int64_t, std::size_t>> chunks;
    std::vector<std::uint8_t> last;
    int asked = 0;
    const navpack::PackFileRead read = navpack::ReadPackChunks(
        file, [&] { return ++asked > 9; },
        [&](std::span<std::uint8_t> chunk, std::int64_t first) {
            chunks.emplace_back(first, chunk.size());
            EXPECT_EQ(chunk[0], static_cast<std::uint8_t>(first & 0xFF));
            last.assign(chunk.end() - static_cast<std::ptrdiff_t>(kPack), chunk.end());
        });
    EXPECT_EQ(read.end, navpack::PackFileEnd::Read);
    EXPECT_EQ(read.packs, navpack::kChunkPacks + 2);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(chunks, (std::vector<std::pair<std::int64_t, std::size_t>>{
                          {0, navpack::kChunkPacks * kPack}, {navpack::kChunkPacks, 2 * kPack}}));
    ASSERT_EQ(last.size(), kPack);
    EXPECT_EQ(last[kPack / 2 + 7], 0x7F);
    EXPECT_EQ(last[kPack / 2 + 8], 0x00);
    EXPECT_EQ(last.back(), 0x00);
}

TEST_F(PackFileRead, AStopBeforeAChunkEndsTheReadAndAMissingFileIsEmpty) {
    const fs::path file = Write(navpack::kChunkPacks + 1, 0);
    int chunks = 0;
    navpack::PackFileRead read = navpack::ReadPackChunks(
        file, [&] { return chunks > 0; },
        [&](std::span<std::uint8_t>, std::int64_t) { ++chunks; });
    EXPECT_EQ(read.end, navpack::PackFileEnd::Stopped);
    EXPECT_EQ(chunks, 1);

    read = navpack::ReadPackChunks(
        dir / "none.vob", [] { return false; },
        [&](std::span<std::uint8_t>, std::int64_t) { ++chunks; });
    EXPECT_EQ(read.end, navpack::PackFileEnd::Read);
    EXPECT_EQ(read.packs, 0);

    // A folder where the file should be cannot be read as one.
    fs::create_directory(dir / "folder.vob");
    read = navpack::ReadPackChunks(
        dir / "folder.vob", [] { return false; },
        [&](std::span<std::uint8_t>, std::int64_t) { ++chunks; });
    EXPECT_EQ(read.end, navpack::PackFileEnd::Unreadable);
    EXPECT_EQ(chunks, 1);
}

}  // namespace
}  // namespace velundra
