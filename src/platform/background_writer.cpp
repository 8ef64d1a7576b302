/*
 * Each Put queues the latest bytes for a file under one mutex, keyed by its normalized path, and
 * the first Put starts the worker. The worker takes one entry at a time, moves it to writing_, and
 * calls replace_ without the lock. It then hands any exception to that entry's Failures. Each Put
 * takes the next serial. A waiter notes serial_ and waits on changed_ until every pending entry,
 * queued or being written, has a larger serial. The destructor sets ending_, and the worker drains
 * the queue before it returns.
 */
#include "platform/background_writer.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace velundra::platform {

void BackgroundWriter::Failures::Add(Failure failure) {
    const std::lock_guard lock(mutex_);
    failures_.push_back(std::move(failure));
}

std::vector<BackgroundWriter::Failure> BackgroundWriter::Failures::Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

BackgroundWriter::BackgroundWriter(Replace replace) : replace_(std::move(replace)) {}

BackgroundWriter::~BackgroundWriter() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

// One name for a file however its path was spelt, so that two stores of the same folder share
// its pending contents.
std::filesystem::path BackgroundWriter::Key(const std::filesystem::path& file) {
    std::error_code ec;
    // When absolute fails, the path is used as given. lexically_normal makes "a/./b" and "a/b" one
    // key, but symlinked spellings stay apart.
    const std::filesystem::path absolute = std::filesystem::absolute(file, ec);
    return (ec ? file : absolute).lexically_normal();
}

void BackgroundWriter::Put(const std::filesystem::path& file, std::string bytes,
                           std::shared_ptr<Failures> failures) {
    {
        const std::lock_guard lock(mutex_);
        // Example: a Put at serial 1 and a second Put to the same file at serial 2 leave one entry
        // holding the second bytes and serial 1.
        const std::uint64_t serial = ++serial_;
        // Contents still queued are replaced; the write keeps the age of the oldest change it
        // holds, so that a wait for that change waits for it.
        auto [at, added] = queued_.try_emplace(Key(file));
        at->second.bytes = std::move(bytes);
        // The latest Put's Failures replace the earlier one's, which then hears nothing of this
        // write.
        at->second.failures = std::move(failures);
        if (added) {
            at->second.serial = serial;
        }
        if (!worker_.joinable()) {
            worker_ = std::thread([this] { Work(); });
        }
    }
    changed_.notify_all();
}

std::optional<std::string> BackgroundWriter::Pending(const std::filesystem::path& file) const {
    const std::filesystem::path key = Key(file);
    const std::lock_guard lock(mutex_);
    if (const auto queued = queued_.find(key); queued != queued_.end()) {
        // queued_ is checked first because a file being written may already be queued again with
        // newer bytes.
        return queued->second.bytes;
    }
    if (writing_ && writing_->first == key) {
        return writing_->second.bytes;
    }
    return std::nullopt;
}

std::uint64_t BackgroundWriter::OldestPending() const {
    // With nothing pending this gives the largest value, so a wait ends at once.
    std::uint64_t oldest = std::numeric_limits<std::uint64_t>::max();
    for (const auto& [file, write] : queued_) {
        oldest = std::min(oldest, write.serial);
    }
    if (writing_) {
        oldest = std::min(oldest, writing_->second.serial);
    }
    return oldest;
}

void BackgroundWriter::WaitForWrites() const {
    std::unique_lock lock(mutex_);
    const std::uint64_t given = serial_;
    changed_.wait(lock, [&] { return OldestPending() > given; });
}

bool BackgroundWriter::WaitForWrites(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    const std::uint64_t given = serial_;
    return changed_.wait_for(lock, limit, [&] { return OldestPending() > given; });
}

void BackgroundWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return ending_ || !queued_.empty(); });
        if (queued_.empty()) {
            return;
        }
        // The map's first key is taken, so files are written in path order, not in the order they
        // were given.
        auto taken = queued_.extract(queued_.begin());
        writing_.emplace(std::move(taken.key()), std::move(taken.mapped()));
        lock.unlock();
        // Readers look at writing_ under the lock meanwhile; nobody else changes it.
        std::optional<Failure> failed;
        try {
            replace_(writing_->first, writing_->second.bytes);
        } catch (const std::exception& e) {
            failed = Failure{writing_->first, e.what()};
        } catch (...) {
            failed = Failure{writing_->first, "an unknown failure"};
        }
        lock.lock();
        // A write given no Failures drops its failure.
        if (failed && writing_->second.failures) {
            writing_->second.failures->Add(std::move(*failed));
        }
        writing_.reset();
        changed_.notify_all();
    }
}

}  // namespace velundra::platform
