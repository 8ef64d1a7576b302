/*
 * Carries out the keep-originals choice. ToggleKeepOriginals flips the button between its two
 * captions. When keep is set, MoveFileForChangedMind flags the run, then walks every title set and
 * VOB ID and places each non-dummy VOB's demuxed video as a new stream. Video VOBs move as one
 * stream; other kinds move cell by cell into NEW_M2V. Each goes through Transfer, which skips a
 * destination already present and otherwise copies the source or hands it to the pulldown step.
 * The walk runs inside OnErrorEnd under kMove, so a throw such as a missing demuxed stream ends up
 * with that handler.
 */
#include "ui/preview/keep_originals.h"

#include <filesystem>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/responsive_io.h"
#include "core/settings.h"
#include "model/model.h"
#include "pipeline/video/pulldown_update.h"
#include "platform/file_search.h"
#include "platform/tracer.h"
#include "ui/preview/asset_files.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;

// Module and routine names passed to OnErrorEnd for the whole move.
constexpr Proc kMove{"PreviewM2v", "MoveFileForChangedMind"};

// A path counts as present whenever FindIgnoringCase returns a match for it.
bool Exists(const std::string& path) {
    return platform::FindIgnoringCase(fs::path(path)).has_value();
}

// Makes one new stream from its demuxed source, unless the new stream is there already (an
// asset that was never to be re-encoded).
void Transfer(const std::string& source, const std::string& destination, const std::string& name,
              std::int16_t titleSet, const std::string& outputDir, const PulldownStep& pulldown) {
    // This check comes before the source lookup, so an existing new stream is never rewritten, and
    // its source need not exist.
    if (Exists(destination)) {
        return;
    }
    // The path that FindIgnoringCase returns, not the given string, is what gets copied or handed
    // to the pulldown step.
    const auto found = platform::FindIgnoringCase(fs::path(source));
    if (!found) {
        throw std::runtime_error("missing demuxed stream " + source);
    }
    // ProcessAssets 0 means a plain copy; any other value sends the stream through the pulldown
    // step.
    if (Options().ProcessAssets == 0) {
        CopyLettingEventsRun(*found, destination);
        return;
    }
    // The pulldown tool is handed the folder as the file system spells it.
    const std::string shortDir = GetShortPath(outputDir);
    // Rebases a path under outputDir onto shortDir. With outputDir "/out" and shortDir "/S",
    // "/out/v/a.m2v" becomes "v/a.m2v" and then "/S/v/a.m2v".
    const auto relative = [&](const std::string& path) {
        return (fs::path(shortDir) / fs::path(path).lexically_relative(outputDir)).string();
    };
    (pulldown ? pulldown : PulldownStep(UpdateMPV))(relative(found->string()),
                                                     relative(destination), name, titleSet);
}

}  // namespace

KeepChoice ToggleKeepOriginals(const std::string& caption, const std::string& keepCaption,
                               const std::string& encodeCaption) {
    if (caption == keepCaption) {
        return {true, encodeCaption};
    }
    return {false, keepCaption};
}

void MoveFileForChangedMind(bool keep, const std::function<void()>& showTransferring,
                            const PulldownStep& pulldown) {
    // With keep false nothing is touched, not even TemporaryOriginal, so clearing the choice
    // leaves a flag set by an earlier call.
    if (!keep) {
        return;
    }
    OnErrorEnd(kMove, [&] {
        if (showTransferring) {
            showTransferring();
        }
        // Set before any file moves, so it stays set even when a later transfer throws.
        Run().TemporaryOriginal = true;
        VTS& discs = DiscVTS();
        // Title sets and VOB IDs are 1-based, walked from 1 to Count inclusive; the title set's
        // position becomes the int16 handed to the pulldown step.
        for (std::int64_t t = 1; t <= discs.Count(); ++t) {
            VTS_Properties& titleSet = discs.Item(t);
            const std::string& dir = titleSet.OutputDir;
            const auto ts = static_cast<std::int16_t>(t);
            Vob_Id& vobs = titleSet.Vob_Id();
            for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
                VOB_ID_Properties& vob = vobs.Item(v);
                if (vob.Dummy) {
                    continue;
                }
                const auto vs = static_cast<std::int32_t>(v);
                // The VOB's position gives the vvv part, used in the display name and in every
                // cell file name.
                const std::string vvv = CreateVOBName(static_cast<std::int16_t>(v));
                // A video VOB is a single stream: DemuxedVideoName to NewVideoName, shown as
                // vvv.m2v.
                if (vob.Vob_Type == "Video") {
                    Transfer(DemuxedVideoName(dir, vs), NewVideoName(dir, vs), vvv + ".m2v", ts,
                             dir, pulldown);
                    continue;
                }
                // A still menu shows its first cell only; other kinds need every cell.
                const std::int32_t cells =
                    vob.Vob_Type == "StillMenu" ? 1 : static_cast<std::int32_t>(vob.CELL_ID().Count());
                // Cells run from 1 to cells. A still menu with five cells transfers only cell 1;
                // any other kind with five cells transfers all five.
                for (std::int32_t c = 1; c <= cells; ++c) {
                    const std::string ccc = CreateVOBName(static_cast<std::int16_t>(c));
                    // The file on disk gets an upper-case .M2V extension, while the display name
                    // passed beside it uses .m2v.
                    const std::string destination =
                        (fs::path(dir) / "NEW_M2V" / (vvv + "_" + ccc + ".M2V")).string();
                    Transfer(DemuxedCellVideoName(dir, vs, c), destination,
                             vvv + "_" + ccc + ".m2v", ts, dir, pulldown);
                }
            }
        }
    });
}

}  // namespace velundra::ui
