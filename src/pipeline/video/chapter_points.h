#pragma once

#include <cstdint>
#include <string>

namespace velundra {

// Frame arithmetic of the control-list writer: where each cell of a video VOB starts in the
// encoded stream, and frame counts and time codes moved to the other standard's rate when
// the job converts between PAL and NTSC. Rates are compared exactly as the model stores
// them: film 24.0, 23.976, 23976.0; PAL 25.0; NTSC 29.97.

// Chapter position of a cell starting at startFrame of a VOB at rate, in the encoded stream.
std::int32_t GetLocation(std::int32_t startFrame, double rate, std::int16_t vobIndex,
                         std::int16_t cellIndex);
// Film frame of video frame `frames` of a 3:2 pulled-down stream (five video frames carry
// four film frames); a start inside a pulldown group marks the cell (and VOB) of the title
// set being processed " -3_2".
std::int32_t NewGetPulldown(std::int32_t frames, std::int16_t vobIndex, std::int16_t cellIndex);
// A frame count at the other standard's rate; simple skips the time-code correction.
std::int32_t ConvertFrameDuration(std::int32_t frames, double rate, bool simple);
// Corrects a rescaled frame count so that its time code matches the rescaled source one.
std::int32_t CompareScenes(std::int32_t frames, double rate, std::int32_t newFrames,
                           double targetRate);
// Rescales the frame field of an eleven-character time code to the other standard.
std::string ConvertFrameTime(const std::string& timeCode);
// Under conversion: rewrites the asset's cell times (Data_End_Time, Track_Duration,
// EndFrame) at the other standard's rate and returns the frame count the item takes.
// frames and rate are the asset's (rate 0 when none was found); cellIndex 0 for a whole VOB.
std::int32_t ConvertCellTimes(std::int32_t frames, double rate, std::int16_t vobIndex,
                              std::int16_t cellIndex);

}  // namespace velundra
