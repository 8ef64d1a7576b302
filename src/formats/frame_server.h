#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velundra {

// What the frame server tells of a script's video stream: width in pixels, rate as
// rate / scale frames per second, and length in frames.
struct FrameServerClip {
    std::int32_t width{0};
    std::uint32_t rate{0};
    std::uint32_t scale{1};
    std::int32_t length{0};
};

// The clip a frame server delivers in place of a script it fails on: 240 frames at 24 fps.
inline constexpr FrameServerClip kErrorClip{720, 24, 1, 240};

// Asks the frame server about a script; none when the script cannot be opened or described.
// Under a launcher, with our console helper built beside the program, the Windows frame
// server answers through the helper; otherwise our own reader of the scripts we write does
// (avs_stream_reader.h). openMode is the AVIFile open mode the helper passes on. None, at
// once, once a job's stop is under way (StopFlag).
std::optional<FrameServerClip> AskFrameServer(const std::string& scriptPath, std::int32_t openMode);

// The helper side: runs helper (a Windows console program, through the launcher) with the
// open mode and the script as the tool sees it, and reads the four numbers it prints
// ("width rate scale length"). None when it fails or prints anything else.
std::optional<FrameServerClip> AskFrameServerHelper(const std::string& helper,
                                                    const std::string& scriptPath,
                                                    std::int32_t openMode);

// The helper's name beside the program.
inline constexpr char kFrameServerHelper[] = "velundra_avsinfo.exe";

// 0 when the script cannot be opened or described, 99999 for the frame server's error clip,
// otherwise its length when it is 720 pixels wide and 1 when it is not.
std::int32_t OpenAviFile(const std::string& scriptPath);

struct FramesAndRate {
    std::int32_t frames{0};
    double rate{0};
};
// Length and rate of the script's clip (23.976 when inverseTelecine); none when it cannot be
// opened or described.
std::optional<FramesAndRate> GetFrames(const std::string& scriptPath, bool inverseTelecine);

}  // namespace velundra
