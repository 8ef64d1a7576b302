#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velundra {

// The names under which the data folder declares its assets, and the files the stages
// leave for them. The track folder names the same assets by the same rules: a change here
// changes both sides. v is the DiscVTS position (1 the video manager, n + 1 title set n),
// o the VOB ID, c the cell ID, a the audio stream from 1; VOB IDs and cells are written with
// three digits.

// "VID_" O, or "VTS_" N "_" O: a whole "Video" VOB ID.
std::string VideoAssetName(std::int16_t v, std::int16_t o);
// "VID_" O "_" C, or "VTS_" N "_" O "_" C: one cell of any other VOB ID.
std::string CellAssetName(std::int16_t v, std::int16_t o, std::int16_t c);
// "VID_Dummy", or "VTS" N "_Dummy" (no underscore after "VTS").
std::string TitleSetDummyName(std::int16_t v);
inline constexpr std::string_view kTitleDummyName = "Title_Dummy";
// "VID_" a "_" O "_" (a + 79), or "VTS_" N "_" a "_" O "_" (a + 79): stream a of a "Video" VOB ID.
std::string AudioAssetName(std::int16_t v, std::int16_t a, std::int16_t o);
// The same with "_" C before the last field: stream a of one cell of any other VOB ID.
std::string AudioCellAssetName(std::int16_t v, std::int16_t a, std::int16_t o, std::int16_t c);

// Under a title set's folder (OutputDir): NEW_M2V/O.m2v and NEW_M2V/O_C.m2v, the encoded
// streams (or the source streams when nothing is re-encoded); NEW_M2V/Dummy.m2v.
std::filesystem::path VideoStreamFile(const std::string& outputDir, std::int16_t o);
std::filesystem::path CellStreamFile(const std::string& outputDir, std::int16_t o, std::int16_t c);
std::filesystem::path TitleSetDummyFile(const std::string& outputDir);
// In the working directory: Title_Dummy.m2v.
std::filesystem::path TitleDummyFile(const std::string& workingDirectory);

// The demuxed AC3 files without their ".ac3": DEMUXED/a-O for a "Video" VOB ID,
// DEMUXED_CELLID/a-O_C for a cell of any other.
std::filesystem::path AudioStreamStem(const std::string& outputDir, std::int16_t a, std::int16_t o);
std::filesystem::path AudioCellStreamStem(const std::string& outputDir, std::int16_t a,
                                          std::int16_t o, std::int16_t c);
// The stem with an extension (".ac3", ".fix", ".broken") appended.
std::filesystem::path WithExtension(const std::filesystem::path& stem, std::string_view extension);

}  // namespace velundra
