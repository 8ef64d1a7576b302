/*
 * Writes each conversion entry as a block of lines: its key and brace at depth, the three "and"
 * matching lines and the "RGB Color" node one level in, and the entry's own red, green and blue
 * lines two levels in.
 */
#include "scenarist/conversion_rule.h"

namespace velundra {

void ConversionEntries(ScriptFile& script, std::int16_t depth,
                       std::span<const ConversionEntry> entries) {
    const auto inner = static_cast<std::int16_t>(depth + 1);
    const auto colour = static_cast<std::int16_t>(depth + 2);
    for (const ConversionEntry& entry : entries) {
        script.Lines({
            {depth, entry.key},
            {depth, "{"},
            {inner, "Red=and"},
            {inner, "Green=and"},
            {inner, "Blue=and"},
            {inner, "RGB Color=RGB"},
            {inner, "{"},
            {colour, entry.red},
            {colour, entry.green},
            {colour, entry.blue},
            {inner, "}"},
            {depth, "}"},
        });
    }
}

}  // namespace velundra
