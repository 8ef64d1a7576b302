#include "job/vob_stripping.h"

#include "core/language_messages.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "model/model.h"
#include "platform/main_view.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

bool OpenToStrippingByHand(VOB_ID_Properties& vob) {
    return !vob.Dummy && (vob.Vob_Type == "Video" || vob.CELL_ID().Count() == 1);
}

bool AnyOpenToStrippingByHand() {
    for (VTS_Properties& titleSet : DiscVTS()) {
        for (VOB_ID_Properties& vob : titleSet.Vob_Id()) {
            if (OpenToStrippingByHand(vob)) {
                return true;
            }
        }
    }
    return false;
}

// markTitleSets: the automatic pass that runs without the preview option also marks the
// title set, which the track-folder writer reads.
void StripSelected(bool markTitleSets) {
    VTS& discs = DiscVTS();
    for (std::int64_t t = 1; t <= discs.Count(); ++t) {
        VTS_Properties& titleSet = discs.Item(t);
        Vob_Id& vobs = titleSet.Vob_Id();
        for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
            VOB_ID_Properties& vob = vobs.Item(v);
            if (!vob.Dummy &&
                VobStripCheck(static_cast<std::int16_t>(t), static_cast<std::int16_t>(v))) {
                vob.Dummy = true;
                vob.ForcedStrip = true;
                if (markTitleSets) {
                    titleSet.ForcedStrip = true;
                }
            }
        }
    }
}

}  // namespace

bool VobStripCheck(std::int16_t titleSet, std::int16_t vob) {
    const Settings_Properties& options = Options();
    const std::int16_t remove = titleSet == 1 ? options.RemoveAssetsVMG : options.RemoveAssets;
    return remove == 1 && !DiscVTS().Item(titleSet).Vob_Id().Item(vob).IsMenu;
}

void RunVobStripping() {
    // Every failure is passed over: stripping is an optimisation, and a job that gets this
    // far is not to be lost over it.
    try {
        const bool byHand = AnyOpenToStrippingByHand();
        if (Options().PreviewVOBS == 1) {
            if (byHand) {
                WLF("Initiating VOB stripping");
                if (platform::View().ShowPreviewModal()) {
                    return;
                }
                // An automated start: nobody strips by hand, the options' own choice stands,
                // as when nothing is open to stripping by hand.
                WLOGAlways("VOB stripping by hand skipped: nobody is there to strip in an "
                           "automated start; the VOBs the options select are stripped");
                StripSelected(false);
                return;
            }
            platform::View().ShowMessage({MessageText(msg::kNothingToStripByHand), "",
                                          platform::MessageButtons::Ok,
                                          platform::MessageIcon::None});
            StripSelected(false);
            return;
        }
        StripSelected(true);
    } catch (const ProgramEnded&) {
        throw;
    } catch (...) {
    }
}

}  // namespace velundra
