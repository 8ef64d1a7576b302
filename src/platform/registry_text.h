#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velundra::platform {

// The two kinds of value the program stores; a value keeps the kind it was written with.
enum class RegType { Dword, String };

struct RegValue {
    RegType type{RegType::String};
    std::uint32_t number{0};  // a Dword's data
    std::string text;         // a String's data, UTF-8

    static RegValue Dword(std::uint32_t n) { return {RegType::Dword, n, {}}; }
    static RegValue String(std::string_view s) { return {RegType::String, 0, std::string(s)}; }
    bool operator==(const RegValue&) const = default;
};

struct RegNamedValue {
    std::string name;  // empty: the key's default value
    RegValue value;
};

// One key with its values and sub-keys, in the order they were first written. Names keep
// the spelling they were first written with and compare without regard to case.
struct RegKey {
    std::string name;
    std::vector<RegNamedValue> values;
    std::vector<RegKey> subKeys;
};

bool SameRegName(std::string_view a, std::string_view b);

// The components of a key path such as "Software\Velundra\settings"; empty components (a
// leading, trailing or doubled backslash) are dropped, so "" is the root itself.
std::vector<std::string> SplitKeyPath(std::string_view path);

// True when every component can be written as a section header.
bool ValidKeyPath(const std::vector<std::string>& path);

RegKey* FindKey(RegKey& root, const std::vector<std::string>& path);
RegKey& CreateKey(RegKey& root, const std::vector<std::string>& path);
RegNamedValue* FindValue(RegKey& key, std::string_view name);
// Removes the key with all its sub-keys; false when there was none. The root stays.
bool RemoveKey(RegKey& root, const std::vector<std::string>& path);

// A text that is not in the store's format.
class RegistryFormatError : public std::runtime_error {
  public:
    RegistryFormatError(std::size_t line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what), line_(line) {}
    std::size_t Line() const { return line_; }

  private:
    std::size_t line_;
};

// The store's file format, a text a person can read and edit:
//   ; comment
//   [Software\Velundra\settings]
//   "CCEPath"="C:\\Program Files\\CCE"
//   "Save_Settings"=dword:00000002
//   @="the key's default value"
// Quoted texts escape \ " and control characters (\n \r \t \xHH); other bytes, UTF-8
// included, stand as they are. A section is written for every key that holds values or
// has no sub-keys; the keys above it are implied.
std::string RegistryText(const RegKey& root, std::string_view title);
RegKey ParseRegistryText(std::string_view text);  // throws RegistryFormatError

}  // namespace velundra::platform
