// Arbitrary text as QuantDump's report of a stream's quantiser matrices.
#include "fuzz_frame.h"
#include "pipeline/video/encoder_hc.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    (void)ReadQuantReport(AsText(input));
}

}  // namespace velundra::fuzz
