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
// value). The change is seen by every read at once and goes to the disk on a worker thread,
// so that the caller never waits for it. A change refused at once is written to the main log
// and gives false; a write the disk refuses later is written to the main log at the next use
// of the settings, and the next flush gives false.
bool savestring(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
                std::string_view text);
bool SaveDword(std::uint32_t root, std::string_view keyPath, std::string_view valueName,
               std::int32_t number);

// Deletes the key with all its sub-keys; true when it is gone (also when it never was).
bool DeleteKey(std::uint32_t root, std::string_view keyPath);

// Waits until the settings changed so far are on the disk under their names: when a job
// ends, the window's events running meanwhile (LettingEventsRun), when the program closes,
// and before another program that reads them starts. False, the main log told, when a write
// did not reach the disk.
bool FlushSettings();
bool FlushSettingsLettingEventsRun();

}  // namespace velundra
