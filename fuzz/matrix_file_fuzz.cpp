// Arbitrary bytes as a matrix file of the install folder (Intra.mtx, NonIntra.mtx), which the
// HC encoder's control file takes its custom matrices from.
#include <stdexcept>

#include "fuzz_frame.h"
#include "pipeline/video/encoder_hc.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    try {
        (void)MatrixFileLines(WriteInput("Intra.mtx", input).string());
    } catch (const std::runtime_error&) {
        // A file of more than 8 lines, refused naming it.
    }
}

}  // namespace velundra::fuzz
