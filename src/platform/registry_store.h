#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/background_writer.h"
#include "platform/registry_text.h"

namespace velundra::platform {

// Root key handles, numbered as the program has always passed them.
inline constexpr std::uint32_t kClassesRoot = 0x80000000;
inline constexpr std::uint32_t kCurrentUser = 0x80000001;
inline constexpr std::uint32_t kLocalMachine = 0x80000002;

// "HKEY_CURRENT_USER" and the like; nullptr for an unknown root.
const char* RegistryRootName(std::uint32_t root);
// The root's name and the key path joined by a backslash, as reg.exe names a key.
std::string DescribeRegistryKey(std::uint32_t root, std::string_view keyPath);

// Receives one line for every problem the store meets: a file it had to set aside, a file
// it cannot read, a write that did not reach the disk.
using RegistryReporter = std::function<void(const std::string&)>;

// The registry of this port: one text file per root key in a folder (current_user.reg,
// local_machine.reg, classes_root.reg). Velundra and Trovimar both use these files, so no
// operation trusts what it read before: each reads its file again, unless this process has
// a change of it still on its way to the disk, which it reads instead. A change rewrites the
// whole file: the process's writer (a BackgroundWriter, shared by every store of the
// process) replaces it on its worker, synced before the rename and its folder after it (a
// folder it had to make synced into its parent), so a power cut leaves the old file or the
// new one, whole; the latest contents win when changes come faster than the disk takes them.
// Settle waits for them, as a job's end, the program's close and the start of another
// program that reads the files do; the error end waits a bounded while.
//
// A file that cannot be parsed is renamed aside (name.corrupt-<date>-<time>), reported,
// and the root starts empty. A file that exists but cannot be read, or could not be set
// aside, reads as empty and refuses every write, so nothing the user had is overwritten.
// Every report is made on the thread that uses the store, a failed write's too: at the
// store's next use or Settle.
class RegistryStore {
  public:
    // Without a writer, the process's own, which writes its files durably.
    explicit RegistryStore(std::filesystem::path folder, RegistryReporter reporter = {},
                           std::shared_ptr<BackgroundWriter> writer = {});

    const std::filesystem::path& Folder() const { return folder_; }
    static std::filesystem::path FileName(std::uint32_t root);  // empty for an unknown root

    // Returns once every change made so far (by any store of the writer) is on the disk
    // under its name, or has failed. It reports nothing and touches no state of the store
    // but its writer, so it may run on a worker while the calling thread runs the window's
    // events.
    void WaitForWrites() const;
    // Waits as WaitForWrites does, then reports the writes that failed. False when a write
    // failed since the last Settle.
    bool Settle();

    // Missing key, missing value or unknown root: nullopt.
    std::optional<RegValue> Read(std::uint32_t root, std::string_view keyPath,
                                 std::string_view valueName);
    std::vector<std::string> SubKeys(std::uint32_t root, std::string_view keyPath);
    std::vector<RegNamedValue> Values(std::uint32_t root, std::string_view keyPath);

    // Each creates the key (and the keys above it) when missing. True when the change is
    // made (reads see it at once) and on its way to the disk, also when the value already
    // held this data; false (and a report) when it is refused. A write that the disk then
    // refuses is reported later, and Settle gives false.
    bool WriteDword(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                    std::uint32_t number);
    bool WriteString(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                     std::string_view text);
    // Deletes the key with all its sub-keys. True when it is gone, also when it never was.
    bool DeleteKey(std::uint32_t root, std::string_view keyPath);
    bool DeleteValue(std::uint32_t root, std::string_view keyPath, std::string_view valueName);

  private:
    struct Loaded {
        RegKey root;
        bool writable{true};
        std::string problem;  // why it is not writable
    };
    Loaded Load(std::uint32_t root);
    // Applies change (which tells whether it changed anything) and gives the file's new
    // contents to the writer.
    bool Modify(std::uint32_t root, const std::string& what,
                const std::function<bool(RegKey&)>& change);
    bool WriteValue(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                    const RegValue& value);
    bool SetAside(const std::filesystem::path& file, const std::string& reason);
    void Report(const std::string& text);
    void ReportOnce(const std::string& text);
    // Reports the failed writes the worker left for this store.
    void ReportFailedWrites();

    std::filesystem::path folder_;
    RegistryReporter reporter_;
    std::shared_ptr<BackgroundWriter> writer_;
    std::shared_ptr<BackgroundWriter::Failures> failures_;
    bool failedSinceSettle_{false};
    std::set<std::string> reported_;  // read problems already told, so a load is not flooded
};

// Waits at most `limit` for the changes the stores of the process's own writer accepted to
// be on the disk, or to have failed; false when the limit came first. For the error end,
// which reports nothing and must not hang on a disk that does not answer.
bool WaitForSettingsWrites(std::chrono::milliseconds limit);

}  // namespace velundra::platform
