#include "core/responsive_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

#include "core/job_state.h"
#include "platform/piece_copy.h"
#include "platform/unique_fd.h"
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

// Opened by one thread, waited for by another; the wait gives up after half a minute, so that
// events that never run fail the test rather than hang it.
class Gate {
public:
    void Open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    bool WaitOpen() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, std::chrono::seconds(30), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_{false};
};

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
// The stop comes once a piece is copied (the partial file's size read only once it is there).
TEST_F(ResponsiveCopyTest, AStopClickedDuringTheCopyEndsItUnlessItMustFinish) {
    struct Case {
        OnStop onStop;
        bool copied;
    };
    for (const Case c : {Case{OnStop::Abandon, false}, Case{OnStop::Finish, true}}) {
        SCOPED_TRACE(c.copied);
        fs::remove(target);
        StopFlag = false;
        std::uintmax_t stoppedAt = 0;
        view.onEvents = [&] {
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(target.string() + ".partial", ec);
            if (!ec && size >= kPiece && !StopFlag) {
                StopFlag = true;
                stoppedAt = size;
            }
        };
        EXPECT_EQ(CopyLettingEventsRun(source, target, c.onStop), c.copied);
        EXPECT_TRUE(StopFlag);
        EXPECT_GE(stoppedAt, kPiece);
        EXPECT_LT(stoppedAt, kSize);
        EXPECT_EQ(fs::exists(target), c.copied);
        EXPECT_FALSE(fs::exists(target.string() + ".partial"));
        if (c.copied) {
            EXPECT_EQ(ReadFile(target), Bytes(kSize));
        }
    }
}

// A disk that holds up the copy (here its source is a pipe, whose opening waits for a
// writer) does not hold up the window: its events keep running meanwhile. The copy then
// fails on the pipe, which is no file; the failure reaches the caller and nothing is left
// behind.
TEST_F(ResponsiveCopyTest, TheEventsRunWhileTheCopyIsHeldUpAndItsFailureReachesTheCaller) {
    const fs::path pipe = dir / "VTS_02_1.VOB";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    platform::UniqueFd writer;
    std::once_flag once;
    const auto letGo = [&] {
        // Opened for reading and writing, a pipe never waits: it lets the copy's open go on.
        std::call_once(once, [&] {
            writer = platform::UniqueFd(::open(pipe.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
        });
    };
    Gate turned;
    view.onEvents = [&] {
        if (view.eventPumps == 3) {
            letGo();
            turned.Open();
        }
    };
    std::atomic<bool> heldForGood{false};
    auto watchdog = std::async(std::launch::async, [&] {
        if (!turned.WaitOpen()) {
            heldForGood = true;
            letGo();
        }
    });
    EXPECT_THROW(CopyLettingEventsRun(pipe, target), platform::CopyFailed);
    turned.Open();
    watchdog.get();
    EXPECT_FALSE(heldForGood) << "the events did not run while the copy was held up";
    EXPECT_FALSE(fs::exists(target.string() + ".partial"));
    EXPECT_FALSE(fs::exists(target));
}

// Serves its bytes only once let go, as a read from a busy disk would.
class HeldBackBytes : public std::streambuf {
public:
    explicit HeldBackBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    Gate letGo;
    std::atomic<bool> heldForGood{false};

protected:
    int_type underflow() override {
        if (served_) {
            return traits_type::eof();
        }
        served_ = true;
        heldForGood = !letGo.WaitOpen();
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
        return traits_type::to_int_type(bytes_[0]);
    }

private:
    std::string bytes_;
    bool served_{false};
};

TEST(ResponsiveRead, ReadsLikeOneReadWithTheEventsRunningWhileTheReadIsHeldUp) {
    testing::FakeView view;
    const std::string bytes = Bytes(2 * kPiece + 3);
    HeldBackBytes held(bytes);
    std::istream in(&held);
    view.onEvents = [&] {
        if (view.eventPumps == 3) {
            held.letGo.Open();
        }
    };
    std::string into(2 * kPiece + 100, 'x');
    const std::size_t got = ReadLettingEventsRun(in, into.data(), into.size());
    EXPECT_FALSE(held.heldForGood) << "the events did not run while the read was held up";
    EXPECT_EQ(got, bytes.size());
    EXPECT_EQ(into.substr(0, got), bytes);
}

}  // namespace
}  // namespace velundra
