#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "scenarist/script_run_values.h"

namespace velundra {

struct VTS_Properties;

// What CreateSCP returns when no title set of DiscVTS is marked Authored: no script was
// written, which a caller must not take for a first batch.
inline constexpr std::int16_t kNoScriptWritten = -1;

// Writes the job's project scripts, one per batch of title sets, each into
// Root/Batch_n/ScenaristScriptVV_n.SCP (Root of DiscVTS item 1), calling the section writers
// of section_writers.h in file order. Sets the run values of script_run_values.h. Returns
// the index of the last batch (the number of scripts minus 1), or kNoScriptWritten.
std::int16_t CreateSCP();

// How much of a batch's room a title set takes: nothing for a dummy VOB ID, 1 for a VOB ID
// of type "Video" (one track), 1 per cell for any other VOB ID (a track per cell).
std::int32_t ScriptUnits(VTS_Properties& titleSet);

// One DiscVTS position as the batch plan sees it.
struct TitleSetUnits {
    bool hasVobIds{false};
    std::int32_t units{0};
};

// Splits the title sets (position 1 first) into batches of about 600 units. The running
// total and the limit are cumulative over the disc, and a title set is never split: it
// opens a new batch once the total up to and including it reaches (current batch + 1) x 600.
// Title sets without VOB IDs neither open nor extend a batch; when none has a VOB ID the
// plan is one batch (0, 0). A total beyond 16 bits raises "Overflow" (6).
std::vector<ScriptBatch> PlanScriptBatches(const std::vector<TitleSetUnits>& titleSets);

// Root of DiscVTS item 1, then "Batch_" and the batch number.
std::filesystem::path BatchFolder(std::int16_t batchNumber);

}  // namespace velundra
