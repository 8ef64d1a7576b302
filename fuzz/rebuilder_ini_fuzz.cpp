// An arbitrary settings file of DVD ReBuilder, pointed at a rebuilt disc as the hand-over
// points it.
#include <string>

#include "fuzz_frame.h"
#include "pipeline/authoring/hand_over.h"

namespace velundra::fuzz {

void OneInput(Bytes input) {
    const auto ini = WriteInput("DVDRebuilder.ini", input);
    PointReBuilderSettings(ini, "/fuzz/source disc", (WorkFolder() / "work").string());
}

}  // namespace velundra::fuzz
