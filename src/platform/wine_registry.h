#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_store.h"

namespace velundra::platform {

// The registry of the launcher's Windows prefix, where the Windows programs read and write
// their own values. It is reached through the launcher's registry tool, started as
// "reg.exe query|add|delete" with an argument list, never a command string. Failures (no
// launcher program, the tool refusing, no answer within its time) are told to the
// reporter; a read then finds nothing and a write gives false.
class WineRegistry {
public:
    explicit WineRegistry(RegistryReporter reporter = {});

    // A string (REG_SZ) or DWORD value; nullopt when missing, of another type or unreadable.
    std::optional<RegValue> Read(std::uint32_t root, std::string_view keyPath,
                                 std::string_view valueName);
    bool WriteDword(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                    std::uint32_t number);
    bool WriteString(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                     std::string_view text);
    // Deletes the key with all its sub-keys; true when it is gone, also when it never was.
    bool DeleteKey(std::uint32_t root, std::string_view keyPath);

private:
    struct Answer {
        bool ran{false};  // the tool ran to its end
        int code{-1};
        std::string output;
    };
    Answer Run(const std::vector<std::string>& args);
    bool Add(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
             const char* type, const std::string& data);
    void Report(const std::string& text);

    RegistryReporter reporter_;
};

// Parses what "reg query <key> /v <name>" prints for the value of that name (the key's
// default value for an empty name).
std::optional<RegValue> ParseRegQuery(std::string_view output, std::string_view valueName);

}  // namespace velundra::platform
