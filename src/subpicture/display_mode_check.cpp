/*
 * For the current title set, finds each VOB ID with a sub-picture stream past the first that has
 * no cell details. When the menu video is 16 : 9, every bitmap of stream 1 is set to Wide/Pan or
 * Wide/Letter by the menu's pan-scan flag. Each such stream is logged, wide or not.
 */
#include "subpicture/display_mode_check.h"

#include <string>

#include "core/log_writers.h"
#include "job/demux_files.h"
#include "model/model.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr Proc kDisplayModeCheckProc{"NewSUBS", "CheckDisplayMode"};

}  // namespace

void CheckDisplayMode() {
    TraceScope scope(kDisplayModeCheckProc);
    OnErrorSkip(kDisplayModeCheckProc, [&] {
        WLF("Checking for display mode");
        VTS_Properties& titleSet = CurrentTitleSet();
        // Without menu video nothing is known of the form: the modes stay and the lines say
        // letterbox, the form of a wide menu that allows no pan-scan.
        const auto video = titleSet.Video().Find(1);
        const bool panScan = video && video->Display_Pan_Scan;
        const bool wide = video && video->Aspect_Ratio == "16 : 9";
        for (std::int64_t v = 1; v <= titleSet.Vob_Id().Count(); ++v) {
            // An error in one VOB ID skips only that VOB ID.
            OnErrorSkip(kDisplayModeCheckProc, [&] {
                VOB_ID_Properties& vob = titleSet.Vob_Id().Item(v);
                // Starts at stream 2, since stream 1 is the one rewritten; a VOB ID with one
                // stream is left alone.
                for (std::int64_t s = 2; s <= vob.SUB_STREAM().Count(); ++s) {
                    if (vob.SUB_STREAM().Item(s).CELL_DETAILS().Count() != 0) {
                        continue;
                    }
                    // Several empty streams rewrite stream 1 again, with the same result.
                    if (wide) {
                        for (CELL_DETAILS_Properties& cell :
                             vob.SUB_STREAM().Item(1).CELL_DETAILS()) {
                            for (BMP_Properties& record : cell.bmp()) {
                                record.Display_Mode = panScan ? "Wide/Pan" : "Wide/Letter";
                            }
                        }
                    }
                    WLOG(std::string("Part of SubStream missing - setting mode to ") +
                         (panScan ? "Wide/Pan" : "Wide/Letter") +
                         " for VOBID: " + std::to_string(v));
                }
            });
        }
    });
}

}  // namespace velundra
