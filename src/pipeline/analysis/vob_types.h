#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velundra {

// The type of every VOB id of the title set in hand ("Video", "Combo", "StillMenu",
// "SlideShow") and of its cells, from the stream tester's list of still cells, or, when the
// tester gave no complete list, from the frame counts the MPEG-2 indexer finds.

// One still cell the stream tester listed.
struct StillCell {
    std::int16_t vobId{0};
    std::int16_t cellId{0};
};

// The stream tester's list (FRAMESERVING/VOBAnalysis.txt): tokens "v<VOB id>/c<cell id>",
// on one line or several, then "End Scan". Cells keep the file's order (one listed twice
// counts twice). `error` names the first token that cannot be read and its line; such a
// list is a failed test.
struct StillCellList {
    std::vector<StillCell> cells;
    bool complete{false};
    std::string error;
};
StillCellList ReadStillCellList(std::string_view text);

// Runs the stream tester (vobtest.exe in the install folder) on the joined menu VOB
// (SUBTITLES/VTS_01_0.VOB), marks the cells it lists "STILL" and types each VOB id with
// FindVobType; when the list is missing, incomplete or unreadable (or the tester is not
// installed), logs so and types every VOB id again with GetVobType. Dummy VOB ids are only
// logged.
void DetermineVobType();

// Types one VOB id from the tester's word for it: "STILL/SLIDE" (all its cells listed),
// "COMBO" (some) or "VIDEO" (none). Runs the indexer on the stream first (m2vPath,
// DEMUXED/VVV.M2V) unless the job indexes by hand or the title set's typing was done.
// Returns "".
std::string FindVobType(const std::string& m2vPath, std::int16_t vobId, std::string_view testType);

// Types one VOB id from the indexer's frame count for its stream, its cells in the IFO,
// their playing times and its audio; indexes the stream first as FindVobType does. Returns
// the type.
std::string GetVobType(const std::string& m2vPath, std::int16_t vobId);

}  // namespace velundra
