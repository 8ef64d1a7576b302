/*
 * Defines the run values declared in the header: empty strings and vector and zeroed numbers until
 * a job sets them.
 */
#include "scenarist/script_run_values.h"

namespace velundra {

std::string TargetStandard;
std::string FrameSeparator;
std::vector<ScriptBatch> ScriptBatches;
std::int16_t LastScriptBatch = 0;
std::int16_t BatchFirstTitleSet = 0;
std::int16_t BatchLastTitleSet = 0;
std::int16_t ScriptBatchNumber = 0;

}  // namespace velundra
