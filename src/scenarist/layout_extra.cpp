#include <algorithm>

#include "model/model.h"
#include "platform/tracer.h"
#include "scenarist/scenario_parts.h"

namespace velundra {
namespace {

using std::to_string;

// How far the sub-picture streams of the chain's menu are renumbered on the new disc. The
// sub-picture stage keeps only the stream that carries the menu's highlight (the VOB ID's
// SubStreamUsed, from 1), which becomes stream 0; a stream before it is dropped. The menu
// is the first VOB ID the chain's cells play that has such a stream; a chain of another
// menu, or of none, is not shifted by it.
std::int16_t StreamReduction(VTS_Properties& item, PGC_Number_Properties& chain) {
    for (PG_Properties& program : chain.PG()) {
        for (const Cell_Ref_Properties& cell : program.cell_ref()) {
            const auto vob = item.Vob_Id().Find(cell.Vob_Id);
            if (vob != nullptr && vob->SubStreamUsed > 0) {
                return static_cast<std::int16_t>(vob->SubStreamUsed - 1);
            }
        }
    }
    return 0;
}

// A decoding stream shifted down by the reduction; a stream that the shift would take
// below 0 is stream 0, and "none" (0 or below) stays as it is.
std::int16_t Reduced(std::int16_t stream, std::int16_t reduction) {
    if (stream <= 0) {
        return stream;
    }
    return static_cast<std::int16_t>(std::max(stream - reduction, 0));
}

}  // namespace

void GenerateLayoutExtra(ScriptFile& script, std::string_view kind, std::int16_t v, std::int16_t j,
                         std::int32_t k) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateLayoutExtra"}, [&] {
        VTS_Properties& item = DiscVTS().Item(v);
        PGC_Number_Properties& chain = item.Language().Item(j).PGC_Number().Item(k);
        const std::int16_t base = kind == "VIDEO" ? 4 : 5;
        const auto block = static_cast<std::int16_t>(base + 2);
        const auto entry = static_cast<std::int16_t>(base + 3);
        const auto field = static_cast<std::int16_t>(base + 4);

        script.Node(block, "Audio Attribute", "");
        for (int i = 0; i < 8; ++i) {
            const std::string n = to_string(i);
            script.Node(entry, "Audio Attribute #" + n, "PGC Audio Attr");
            script.Key(field, "Stream Number", i);
            script.Key(field, "Decoding Stream Number #" + n, i == 0 ? chain.AudioStream1 : i);
            script.Close(entry);
        }
        script.Close(block);

        const std::int16_t reduction = StreamReduction(item, chain);
        script.Node(block, "Subpicture Attribute", "");
        for (int i = 0; i < 32; ++i) {
            const std::string n = to_string(i);
            const bool first = i == 0;
            script.Node(entry, "Subpicture Attribute #" + n, "PGC Sub-Picture Attr");
            script.Key(field, "Stream Number", i);
            script.Key(field, "Decoding Stream Number for 4:3 #" + n,
                       first ? Reduced(chain.Stream1_Normal_Uses_ID, reduction) : 0);
            script.Key(field, "Decoding Stream Number for Wide #" + n,
                       first ? Reduced(chain.Stream1_Wide_Uses_ID, reduction) : 0);
            script.Key(field, "Decoding Stream Number for Letterbox #" + n,
                       first ? Reduced(chain.Stream1_Letter_Uses_ID, reduction) : 0);
            script.Key(field, "Decoding Stream Number for Pan-scan #" + n,
                       first ? Reduced(chain.Stream1_Pan_Uses_ID, reduction) : 0);
            script.Close(entry);
        }
        script.Close(block);
    });
}

}  // namespace velundra
