#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velundra {

// Root key handles as the registry primitives take them.
inline constexpr std::uint32_t HKEY_CLASSES_ROOT = 0x80000000;
inline constexpr std::uint32_t HKEY_CURRENT_USER = 0x80000001;
inline constexpr std::uint32_t HKEY_LOCAL_MACHINE = 0x80000002;

// The text of a string value, up to its first NUL; empty when the key or the value is
// missing or the value is not a string.
std::string getstring(std::uint32_t root, std::string_view keyPath, std::string_view valueName);

// A DWORD value's data; 0 when the key or the value is missing or the value is not a DWORD.
std::int32_t getdword(std::uint32_t root, std::string_view keyPath, std::string_view valueName);
// Whether the value exists as a DWORD (getdword's 0 does not tell a stored 0 from none).
bool HasDword(std::uint32_t root, std::string_view keyPath, std::string_view valueName);

// Write a value, creating the key when missing (an empty value name is the key's default
// value). A value that did not reach the store is written to the main log and gives false.
bool savestring(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                std::string_view text);
bool SaveDword(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
               std::int32_t number);

// Deletes the key with all its sub-keys; true when it is gone (also when it never was).
bool DeleteKey(std::uint32_t root, std::string_view keyPath);

// The settings stored so far, on the disk. A change replaces its file without waiting for
// the disk, so that the window never waits on it: they are flushed once when a job ends,
// the window's events running while the disk takes them (LettingEventsRun), and when the
// program closes. False, the main log told, when the disk did not take them.
bool FlushSettings();
bool FlushSettingsLettingEventsRun();

}  // namespace velundra
