#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// Indexes one demuxed cell stream (TSF\DEMUXED_CELLID\VVV_CCC.M2V) of the title set being
// processed, for the dummy cell scan: 1 when its indexer log shows at most one frame (or
// there is no log); otherwise the cell is classified and its script
// TSF\FRAMESERVING\VVV_CCC.avs written (unfinished), and the answer is OpenAviFile's for the
// script as it was before: 0 when there was none, its frame count when there was one, 99999
// when that one gave the frame server's error clip (the new script is then written in its
// fallback form).
std::int32_t ForceD2V(const std::string& streamFile, std::int16_t vobId, std::int16_t cellId);

}  // namespace velundra
