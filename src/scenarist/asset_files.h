#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velundra {

// The files the stages leave behind the data folder's assets (their names are in
// script_names.h). o is the VOB ID, c the cell ID, a the audio stream from 1; VOB IDs and
// cells are written with three digits.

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
