#pragma once

#include <cstdint>

namespace velundra {

// After the job's encoder has run: whether every asset planned for it came back as its
// expected output (the CCE_AVS stream; beside the demuxed stream for Rejig), whatever the
// encoder. When some are missing the encoder runs once more over those assets only (CCE
// over its lists: over ECLs/Repair.ecl, made of the items whose output is missing) and the
// answer is true; false when nothing is missing or nothing was re-encoded. attempt (1 to 4)
// only numbers the log lines.
bool ConfirmAssetEncoding(std::int16_t attempt);

// The last resort after the repair attempts: every planned asset still without its output
// gets its demuxed source stream under the output's name, so authoring goes on with the
// source video. A missing source is only logged.
void ConfirmEncoding();

}  // namespace velundra
