#pragma once

#include <cstdint>
#include <string>

#include "core/currency.h"
#include "ui/preview/preview_totals.h"

namespace velundra::ui {

// The files the earlier stages left for a menu VOB in its title set's working folder
// (OutputDir). vob and cell are positions from 1, written in three digits (a position of
// 1000 or more writes nothing, so its files are not found); stream counts from 1.
std::string DemuxedVideoName(const std::string& outputDir, std::int32_t vob);
std::string DemuxedCellVideoName(const std::string& outputDir, std::int32_t vob,
                                 std::int32_t cell);
std::string NewVideoName(const std::string& outputDir, std::int32_t vob);
std::string NewCellVideoName(const std::string& outputDir, std::int32_t vob, std::int32_t cell);
std::string AudioName(const std::string& outputDir, std::int32_t stream, std::int32_t vob);
std::string CellAudioName(const std::string& outputDir, std::int32_t stream, std::int32_t vob,
                          std::int32_t cell);

// The length of a file found whatever the case of its name; nothing when it is missing.
bool AssetFileLength(const std::string& path, std::int64_t& length);

// Measures the demuxed audio of VOB ID `vob` of DiscVTS item `titleSet`, stores it in its
// AudioSize and, unless leaveTotals, adds it to (or with subtract takes it from) AudioBytes
// and OriginalBytes. Failures are skipped.
void TallyVobAudio(PreviewTotals& totals, std::int16_t titleSet, std::int16_t vob, bool subtract,
                   bool leaveTotals);

// What one VOB ID adds to the video totals when it is counted: the same whether it is
// counted at load or stripped and reinstated later, so the totals follow the strip marks.
struct VobVideoShare {
    Currency FixedVideoBytes{};
    double EncodeSeconds{0};
    double FilmEncodeSeconds{0};
    std::int32_t TotalFrames{0};
    std::int32_t TotalSubPictures{0};
    Currency OriginalBytes{};
};
// Nothing for a VOB ID of an aborted title set, which the load does not count either.
VobVideoShare VobVideoShareOf(std::int16_t titleSet, std::int16_t vob);
// Adds the share (sign +1) or takes it away (-1).
void ApplyVobVideoShare(PreviewTotals& totals, const VobVideoShare& share, int sign);

// Recomputes FixedVideoBytes and TotalFrames and adds the other video totals over every VOB
// ID that is not a dummy, outside aborted title sets.
void TallyNewVideo(PreviewTotals& totals);

}  // namespace velundra::ui
