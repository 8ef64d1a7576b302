/*
 * Holds the helpers that the Muxman writers share. The frame rate and the still length both follow
 * TargetIsPal. Time texts convert through the core timecode routines, with ";" written as ":".
 * FramesOf checks a text's shape before it converts, and ProjectPath gives a file's on-disk
 * spelling in the tool's form.
 */
#include "muxman/muxman_common.h"

#include <algorithm>

#include "core/settings.h"
#include "core/timecode.h"
#include "platform/file_search.h"
#include "platform/process_runner.h"

namespace velundra::muxman {

std::int16_t TargetRate() {
    return TargetIsPal() ? 25 : 30;
}

std::int32_t StillFrames() {
    return TargetIsPal() ? 12 : 15;
}

std::string Colons(std::string time) {
    std::replace(time.begin(), time.end(), ';', ':');
    return time;
}

std::string TimeCode(std::int32_t frames, std::int16_t rate) {
    std::int32_t count = frames;
    return Colons(ConvertFrame2Time(count, 0, rate, 0, 0, 0, 0));
}

std::int32_t Frames(std::string_view time, std::int16_t rate) {
    return Asset2Frames(time, rate);
}

std::optional<std::int32_t> FramesOf(std::string_view time, std::int16_t rate) {
    auto digits = [&](std::size_t at, std::size_t count) {
        if (at + count > time.size()) {
            return false;
        }
        return std::all_of(time.begin() + static_cast<std::ptrdiff_t>(at),
                           time.begin() + static_cast<std::ptrdiff_t>(at + count),
                           [](char c) { return c >= '0' && c <= '9'; });
    };
    // Only the digit places are checked: positions 0–1, 3–4 and 6–7, and the last two. Any
    // separator passes, and a text shorter than eight characters, such as an empty field, gives
    // nothing.
    if (time.size() < 8 || !digits(0, 2) || !digits(3, 2) || !digits(6, 2) ||
        !digits(time.size() - 2, 2)) {
        return std::nullopt;
    }
    return Frames(time, rate);
}

std::string ProjectPath(const std::string& path) {
    return platform::ToolPath(platform::ActualPath(path));
}

}  // namespace velundra::muxman
