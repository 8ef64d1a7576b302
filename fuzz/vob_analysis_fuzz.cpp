// Arbitrary text as the stream tester's list of still cells (VOBAnalysis.txt).
#include "fuzz_frame.h"
#include "pipeline/analysis/vob_types.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    (void)ReadStillCellList(AsText(input));
}

}  // namespace velundra::fuzz
