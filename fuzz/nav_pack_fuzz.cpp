// Arbitrary bytes as a title set's joined menu VOB: every pack that passes the
// navigation-pack test read field by field (the PCI's highlight and buttons, the DSI's ids),
// and the whole file scanned into a title set as the sub-picture stage scans it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/job_state.h"

#include "formats/nav_pack.h"
#include "fuzz_frame.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/tracer.h"
#include "subpicture/highlight_reader.h"
#include "subpicture/subpicture_scan.h"

namespace velundra::fuzz {
namespace {

void ReadFields(navpack::Pack pack) {
    if (!navpack::IsNavPack(pack)) {
        return;
    }
    (void)navpack::VobId(pack);
    (void)navpack::CellId(pack);
    (void)navpack::NavPackLbn(pack);
    (void)navpack::UopControl(pack);
    (void)navpack::VobuStartPtm(pack);
    (void)navpack::VobuEndPtm(pack);
    (void)navpack::HighlightStatus(pack);
    const navpack::ButtonMode mode = navpack::ReadButtonMode(pack);
    (void)navpack::ButtonOffsetNumber(pack);
    const int buttons = navpack::ButtonCount(pack);
    (void)navpack::NumericalButtonCount(pack);
    (void)navpack::ForcedSelectedButton(pack);
    (void)navpack::ForcedActivatedButton(pack);
    for (int g = 1; g <= 3; ++g) {
        (void)navpack::ReadColourGroup(pack, g);
    }
    // As the highlight reader walks them: the buttons the pack counts, in each group its
    // mode declares, wherever those counts point.
    const int groups = mode.groups < 1 ? 1 : mode.groups;
    for (int g = 1; g <= groups; ++g) {
        for (int b = 0; b < buttons && b < navpack::kButtonEntries / groups; ++b) {
            (void)navpack::ReadButtonEntry(pack, navpack::ButtonEntryIndex(mode.groups, g, b));
        }
    }
}

}  // namespace

void OneInput(Bytes input) {
    for (std::size_t at = 0; at < input.size(); at += navpack::kPackSize) {
        try {
            ReadFields(input.subspan(at, std::min(navpack::kPackSize, input.size() - at)));
        } catch (const VError&) {
            // A last pack too short for a field: refused, as the field readers promise.
        }
    }

    // The same file as the menu's navigation data (PGC_1.bov) read for its highlights, then
    // scanned as the sub-picture stage scans the joined VOB, into a title set of two VOB ids
    // of two cells each, every cell with a highlight bitmap (SUBSCAN grows it by the VOB ids
    // and cells it meets).
    const std::string root = (WorkFolder() / "work").string();
    std::filesystem::create_directories(root);
    TitleFolder = workdir::TitleFolderOf(root, "VTS_01_0.VOB");
    workdir::CreateTitleFolders(TitleFolder);
    WriteInput(std::filesystem::relative(workdir::SubpictureVob(TitleFolder), WorkFolder()).string(),
               input);
    const std::filesystem::path bov =
        std::filesystem::path(workdir::SubpictureVob(TitleFolder)).parent_path() / "PGC_1.bov";
    WriteInput(std::filesystem::relative(bov, WorkFolder()).string(), input);
    VTS_Properties& titleSet = *DiscVTS().Add(0, "", "", "");
    Video_Properties& video = *titleSet.Video().Add();
    for (int v = 0; v < 2; ++v) {
        VOB_ID_Properties& vob = *titleSet.Vob_Id().Add();
        VobID_Properties& ifo = *video.VobId().Add();
        CELL_DETAILS& details = vob.SUB_STREAM().Add()->CELL_DETAILS();
        for (int c = 0; c < 2; ++c) {
            vob.CELL_ID().Add();
            ifo.CellId().Add();
            details.Add()->bmp().Add()->HighLight_Present = true;
        }
    }
    CurrentTitleSetIndex = 1;
    VobParse(bov.string());
    (void)SUBSCAN();

    ReleaseModelAtProgramEnd();
    std::string().swap(TitleFolder);
    CurrentTitleSetIndex = 0;
}

}  // namespace velundra::fuzz
