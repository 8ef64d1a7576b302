// Arbitrary bytes as a title set's joined menu VOB: every pack that passes the
// navigation-pack test read field by field (the PCI's highlight and buttons, the DSI's ids),
// and the whole file scanned for them as the sub-picture stage scans it.
#include <algorithm>
#include <cstdint>
#include <string>

#include "formats/nav_pack.h"
#include "fuzz_frame.h"
#include "platform/tracer.h"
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

    // The scan of the file as the sub-picture stage makes it. What it records in the model
    // (SUBSCAN) is left out: one pack naming a VOB id of 27524 grows the title set by as
    // many VOB items, a model far beyond the input's size.
    const std::string vob = WriteInput("SUBTITLES/VTS_01_0.VOB", input).string();
    std::int64_t packs = 0;
    (void)ScanNavigationPacks(
        vob, [&](std::int64_t, std::uint16_t, std::uint8_t) { ++packs; }, [] { return false; });
}

}  // namespace velundra::fuzz
