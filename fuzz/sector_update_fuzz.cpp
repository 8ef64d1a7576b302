// Two arbitrary IFOs (fuzz_frame.h's pair) as the VIDEO_TS.IFO and VTS_01_0.IFO of a
// finished VIDEO_TS folder, beside a menu VOB and a title VOB, brought up to date by the
// sector update. A damaged IFO must be refused before anything is written.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_frame.h"
#include "model/model.h"
#include "pipeline/authoring/sector_update.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const auto [manager, titleSet] = SplitPair(input);
    WriteInput("VIDEO_TS/VIDEO_TS.IFO", manager);
    WriteInput("VIDEO_TS/VTS_01_0.IFO", titleSet);
    const std::vector<std::uint8_t> sector(2048, 0);
    WriteInput("VIDEO_TS/VTS_01_0.VOB", sector);
    WriteInput("VIDEO_TS/VTS_01_1.VOB", sector);
    (void)GetVTSSectors((WorkFolder() / "VIDEO_TS").string());
    ReleaseModelAtProgramEnd();
}

}  // namespace velundra::fuzz
