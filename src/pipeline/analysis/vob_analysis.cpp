/*
 * Runs the VOB analysis stage of a title set after the demux by VOB id, in a fixed order because
 * each step reads what the earlier ones leave. Renaming runs only when the recovery log does not
 * show the demux stage as done. The sub-picture steps arrive as callbacks, so the stage runs with
 * or without a sub-picture build. StopFlag is checked after each long step, and a set flag ends
 * the stage with 0.
 */
#include "pipeline/analysis/vob_analysis.h"

#include <string>

#include "core/batch_line.h"
#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/demux_files.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "pipeline/analysis/aspect_check.h"
#include "pipeline/analysis/dummy_pgcs.h"
#include "pipeline/analysis/vob_types.h"
#include "pipeline/demux/demux_naming.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// The first demuxed stream of VOB ids 1 to 100, for the display-mode confirmation.
void ConfirmDisplayMode() {
    // Only ConfirmAR 1 turns the check on, and any other value skips it.
    if (Options().ConfirmAR != 1) {
        return;
    }
    // Only the first stream found is checked, since ConfirmAspectRatio changes the title set as a
    // whole.
    for (std::int16_t n = 1; n <= 100; ++n) {
        const std::string stream = DemuxedFolder() + "/" + CreateVOBName(n) + ".m2v";
        if (FileExists(stream)) {
            ConfirmAspectRatio(stream);
            return;
        }
    }
}

// Joins the demuxed program streams, in name order, into the sub-picture stage's VOB.
void JoinDemuxedVobs() {
    const std::string joined = workdir::SubpictureVob(TitleFolder);
    const std::string batch = workdir::CreateSubBat(TitleFolder);
    // The joined VOB is what createIfo and the stream tester later work on, so the join runs
    // before any sub-picture step.
    WriteBatchFile(batch, {BatchLine::CopyJoin(DemuxedFolder(), "*.VOB", joined)});
    Run().CurrentFolder = joined;
    ShellAndWait(std::vector<std::string>{batch}, kHidden);
}

}  // namespace

SubpictureStages UnbuiltSubpictureStages() {
    return {
        [] {
            WLOG("Pgc_Needed = 0 (no sub-picture stage)");
            return std::int16_t{0};
        },
        [](std::int16_t) { return std::int16_t{0}; },
        [](std::int16_t) {},
    };
}

std::int16_t VobAnalysis(const SubpictureStages& subpictures) {
    return OnErrorEnd(Proc{"Test", "VobAnalysis"}, [&]() -> std::int16_t {
        Temp_Settings_Properties& run = Run();
        run.SubSize = 0;
        if (!StageAlreadyDone(kStageDemuxVobId)) {
            WLF("Renaming Files");
            if (!run.Pgcdemux) {
                EnableFileRename(DemuxedFolder());
            }
        }
        // The tag is written whether or not renaming ran, so a resumed run skips the renaming.
        WriteStageTag(kStageDemuxVobId);
        ConfirmDisplayMode();
        JoinDemuxedVobs();

        const std::int16_t pgcNeeded = subpictures.createIfo();
        if (StopFlag) {
            return 0;
        }
        run.StreamCount = subpictures.convertSubs(pgcNeeded);
        if (StopFlag) {
            return 0;
        }
        subpictures.loadSstCells(pgcNeeded);
        if (StopFlag) {
            return 0;
        }
        // The dummy marks have to be set before DetermineVobType, which only logs VOB ids marked
        // Dummy and does not type them.
        FalsePgcCheck();
        if (StopFlag) {
            return 0;
        }
        RenameDummy();
        if (StopFlag) {
            return 0;
        }
        DetermineVobType();
        if (StopFlag) {
            return 0;
        }
        // This tag is written only after typing ends without a stop, so a stopped run types again.
        // IndexForTyping skips its indexer runs once the tag is present.
        WriteStageTag(kStageVobTypes);
        return pgcNeeded;
    });
}

}  // namespace velundra
