#pragma once

#include <cstdint>

namespace velundra {

// After authoring: for every authored title set of batches 0 to lastBatch (ScriptBatches)
// appends the MenuIfoUpdate command line to Update_Menu_Ifo.bat in the working directory,
// for the user to run later with cmd.exe; every path in it stands quoted in the tool's form,
// a % in it doubled. When the authoring ran unattended to its end (compile option 3, DVD
// ReBuilder, Muxman or an automated start), repairs each title set's IFOs at once with
// CorrectIfos. A failed compile or a missing authored IFO is told once in a message box,
// after which no title set is repaired but every line is still written.
//
// Tells what it did, for the run driver to judge the authoring: how many title sets it
// repaired, whether a direct repair found no authored IFO, and whether CorrectIfos refused a
// damaged IFO (no later title set is repaired then, and the job fails).
struct IfoUpdateResult {
    std::int16_t corrected{0};
    bool authoredIfoMissing{false};
    bool refused{false};
};
IfoUpdateResult EnableUpdateIFO(std::int16_t lastBatch, bool compileFailed);

}  // namespace velundra
