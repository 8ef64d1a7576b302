/*
 * Moves the options between the rows of the settings table and their registry values. SaveRow
 * writes one field according to which kind of member the row's variant holds, and ReadRow reads
 * one back. SaveEverySetting writes every row from options item 1. ReadSavedSettings reads back
 * only Plain and WriteEmpty rows, while ReadSavedSetting reads the first row with a matching name
 * whatever its rule.
 */
#include "core/saved_settings.h"

#include <limits>

#include "platform/tracer.h"

namespace velundra {
namespace {

bool SaveRow(const SavedSetting& row, const Settings_Properties& options) {
    const std::string name(row.valueName);
    const std::string key(row.key);
    if (auto number = std::get_if<std::int16_t Settings_Properties::*>(&row.field)) {
        // Widened with its sign: -1 is stored as 0xFFFFFFFF.
        return SaveDword(row.root, key, name, options.**number);
    }
    if (auto flag = std::get_if<bool Settings_Properties::*>(&row.field)) {
        return SaveDword(row.root, key, name, options.**flag ? 1 : 0);
    }
    const auto text = std::get<std::string Settings_Properties::*>(row.field);
    return savestring(row.root, key, name,
                      row.rule == SavedRule::WriteEmpty ? std::string() : options.*text);
}

void ReadRow(const SavedSetting& row, Settings_Properties& options) {
    const std::string name(row.valueName);
    const std::string key(row.key);
    if (auto number = std::get_if<std::int16_t Settings_Properties::*>(&row.field)) {
        // A number the field cannot hold is not stored: the field keeps what it had.
        const std::int32_t value = getdword(row.root, key, name);
        // A missing value reads as 0 and so sets the field to 0. A stored 0xFFFFFFFF reads as -1
        // and is kept, but 70000 leaves the field unchanged.
        if (value >= std::numeric_limits<std::int16_t>::min() &&
            value <= std::numeric_limits<std::int16_t>::max()) {
            options.** number = static_cast<std::int16_t>(value);
        }
    } else if (auto flag = std::get_if<bool Settings_Properties::*>(&row.field)) {
        // A flag is only ever set here. A stored 0 or a missing value leaves a field that was true
        // as true.
        if (getdword(row.root, key, name) > 0) {
            options.** flag = true;
        }
    } else {
        // A missing key or value gives an empty text, which clears the field.
        options.*std::get<std::string Settings_Properties::*>(row.field) =
            getstring(row.root, key, name);
    }
}

}  // namespace

bool SaveEverySetting() {
    return OnErrorEnd(Proc{"CloseDown", "SaveEverySetting"}, [] {
        const Settings_Properties& options = AppSettings.Item(1);
        bool allStored = true;
        for (const SavedSetting& row : SavedSettingsTable()) {
            // The save comes before `&&` so that a failed row does not short-circuit the writes of
            // the rows after it.
            allStored = SaveRow(row, options) && allStored;
        }
        return allStored;
    });
}

void ReadSavedSettings(Settings_Properties& options) {
    for (const SavedSetting& row : SavedSettingsTable()) {
        if (row.rule == SavedRule::Plain || row.rule == SavedRule::WriteEmpty) {
            ReadRow(row, options);
        }
    }
}

bool ReadSavedSetting(Settings_Properties& options, std::string_view valueName) {
    for (const SavedSetting& row : SavedSettingsTable()) {
        if (row.valueName == valueName) {
            ReadRow(row, options);
            return true;
        }
    }
    return false;
}

}  // namespace velundra
