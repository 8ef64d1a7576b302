#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/target_standard.h"

// What every writer of a Muxman project shares: the standard of the disc being built, its
// time codes and the form of the file names a project holds.
namespace velundra::muxman {

// The module name of the writer's procedures in trace notices and error reports.
inline constexpr const char* kModule = "Muxman";
// A chain's GoUp or a link target that means "resume" rather than a chain's number.
inline constexpr std::int32_t kResume = 65535;

// 25 for a PAL target, 30 for NTSC: the project counts whole frames, never 29.97.
std::int16_t TargetRate();
// Frames a still picture or a dummy clip lasts: 12 on a PAL target, 15 on NTSC.
std::int32_t StillFrames();

// Every ";" of a time text as ":", the only separator a project's time codes use.
std::string Colons(std::string time);
// HH:MM:SS:FF of a frame count at the rate (a negative count is 0).
std::string TimeCode(std::int32_t frames, std::int16_t rate);
// Frames of a time text HH?MM?SS?FF at the rate.
std::int32_t Frames(std::string_view time, std::int16_t rate);
// The same, or nothing for a text that holds no time in those places (an empty field).
std::optional<std::int32_t> FramesOf(std::string_view time, std::int16_t rate);

// A file a project names, as Muxman (a Windows program) sees it: the name as the file
// system spells it when it exists whatever the case (the model and the stages spell some
// names differently, "Dummy.m2v" and "Dummy.M2V"), in the tool's form.
std::string ProjectPath(const std::string& path);

// A fault that fails the authoring stage without ending the program: a missing asset, a
// project that cannot be written. GenerateMUXMANLayout logs its text and answers failure.
class AuthoringFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace velundra::muxman
