// Two arbitrary IFOs (fuzz_frame.h's pair) as the VIDEO_TS.IFO and the title sets' IFOs of a
// finished VIDEO_TS folder with two title sets (the test discs' video managers list two),
// each beside a menu VOB and a title VOB, brought up to date by the sector update. A damaged
// IFO must be refused before anything is written.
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
    const std::vector<std::uint8_t> sector(2048, 0);
    for (const char* set : {"VIDEO_TS/VTS_01_", "VIDEO_TS/VTS_02_"}) {
        WriteInput(std::string(set) + "0.IFO", titleSet);
        WriteInput(std::string(set) + "0.VOB", sector);
        WriteInput(std::string(set) + "1.VOB", sector);
    }
    (void)GetVTSSectors((WorkFolder() / "VIDEO_TS").string());
    ReleaseModelAtProgramEnd();
}

}  // namespace velundra::fuzz
