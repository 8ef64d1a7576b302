/*
 * Converts between numeric menu types and their names. ConvertMenuId names a code, and
 * MenuTypeCode parses a decimal menu type text into a 16-bit code, raising VError when it cannot.
 */
#include "reader/menu_id.h"

#include <charconv>

#include "core/error_numbers.h"
#include "core/settings.h"
#include "platform/tracer.h"

namespace velundra {

std::string ConvertMenuId(std::int16_t menuType) {
    return OnErrorEnd(Proc{"Scenarist_Build", "ConvertMenuId"}, [&]() -> std::string {
        switch (menuType) {
            case 0:
                return "No Menu";
            case 131:
                return "Root Menu";
            case 132:
                // Options().Muxman set to 1 selects the hyphenated spelling.
                return Options().Muxman == 1 ? "Sub-Picture Menu" : "Subpicture Menu";
            case 133:
                return "Audio Menu";
            case 134:
                return "Angle Menu";
            case 135:
                return "PTT Menu";
            default:
                // 130, the title menu, too: the video manager's chains are given their
                // title-menu id without this mapping.
                return {};
        }
    });
}

// Example: "135" gives 135; "40000" exceeds 16 bits and raises the overflow error; "13a", " 131"
// or an empty text raise the type mismatch, since from_chars must consume every character.
std::int16_t MenuTypeCode(std::string_view pgcType) {
    std::int16_t code = 0;
    const char* end = pgcType.data() + pgcType.size();
    const auto [stop, error] = std::from_chars(pgcType.data(), end, code);
    if (error == std::errc::result_out_of_range) {
        throw VError(kErrOverflow, "Overflow: menu type \"" + std::string(pgcType) + "\"");
    }
    if (error != std::errc() || stop != end) {
        throw VError(kErrTypeMismatch,
                     "Type mismatch: menu type \"" + std::string(pgcType) + "\" is no number");
    }
    return code;
}

}  // namespace velundra
