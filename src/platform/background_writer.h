#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace velundra::platform {

// Replaces whole files on a worker thread of its own, so that whoever gives the contents never
// waits for the disk. A file given new contents again before the worker took the last ones is
// written once, with the latest: a run of changes costs two writes, the first and the last.
// Until a file's contents are in place, Pending gives them, so that readers in this process
// see every change at once.
class BackgroundWriter {
public:
    // How a file is replaced, on the worker; throws (a std::exception) when it was not.
    using Replace = std::function<void(const std::filesystem::path& file, std::string_view bytes)>;

    // A write that failed: the file and why, as Replace's exception told it.
    struct Failure {
        std::filesystem::path file;
        std::string what;
    };
    // Where the failures of the writes one user gave go, to be taken on that user's own thread.
    class Failures {
    public:
        void Add(Failure failure);
        std::vector<Failure> Take();

    private:
        std::mutex mutex_;
        std::vector<Failure> failures_;
    };

    explicit BackgroundWriter(Replace replace);
    // Writes what is still pending, then ends the worker.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // The file's new contents; a failure of their write goes to `failures`.
    void Put(const std::filesystem::path& file, std::string bytes,
             std::shared_ptr<Failures> failures);
    // The contents given for the file and not yet in place; nullopt when none are on their way.
    std::optional<std::string> Pending(const std::filesystem::path& file) const;
    // Returns once every Put made before the call is written, or has failed (its failure
    // given to its Failures by then). Any thread may wait.
    void WaitForWrites() const;
    // The same, waiting at most `limit`: false when the writes were not done by then.
    bool WaitForWrites(std::chrono::milliseconds limit) const;

private:
    struct Write {
        std::string bytes;
        std::uint64_t serial{0};  // of the oldest Put the bytes hold
        std::shared_ptr<Failures> failures;
    };
    static std::filesystem::path Key(const std::filesystem::path& file);
    std::uint64_t OldestPending() const;  // mutex_ held
    void Work();

    Replace replace_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::filesystem::path, Write> queued_;
    // The one the worker is writing; only the worker changes it.
    std::optional<std::pair<std::filesystem::path, Write>> writing_;
    std::uint64_t serial_{0};
    bool ending_{false};
    std::thread worker_;  // started by the first Put
};

}  // namespace velundra::platform
