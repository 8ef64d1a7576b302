/*
 * Maps a title set's video flags, and a sub-picture mode name, to display-mode texts; each runs
 * inside OnErrorEnd.
 */
#include "reader/display_mode.h"

#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {

std::string GetAspect(std::int16_t vtsIndex) {
    return OnErrorEnd(Proc{"Muxman", "GetAspect"}, [&] {
        // Only the first Video item is read. Pan_Scan is tested first, so a set that allows both
        // forms gives "P/S and LB" whatever its aspect.
        const Video_Properties& video = DiscVTS().Item(vtsIndex).Video().Item(1);
        if (video.Display_Pan_Scan) {
            return std::string(video.Display_LetterBoxed ? "P/S and LB" : "Only Panscan");
        }
        // Wide video that allows neither form is shown letterboxed on a 4:3 set.
        if (video.Display_LetterBoxed || video.Aspect_Ratio == "16 : 9") {
            return std::string("Only Letterbox");
        }
        return std::string("4:3");
    });
}

std::string GetSubAspect(std::string_view mode) {
    return OnErrorEnd(Proc{"Muxman", "GetSubAspect"}, [&] {
        // Names are compared exactly and case-sensitively, so "normal" or "wide" fall through to
        // the empty text.
        if (mode == "Normal") {
            return std::string("unspecified");
        }
        for (std::string_view same : {"Wide", "Letter", "Pan", "Wide/Pan", "Wide/Letter"}) {
            if (mode == same) {
                return std::string(same);
            }
        }
        return std::string();
    });
}

}  // namespace velundra
