#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// Once per job after the encoding, its confirmation and the pulldown update: moves the
// encoded stream of every asset of every title set into the title folder's NEW_M2V, from
// FRAMESERVING (beside the demuxed streams when Rejig encoded the job). Nothing is collected
// when the job re-encodes nothing or keeps the source video, nor for a title set given up.
void GetEncodedVideo();

// Moves the streams of FileList found in the title folder of DiscVTS item vtsIndex followed
// by subfolder ("/FRAMESERVING/") into its NEW_M2V as VVV[_CCC].m2v, replacing a kept
// source stream of that name, with the encoder's .vif side file. Split-encode parts, the
// dummy title and the streams of dummy VOB ids stay where they are.
void MoveVideo(const std::string& subfolder, std::int16_t vtsIndex);

}  // namespace velundra
