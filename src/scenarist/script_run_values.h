#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velundra {

// The run values of the project scripts. CreateSCP (create_scp.h) sets them all; the
// section writers only read them. They keep the values of the last job until the next one:
// after CreateSCP returns, the three per-batch values hold the last batch.
//
// Set once per job, before the first script:
//   TargetStandard, FrameSeparator  - from the source standard (DiscFrameRate, core/timecode.h)
//                                     and the option Conversion; VideoStandard holds the
//                                     target standard while the scripts are written and the
//                                     source standard again afterwards
//   ScriptBatches, LastScriptBatch  - the batch plan; also read by the IFO update after
//                                     authoring (one run per batch and title set)
// Set before each batch's script is opened:
//   BatchFirstTitleSet, BatchLastTitleSet - the DiscVTS positions (1 the video manager) of
//                                     the batch's first and last title set, both inclusive;
//                                     the writers of the data folder, track folder and
//                                     scenario take title set v only when
//                                     BatchFirstTitleSet <= v <= BatchLastTitleSet (they are
//                                     what the scenario writer calls BatchFirstVTS and
//                                     BatchLastVTS: one pair of fields)
//   ScriptBatchNumber               - the batch's number from 1, the n of Batch_n

// "PAL" or "NTSC": the standard of the disc being authored.
extern std::string TargetStandard;
// ";" for a PAL target, ":" for NTSC: written between the seconds and frames of times.
extern std::string FrameSeparator;

// The DiscVTS positions of one batch's first and last title set (both inclusive).
struct ScriptBatch {
    std::int16_t first{0};
    std::int16_t last{0};
};
// Batch b (from 0) at index b.
extern std::vector<ScriptBatch> ScriptBatches;
// Index of the last batch: the number of scripts written minus 1.
extern std::int16_t LastScriptBatch;

extern std::int16_t BatchFirstTitleSet;
extern std::int16_t BatchLastTitleSet;
extern std::int16_t ScriptBatchNumber;

}  // namespace velundra
