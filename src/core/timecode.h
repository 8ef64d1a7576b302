#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velundra {

// The source disc's standard, "PAL" or "NTSC" (empty until the video attributes are read).
// The script writer switches it to the target standard while it writes.
extern std::string VideoStandard;
// 25 or 30: the rate TimeToFrames last counted with.
extern std::int16_t DiscFrameRate;

// Time texts are HH?MM?SS?FF with any separators. Flags are true at -1; the drop flags count
// only when they are -1, the other flags whenever they are not 0. Frame counts are 32-bit,
// so discs of nine hours and more are counted in full.

// Frames of a time text at rate (0 or less: 29.97 for NTSC, else 25), to the nearest frame.
std::int32_t Asset2Frames(std::string_view time, double rate);
// Frames of a sub-picture script time (rate 0: the standard's whole rate, the other
// standard's when the text was converted), as real frames when drop is set.
std::int32_t SST2Frames(std::string_view time, std::int16_t drop, std::int16_t converted,
                        double rate);
// The time text of a frame count. A negative count, the drop-frame label count and the
// PAL/NTSC rescaled count are written back to the caller's count.
std::string ConvertFrame2Time(std::int32_t& count, std::int16_t drop, double rate,
                              std::int16_t labelCheck, std::int16_t converted,
                              std::int16_t rescale, std::int16_t thirty);
// Moves a time off the labels that drop-frame timecode skips; swap works in the other
// standard for the duration of the call.
std::string GetModCheck(std::string_view time, std::int16_t swap);
// Real frames to drop-frame label frames, or back with direction "R"; unchanged unless the
// output is NTSC. rate 0 or less means 29.97.
std::int32_t GetDropFrame(std::int32_t count, std::int32_t rate, std::string_view direction);
// Film-rate frames to video-rate frames (kind "TD" for the telecine cadence), or back with
// direction "R".
double GetPullDown(std::int32_t count, std::string_view direction, std::string_view kind);
// Frames of a DVD playback time read as eight hexadecimal digits; sets DiscFrameRate.
std::int32_t TimeToFrames(std::string_view bcdText);

// The Vob_Type of menu VOB menuVobIndex of the title set at titleSetIndex in DiscVTS.
using MenuVobTypeLookup =
    std::function<std::string(std::int16_t titleSetIndex, std::int16_t menuVobIndex)>;
// "first_second_end" frame numbers of a menu cell of playback time bcd starting at start,
// for the menu VOB of the title set being processed (CurrentTitleSetIndex).
std::string BCDToFrames(std::int32_t bcd, std::int32_t start, std::int16_t menuVobIndex,
                        const MenuVobTypeLookup& vobType);
// The DVD playback time of a frame count, its four bytes big-endian in the number; swap
// counts in the other standard.
std::int32_t Frames_To_DVD_TimeCode(std::int32_t count, std::int16_t swap);
// The minutes of a time text.
std::int32_t SubMin(std::string_view time);

}  // namespace velundra
