#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/processes.h"

namespace velundra::testing {

// What ffprobe reads from a stream file: its first stream's codec, decoded frames (pictures,
// or audio frames), channels and sample rate, and the length. -1 (or empty) for what it did
// not read.
struct Probe {
    std::string codec;
    long frames{-1};
    double seconds{-1};
    int channels{-1};
    long sampleRate{-1};
    std::string frameRate;  // a video stream's rate as a fraction ("30000/1001")
    std::string aspect;     // a video stream's display aspect ratio ("4:3")
};

// scratch: a folder for ffprobe's output.
inline Probe ProbeStream(const std::filesystem::path& file, const std::filesystem::path& scratch) {
    const std::string out = (scratch / "probe.txt").string();
    const std::vector<std::string> args = {
        "ffprobe",       "-v",
        "error",         "-count_frames",
        "-select_streams", "0",
        "-show_entries", "stream=codec_name,nb_read_frames,channels,sample_rate,r_frame_rate,display_aspect_ratio:format=duration",
        "-of",           "default=nw=1",
        file.string()};
    std::filesystem::remove(out);
    Probe probe;
    if (RunTool(args, out) != 0) {
        return probe;
    }
    for (const std::string& line : ReadLines(out)) {
        const std::size_t eq = line.find('=');
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (value == "N/A") {
            continue;
        }
        if (key == "codec_name") {
            probe.codec = value;
        } else if (key == "nb_read_frames") {
            probe.frames = std::stol(value);
        } else if (key == "duration") {
            probe.seconds = std::stod(value);
        } else if (key == "channels") {
            probe.channels = std::stoi(value);
        } else if (key == "sample_rate") {
            probe.sampleRate = std::stol(value);
        } else if (key == "r_frame_rate") {
            probe.frameRate = value;
        } else if (key == "display_aspect_ratio") {
            probe.aspect = value;
        }
    }
    return probe;
}

}  // namespace velundra::testing
