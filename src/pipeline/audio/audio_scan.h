#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// Lists the demuxed audio of the title set in hand (the .ac3, .wav, .mp2 and .mpa files of
// its DEMUXED, then its DEMUXED_CELLID folder) into FileList for ScanAudioArray.
void AudioCheck();

// Records the audio of one VOB id (cell 0, folder DEMUXED) or one of its cells (folder
// DEMUXED_CELLID) in the model and queues its conversion (audio_batches.h): AC3 streams are
// delay-corrected or converted to the other standard's rate, WAV and MPEG audio is encoded
// to AC3. vvv is the VOB id's three digits. Nothing is queued for a stage a resumed job
// already passed; a stream an earlier run already finished (k-VVV.ac3, k-VVV_CCC.ac3) whose
// demuxed source is gone is still counted in the model.
void ScanAudioArray(const std::string& folder, const std::string& vvv, std::int16_t cell);

}  // namespace velundra
