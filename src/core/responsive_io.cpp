#include "core/responsive_io.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>

#include "core/job_state.h"
#include "platform/atomic_file.h"
#include "platform/main_view.h"
#include "platform/piece_copy.h"

namespace velundra {
namespace {

// How long the window's events may wait while a piece is under way: well under what a user
// notices.
constexpr std::chrono::milliseconds kEventTurn{20};

// Where the worker that moves the bytes and the calling (main) thread meet. The worker waits
// at each piece's end until the window's events have run once after it, so that what they do
// (a stop clicked, a file changed) is seen before the next piece, as when the pieces moved on
// the main thread; while a piece is under way the events run every kEventTurn all the same.
class Meeting {
public:
    // What the calling thread saw when it woke.
    struct Seen {
        std::uint64_t arrivals;
        bool finished;
        std::uint64_t done;
        std::uint64_t total;
    };

    // Worker, at a piece's end: waits for a turn of the events; true asks it to stop.
    bool AtPieceEnd(std::uint64_t done, std::uint64_t total) {
        std::unique_lock lock(mutex_);
        done_ = done;
        total_ = total;
        const std::uint64_t mine = ++arrivals_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return letGo_ >= mine; });
        return stop_;
    }

    // Worker, when the work ends, however it ends.
    void Finished() {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
    }

    // Calling thread: waits up to kEventTurn for a piece's end or the work's end.
    Seen Wait() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, kEventTurn, [&] { return finished_ || arrivals_ > letGo_; });
        return {arrivals_, finished_, done_, total_};
    }

    // Calling thread, after a turn of the events: lets the worker go on from the piece ends it
    // had reached before the turn.
    void LetGo(std::uint64_t arrivals, bool stop) {
        {
            const std::lock_guard lock(mutex_);
            letGo_ = std::max(letGo_, arrivals);
            stop_ = stop_ || stop;
        }
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::uint64_t arrivals_{0};
    std::uint64_t letGo_{0};
    bool stop_{false};
    bool finished_{false};
    std::uint64_t done_{0};
    std::uint64_t total_{0};
};

// Runs `work` on a worker thread while this thread runs the window's events, telling
// `progress` the bytes done when they changed, just before the events that draw them. What
// the work throws is thrown here.
void RunLettingEventsRun(const std::function<void(Meeting&)>& work, OnStop onStop,
                         const CopyProgress& progress) {
    Meeting meeting;
    // The future's end waits for the worker, also when the events below throw.
    std::future<void> worker = std::async(std::launch::async, [&] {
        struct Ends {
            Meeting& meeting;
            ~Ends() { meeting.Finished(); }
        } ends{meeting};
        work(meeting);
    });
    std::uint64_t told = std::numeric_limits<std::uint64_t>::max();
    try {
        for (bool finished = false; !finished;) {
            const Meeting::Seen seen = meeting.Wait();
            finished = seen.finished;
            if (progress && seen.arrivals > 0 && seen.done != told) {
                told = seen.done;
                progress(seen.done, seen.total);
            }
            platform::View().ProcessPendingEvents();
            meeting.LetGo(seen.arrivals, onStop == OnStop::Abandon && StopFlag);
        }
    } catch (...) {
        // Nobody is left to run the events: the worker goes on without waiting for them.
        meeting.LetGo(std::numeric_limits<std::uint64_t>::max(), onStop == OnStop::Abandon);
        throw;
    }
    worker.get();
}

}  // namespace

bool CopyLettingEventsRun(const platform::FilePlace& source, const platform::FilePlace& target,
                          OnStop onStop, const CopyProgress& progress) {
    platform::CopyEnd end = platform::CopyEnd::Stopped;
    RunLettingEventsRun(
        [&](Meeting& meeting) {
            end = platform::CopyInPieces(source, target, [&](std::uint64_t copied, std::uint64_t total) {
                return meeting.AtPieceEnd(copied, total);
            });
        },
        onStop, progress);
    return end == platform::CopyEnd::Copied;
}

std::size_t ReadLettingEventsRun(std::istream& in, char* data, std::size_t bytes) {
    std::size_t done = 0;
    RunLettingEventsRun(
        [&](Meeting& meeting) {
            while (done < bytes) {
                meeting.AtPieceEnd(done, bytes);
                const std::size_t piece = static_cast<std::size_t>(
                    std::min<std::uint64_t>(bytes - done, platform::kCopyPieceBytes));
                in.read(data + done, static_cast<std::streamsize>(piece));
                const auto got = static_cast<std::size_t>(in.gcount());
                done += got;
                if (got < piece) {
                    break;
                }
            }
        },
        OnStop::Finish, {});
    return done;
}

void DoLettingEventsRun(const std::function<void()>& step) {
    RunLettingEventsRun([&](Meeting&) { step(); }, OnStop::Finish, {});
}

void WriteFileLettingEventsRun(const platform::FilePlace& file, std::string_view bytes,
                               platform::Flush flush) {
    DoLettingEventsRun([&] { platform::WriteFileAtomically(file, bytes, flush); });
}

}  // namespace velundra
