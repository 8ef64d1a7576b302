#include "core/settings.h"
#include "model/model.h"
#include "reader/menu_id.h"
#include "scenarist/scenario_parts.h"
#include "scenarist/script_names.h"

namespace velundra {
namespace {

// The go-up link of a menu that returns to where the title was left.
constexpr std::int32_t kResumeLink = 65535;

// A link to chain n of the same unit, built from the number alone, or nothing for 0.
std::string LinkName(const LayoutState& state, std::int32_t n) {
    return n > 0 ? MenuPgcName(state.v, state.lang, n) : std::string();
}

bool HasStreamControl(const PGC_Number_Properties& chain) {
    return chain.AudioStream1 > 0 || chain.Stream1_Normal_Uses_ID > 0 ||
           chain.Stream1_Wide_Uses_ID > 0 || chain.Stream1_Letter_Uses_ID > 0 ||
           chain.Stream1_Pan_Uses_ID > 0;
}

}  // namespace

void WritePgcLinksAndAttributes(ScriptFile& script, const LayoutState& state) {
    VTS_Properties& item = DiscVTS().Item(state.v);
    PGC_Number_Properties& chain = item.Language().Item(state.j).PGC_Number().Item(state.k);
    const std::int16_t d = state.Depth(6);

    script.Key(d, "Next PGC", LinkName(state, chain.Next_PGC));
    script.Key(d, "Prev PGC", LinkName(state, chain.Previous_PGC));
    script.Key(d, "Goup PGC",
               chain.GoUp_PGC == kResumeLink ? std::string(kResumePgcName)
                                             : LinkName(state, chain.GoUp_PGC));
    // Every chain of the video manager is given the title menu's id, whatever its type.
    script.Key(
        d, "Menu ID",
        state.v == 1 ? std::string("Title Menu") : ConvertMenuId(MenuTypeCode(chain.PGC_Type)));
    script.Line(d, "PG Playback Mode=Sequential Playback");
    script.Line(d, "Repeat Times=0");
    script.Key(d, "PGC Still Time", chain.Still_Time);

    UOPs& prohibited = chain.UOPs();
    if (Options().Strip_UOP == 0 && prohibited.Count() > 0) {
        script.Node(d, "UOP", "");
        for (const UOPs_Properties& uop : prohibited) {
            script.Line(state.Depth(7), uop.Command);
        }
        script.Close(d);
    }

    if (item.Video().Count() > 0 && HasStreamControl(chain)) {
        GenerateLayoutExtra(script, state.v == 1 ? "VIDEO" : "VTS", state.v, state.j, state.k);
    }
}

}  // namespace velundra
