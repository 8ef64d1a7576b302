#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// True exactly when the first sequence header in the stream's first 2049 bytes carries
// frame-rate code 1 (23.976); logs the rate it found. An empty path, a missing file or a
// stream without a header there gives false.
bool GetEncodedFrameRate(const std::string& path);

// Job mode (source empty): passes every re-encoded stream X of the job through revpulldown
// into X.m2v with the pulldown, frame-rate, drop-frame and pan-scan flags the target needs,
// and makes each title set's dummy title NEW_M2V/Dummy.M2V from the stock stream. An
// encode is deleted only once its updated copy exists and is not empty; otherwise it is kept
// (and logged) for the hand-back to take as it is.
// Single-stream mode: copies one kept source stream to destination through revpulldown,
// with the frame rate and aspect of the target and the pan-scan of title set titleSetIndex.
void UpdateMPV(const std::string& source, const std::string& destination,
               const std::string& name, std::int16_t titleSetIndex);

}  // namespace velundra
