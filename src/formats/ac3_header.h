#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velundra {

// What the first sync frame of an AC3 file says of the stream.
struct AudioSourceCheck {
    std::string sampleRate;   // "48", "44.1", "32", or "reserved" for the reserved rate code
    std::int32_t bitRate{0};  // nominal kbit/s; 0 for a frame-size code above 37
    std::string channels;     // "1 : 1" ... "3 : 2"; empty when the header could not be read
    bool lfe{false};
    // The playing time as a timecode in VideoStandard, or "1" when the frame length is 0.
    std::string endTime;
};

// The stream cannot be trusted: a reserved sample rate, or a frame-size code without a bit
// rate.
bool IsCorruptAc3(const AudioSourceCheck& check);

// Reads the header of the first sync frame (the sync word is not tested) and the file's
// length. With fullLength the time is that of all frames, otherwise one video frame less.
// A file that is missing or too short to hold the header is logged and gives the result of
// a stream with a reserved sample rate: "reserved", 0, no channels, no LFE, end time "1".
AudioSourceCheck CheckAudioSource(const std::string& path, bool fullLength);

// The length in bytes of one sync frame for the two-character sample-rate code and the
// six-character frame-size code (bit texts); 0 for the reserved rate or a code above 37.
std::int32_t GetFrameLength(std::string_view fscod, std::string_view frmsizecod);

struct ChannelLayout {
    std::string channels;
    bool lfe{false};
};
// The channel layout and LFE flag from the 32-character bit text of header bytes 5 to 8.
ChannelLayout GetCHLFE(std::string_view bits);

// The playing time of that many AC3 frames as a timecode in VideoStandard: 1.25 AC3 frames
// to a PAL video frame, 1.042709376 to an NTSC one.
std::string NewAudio2time(std::int32_t frames, bool fullLength);

}  // namespace velundra
