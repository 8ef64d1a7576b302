#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "reader/ifo_image.h"

namespace velundra {

// The menu video attributes as texts, in this order: MPEG type, standard, aspect ratio,
// automatic pan-scan, automatic letterbox, line-21 field 1, line-21 field 2, bit rate,
// picture size, letterboxed, film/camera, menu audio stream count, menu sub-picture count.
enum VideoAttribute : std::size_t {
    kMpegType,
    kStandard,
    kAspect,
    kPanScan,
    kLetterBox,
    kLine21First,
    kLine21Second,
    kBitRate,
    kPictureSize,
    kLetterBoxed,
    kFilmMode,
    kAudioCount,
    kSubPictureCount,
    kVideoAttributeCount
};
using VideoAttributeList = std::array<std::string, kVideoAttributeCount>;

// One menu audio stream: its coding mode ("AC3", "Mpeg1", "Mpeg2", "LPCM", "DTS" or "")
// and the name of its language.
struct AudioAttributeRow {
    std::string coding;
    std::string language;
};
using AudioAttributeTable = std::vector<AudioAttributeRow>;

// Decodes the menu video attributes at 0x100 and the stream counts at 0x103 and 0x155,
// logs them and, while VideoStandard is empty, sets it from them.
VideoAttributeList GetVideoInfo(const IfoImage& image);
// Stores them in Video item 1 of the title set at position and derives its display mode.
void AddVideoAttributes(std::int16_t position, const VideoAttributeList& video);

// Decodes and logs the menu audio stream attributes from 0x104.
AudioAttributeTable GetAudioInfo(const IfoImage& image);
// One Audio item of the title set per menu audio stream (Audio_Quantity of Video item 1).
void AddAudioAttributes(std::int16_t position, const AudioAttributeTable& audio);

}  // namespace velundra
