#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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
// it cannot read, a write that did not reach the disc.
using RegistryReporter = std::function<void(const std::string&)>;

// The registry of this port: one text file per root key in a folder (current_user.reg,
// local_machine.reg, classes_root.reg). Velundra and Trovimar both use these files, so no
// operation trusts what it read before: each reads its file again, and each change
// rewrites the whole file atomically. A change does not wait for the disk: FlushFiles makes
// the changes so far outlive a power cut, once for many of them.
//
// A file that cannot be parsed is renamed aside (name.corrupt-<date>-<time>), reported,
// and the root starts empty. A file that exists but cannot be read, or could not be set
// aside, reads as empty and refuses every write, so nothing the user had is overwritten.
class RegistryStore {
  public:
    explicit RegistryStore(std::filesystem::path folder, RegistryReporter reporter = {});

    const std::filesystem::path& Folder() const { return folder_; }
    static std::filesystem::path FileName(std::uint32_t root);  // empty for an unknown root

    // The files of a store's folder, and their names in it, on the disk. It waits for the
    // disk and touches no store, so it may run on any thread. Throws std::system_error,
    // naming the file, when the disk did not take them.
    static void FlushFiles(const std::filesystem::path& folder);

    // Missing key, missing value or unknown root: nullopt.
    std::optional<RegValue> Read(std::uint32_t root, std::string_view keyPath,
                                 std::string_view valueName);
    std::vector<std::string> SubKeys(std::uint32_t root, std::string_view keyPath);
    std::vector<RegNamedValue> Values(std::uint32_t root, std::string_view keyPath);

    // Each creates the key (and the keys above it) when missing. False (and a report) when
    // the value did not reach the disc; true also when it already held this data.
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
    // Applies change (which tells whether it changed anything) and writes the file.
    bool Modify(std::uint32_t root, const std::string& what,
                const std::function<bool(RegKey&)>& change);
    bool WriteValue(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                    const RegValue& value);
    bool SetAside(const std::filesystem::path& file, const std::string& reason);
    void Report(const std::string& text);
    void ReportOnce(const std::string& text);

    std::filesystem::path folder_;
    RegistryReporter reporter_;
    std::set<std::string> reported_;  // read problems already told, so a load is not flooded
};

}  // namespace velundra::platform
