#include "core/responsive_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "platform/piece_copy.h"
#include "support/fake_view.h"
#include "support/test_env.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

constexpr std::uint64_t kPiece = platform::kCopyPieceBytes;

std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) {
        bytes[k] = static_cast<char>(k % 253);
    }
    return bytes;
}

class ResponsiveCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        StopFlag = false;
        std::ofstream(source, std::ios::binary) << Bytes(kSize);
    }
    void TearDown() override { StopFlag = false; }

    static constexpr std::size_t kSize = 2 * kPiece + kPiece / 2;
    testing::TempDir dir;
    testing::FakeView view;
    fs::path source{dir / "VTS_01_1.VOB"};
    fs::path target{dir / "copy.VOB"};
    std::vector<std::uintmax_t> partialSizes;  // the partial copy's size at each turn of the pump
};

// The window's events run while a file of several pieces is still being copied, not only
// before and after it.
TEST_F(ResponsiveCopyTest, TheEventPumpTurnsBetweenThePiecesOfALargeFile) {
    std::vector<std::uint64_t> told;
    view.onEvents = [&] {
        std::error_code ec;
        partialSizes.push_back(fs::file_size(target.string() + ".partial", ec));
    };
    EXPECT_TRUE(CopyLettingEventsRun(source, target, OnStop::Abandon,
                                     [&](std::uint64_t copied, std::uint64_t) {
                                         told.push_back(copied);
                                     }));
    EXPECT_EQ(ReadFile(target), Bytes(kSize));
    // The pump turned with one piece copied and with two, the progress told after it.
    EXPECT_NE(std::find(partialSizes.begin(), partialSizes.end(), kPiece), partialSizes.end());
    EXPECT_NE(std::find(partialSizes.begin(), partialSizes.end(), 2 * kPiece), partialSizes.end());
    EXPECT_EQ(told, (std::vector<std::uint64_t>{0, kPiece, 2 * kPiece}));
}

// The user's stop, clicked while the copy runs, ends it before its next piece with nothing
// left behind; a copy that must not be left halfway runs to its end and leaves the stop set.
TEST_F(ResponsiveCopyTest, AStopClickedDuringTheCopyEndsItUnlessItMustFinish) {
    struct Case {
        OnStop onStop;
        bool copied;
    };
    for (const Case c : {Case{OnStop::Abandon, false}, Case{OnStop::Finish, true}}) {
        SCOPED_TRACE(c.copied);
        fs::remove(target);
        StopFlag = false;
        view.onEvents = [&] {
            std::error_code ec;
            if (fs::file_size(target.string() + ".partial", ec) >= kPiece) {
                StopFlag = true;
            }
        };
        EXPECT_EQ(CopyLettingEventsRun(source, target, c.onStop), c.copied);
        EXPECT_TRUE(StopFlag);
        EXPECT_EQ(fs::exists(target), c.copied);
        EXPECT_FALSE(fs::exists(target.string() + ".partial"));
        if (c.copied) {
            EXPECT_EQ(ReadFile(target), Bytes(kSize));
        }
    }
}

TEST(ResponsiveRead, ReadsLikeOneReadWithTheEventsRunningBetweenPieces) {
    testing::FakeView view;
    const std::string bytes = Bytes(2 * kPiece + 3);
    std::istringstream in(bytes);
    std::vector<std::streamoff> positions;
    view.onEvents = [&] { positions.push_back(in.tellg()); };
    std::string into(2 * kPiece + 100, 'x');
    const std::size_t got = ReadLettingEventsRun(in, into.data(), into.size());
    EXPECT_EQ(got, bytes.size());
    EXPECT_EQ(into.substr(0, got), bytes);
    EXPECT_EQ(positions, (std::vector<std::streamoff>{0, static_cast<std::streamoff>(kPiece),
                                                      static_cast<std::streamoff>(2 * kPiece)}));
}

}  // namespace
}  // namespace velundra
