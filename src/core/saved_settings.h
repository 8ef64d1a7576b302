#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "core/registry.h"
#include "core/settings.h"

namespace velundra {

// The current user's key that holds one value per saved option.
inline constexpr std::string_view kSettingsKey = "software\\Velundra\\settings";
// The local machine's key where the authoring application and Trovimar record its versions.
inline constexpr std::string_view kAuthoringKey = "Software\\Sonic\\Scenarist\\Automate";

// The options field behind a saved value. 16-bit numbers and flags are DWORD values; texts
// are string values.
using SettingField = std::variant<std::int16_t Settings_Properties::*, bool Settings_Properties::*,
                                  std::string Settings_Properties::*>;

enum class SavedRule {
    Plain,            // written from the field, read back with the other saved options
    WriteEmpty,       // an older layout's value: always written empty, still read back
    NotReadBack,      // written, never read back
    ReadAtStart,      // read at every start, whether or not the options are saved
    ReadInMenuPhase,  // read back later, while the main window sets its menus
};

struct SavedSetting {
    std::string_view valueName;
    SettingField field;
    SavedRule rule{SavedRule::Plain};
    std::uint32_t root{HKEY_CURRENT_USER};
    std::string_view key{kSettingsKey};
};

// Every saved option, in the order the settings are written.
std::span<const SavedSetting> SavedSettingsTable();

// Writes every row of the table from options item 1. True when every value was stored; a
// value that was not is in the main log.
bool SaveEverySetting();

// The main window's load, with saved options: every Plain and WriteEmpty row back into its
// field. A number outside the field's 16-bit range leaves the field as it was; a flag is
// set when the number is above 0.
void ReadSavedSettings(Settings_Properties& options);

// One row by its value name ("Active" at start, "AC3Threshold" in the menu phase); false
// when the table has no such row.
bool ReadSavedSetting(Settings_Properties& options, std::string_view valueName);

}  // namespace velundra
