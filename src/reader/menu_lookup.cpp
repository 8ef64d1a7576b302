/*
 * Turns a reader's jump to a system-space menu into a link to the program chain that carries that
 * menu. RewriteMenuJump takes the menu name out of the command text with MenuNameField, asks
 * GetMenuType for the chain's position in the language unit, and keeps the condition text that
 * stands before the marker.
 */
#include "reader/menu_lookup.h"

#include "core/keyed_collection.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "reader/menu_id.h"

namespace velundra {
namespace {

constexpr std::string_view kMenuJumpMark = "SPECIAL";

// Field 2 of the text cut at every "_": the menu's name ("Root Menu"), as the condition
// before the marker holds no "_".
std::string_view MenuNameField(std::string_view command) {
    // Two cuts are skipped. For "SPECIAL_MENU_Root Menu" the cuts are at 7 and 12, so start ends
    // at 13, and the name runs to the next "_" or to the end of the text.
    std::size_t start = 0;
    for (int field = 0; field < 2; ++field) {
        const std::size_t at = command.find('_', start);
        if (at == std::string_view::npos) {
            throw VError(kErrSubscript, "Subscript out of range: no menu name in \"" +
                                            std::string(command) + "\"");
        }
        start = at + 1;
    }
    return command.substr(start, command.find('_', start) - start);
}

}  // namespace

std::int16_t GetMenuType(std::int16_t v, std::int16_t j, std::string_view menuName) {
    return OnErrorEnd(Proc{"Scenarist_Build", "GetMenuType"}, [&]() -> std::int16_t {
        PGC_Number& chains = DiscVTS().Item(v).Language().Item(j).PGC_Number();
        const std::int64_t count = chains.Count();
        // Positions run from 1. The first match wins, so a later chain with the same menu name is
        // never returned.
        for (std::int64_t q = 1; q <= count; ++q) {
            if (ConvertMenuId(MenuTypeCode(chains.Item(q).PGC_Type)) == menuName) {
                return static_cast<std::int16_t>(q);
            }
        }
        return 0;
    });
}

bool IsMenuJump(std::string_view command) {
    return command.find(kMenuJumpMark) != command.npos;
}

std::optional<std::string> RewriteMenuJump(std::string_view command, std::int16_t v,
                                           std::int16_t j) {
    const std::string_view menuName = MenuNameField(command);
    // An empty name skips the look-up, so it can never match a chain whose code ConvertMenuId
    // turns into empty text.
    const std::int16_t chain = menuName.empty() ? std::int16_t{0} : GetMenuType(v, j, menuName);
    if (chain == 0) {
        return std::nullopt;
    }
    const std::string_view condition = command.substr(0, command.find(kMenuJumpMark));
    return std::string(condition) + "LinkPGCN " + std::to_string(chain);
}

}  // namespace velundra
