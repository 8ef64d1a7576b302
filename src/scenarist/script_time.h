#pragma once

#include <string>
#include <string_view>

namespace velundra {

// A model time (HH:MM:SS, separator, FF, in the source standard) as the script writes it in
// the target standard (VideoStandard while the scripts are written), by the kind of time:
//   "DET" data end time of a motion asset    "DT" data end time of a sub-picture asset
//   "SV", "SD" stop time and duration of a sub-picture display control item
//   "D" duration of a main stream            "SCN" start time of a scene
//   "SUB", "FRAMEPAD" start and duration of a sub-picture stream or highlight
//   "" (or any other text) audio end times and durations
// In one path the caller's time is replaced by an intermediate result. The option
// Conversion may be switched off for a single timecode call inside; it always has its
// value again when CorrectTime returns or fails.
std::string CorrectTime(std::string& time, std::string_view kind);

// An AC3 stream's end time (CheckAudioSource) as the script writes it, for its asset and for
// its track alike. It is counted in VideoStandard, which holds the target standard while
// scripts are written: it needs no conversion, only the target's separator (the timecode
// routines give a converted PAL time NTSC's). A time too short to hold a separator (the
// "1" of a file without frames) stays as it is.
std::string AudioEndTime(const std::string& time);

// The time with its frame field rescaled from the other standard's rate to the target's
// (VideoStandard "PAL": 25 frames, else 30) and the target's separator. other is unused.
std::string ConvertFrameTime(std::string& time, bool other);

}  // namespace velundra
