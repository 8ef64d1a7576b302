/*
 * Builds the paths of the files that earlier stages leave for each VOB ID and sums their lengths
 * into the preview totals. TallyVobAudio measures the demuxed audio of one VOB ID. VobVideoShareOf
 * measures what one VOB ID contributes to the video totals, and ApplyVobVideoShare adds or removes
 * that share. TallyNewVideo at load and a later strip or reinstate therefore apply the same
 * numbers. Reads of the disc model run under OnErrorSkip, so a failing record contributes only
 * what was summed before the failure.
 */
#include "ui/preview/asset_files.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/bits.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/tracer.h"

namespace velundra::ui {
namespace {

namespace fs = std::filesystem;

constexpr Proc kTallyAudio{"PreviewM2v", "TallyVobAudio"};
constexpr Proc kTallyVideo{"PreviewM2v", "TallyNewVideo"};
// Compared exactly: only a rate equal to this double counts as film.
constexpr double kFilmRate = 23.976;

std::string Three(std::int32_t number) {
    return CreateVOBName(static_cast<std::int16_t>(number));
}

std::string Join(const std::string& outputDir, const char* folder, const std::string& name) {
    return (fs::path(outputDir) / folder / name).string();
}

// Seconds of a stream, to four decimals.
double Seconds(std::int32_t frames, double fps) {
    // For example, 1000 frames at 29.97 fps give about 33.366700 seconds, rounded to 33.3667.
    return std::nearbyint(frames / fps * 10000.0) / 10000.0;
}

void AddSeconds(VobVideoShare& share, std::int32_t frames, double fps) {
    // Written as !(fps > 0) so that zero, negative and NaN rates all throw.
    if (!(fps > 0)) {
        throw std::domain_error("no frame rate");  // the statement is skipped
    }
    if (fps != kFilmRate) {
        share.EncodeSeconds += Seconds(frames, fps);
    } else {
        share.FilmEncodeSeconds += Seconds(frames, fps);
    }
}

void AddFileLength(Currency& total, const std::string& path) {
    std::int64_t length = 0;
    if (AssetFileLength(path, length)) {
        total += Currency::FromInteger(length);
    }
}

}  // namespace

std::string DemuxedVideoName(const std::string& outputDir, std::int32_t vob) {
    return Join(outputDir, "DEMUXED", Three(vob) + ".M2V");
}
std::string DemuxedCellVideoName(const std::string& outputDir, std::int32_t vob,
                                 std::int32_t cell) {
    return Join(outputDir, "DEMUXED_CELLID", Three(vob) + "_" + Three(cell) + ".M2V");
}
std::string NewVideoName(const std::string& outputDir, std::int32_t vob) {
    return Join(outputDir, "NEW_M2V", Three(vob) + ".m2v");
}
std::string NewCellVideoName(const std::string& outputDir, std::int32_t vob, std::int32_t cell) {
    return Join(outputDir, "NEW_M2V", Three(vob) + "_" + Three(cell) + ".m2v");
}
std::string AudioName(const std::string& outputDir, std::int32_t stream, std::int32_t vob) {
    return Join(outputDir, "DEMUXED", std::to_string(stream) + "-" + Three(vob) + ".ac3");
}
std::string CellAudioName(const std::string& outputDir, std::int32_t stream, std::int32_t vob,
                          std::int32_t cell) {
    return Join(outputDir, "DEMUXED_CELLID",
                std::to_string(stream) + "-" + Three(vob) + "_" + Three(cell) + ".ac3");
}

bool AssetFileLength(const std::string& path, std::int64_t& length) {
    // The path is matched without regard to case. When the function returns false, length is left
    // as it was.
    const auto found = platform::FindIgnoringCase(fs::path(path));
    if (!found) {
        return false;
    }
    std::error_code error;
    const auto size = fs::file_size(*found, error);
    if (error) {
        return false;
    }
    length = static_cast<std::int64_t>(size);
    return true;
}

void TallyVobAudio(PreviewTotals& totals, std::int16_t titleSet, std::int16_t vob, bool subtract,
                   bool leaveTotals) {
    Currency sum{};
    OnErrorSkip(kTallyAudio, [&] {
        VTS_Properties& set = DiscVTS().Item(titleSet);
        VOB_ID_Properties& record = set.Vob_Id().Item(vob);
        if (record.Audio_Present) {
            // A "Video" VOB has one audio file per stream; any other type has one per stream and
            // cell, so 2 streams over 3 cells read 6 files.
            for (std::int32_t stream = 1; stream <= record.Audio_Stream_Quantity; ++stream) {
                if (record.Vob_Type == "Video") {
                    AddFileLength(sum, AudioName(set.OutputDir, stream, vob));
                    continue;
                }
                const auto cells = record.CELL_ID().Count();
                for (std::int32_t cell = 1; cell <= cells; ++cell) {
                    AddFileLength(sum, CellAudioName(set.OutputDir, stream, vob, cell));
                }
            }
        }
        // Whole units of the sum, truncated by the integer division by kScale.
        record.AudioSize = static_cast<std::int32_t>(sum.raw / Currency::kScale);
    });
    // The totals are changed outside the skipped block, so whatever was summed before a failure
    // still reaches them.
    if (leaveTotals) {
        return;
    }
    if (subtract) {
        totals.AudioBytes -= sum;
        totals.OriginalBytes -= sum;
    } else {
        totals.AudioBytes += sum;
        totals.OriginalBytes += sum;
    }
}

VobVideoShare VobVideoShareOf(std::int16_t titleSet, std::int16_t vob) {
    VobVideoShare share;
    VTS_Properties& set = DiscVTS().Item(titleSet);
    // An aborted title set returns the all-zero share, so applying it changes nothing.
    if (set.Abort) {
        return share;
    }
    VOB_ID_Properties& record = set.Vob_Id().Item(vob);
    OnErrorSkip(kTallyVideo, [&] { share.TotalSubPictures = record.TotalSubs; });
    if (record.Vob_Type != "Video") {
        const auto cells = record.CELL_ID().Count();
        // Each cell has its own OnErrorSkip, so a failing cell is left out and the others still
        // count.
        for (std::int32_t c = 1; c <= cells; ++c) {
            OnErrorSkip(kTallyVideo, [&] {
                CELL_ID_Properties& cell = record.CELL_ID().Item(c);
                // A cell encoded by neither tool keeps its new video file at its measured length.
                // An encoded video cell counts as seconds still to encode. An encoded still cell
                // counts as 32000 bytes and one frame.
                if (!cell.CCE_Encoded && !cell.Rejig_Encoded) {
                    AddFileLength(share.FixedVideoBytes, NewCellVideoName(set.OutputDir, vob, c));
                    share.TotalFrames += cell.Frames;
                } else if (cell.VobType == "Video") {
                    AddSeconds(share, cell.Frames, cell.Fps);
                    share.TotalFrames += cell.Frames;
                } else {
                    // A still picture: its encode is small and nearly fixed.
                    share.FixedVideoBytes += Currency::FromInteger(32000);
                    share.TotalFrames += 1;
                }
            });
        }
    } else {
        OnErrorSkip(kTallyVideo, [&] {
            // The same choice is made for a whole video VOB, but its frames count in either case.
            if (!record.CCE_Encoded && !record.Rejig_Encoded) {
                AddFileLength(share.FixedVideoBytes, NewVideoName(set.OutputDir, vob));
            } else {
                AddSeconds(share, record.Frames, record.Fps);
            }
            share.TotalFrames += record.Frames;
        });
    }
    // Set outside any skipped block, so it is counted even when the frame tallies failed.
    share.OriginalBytes = record.cFileSize;
    return share;
}

void ApplyVobVideoShare(PreviewTotals& totals, const VobVideoShare& share, int sign) {
    // A negative sign subtracts the Currency fields, and the numeric fields are multiplied by the
    // sign, so -1 takes away exactly what +1 added.
    if (sign >= 0) {
        totals.FixedVideoBytes += share.FixedVideoBytes;
        totals.OriginalBytes += share.OriginalBytes;
    } else {
        totals.FixedVideoBytes -= share.FixedVideoBytes;
        totals.OriginalBytes -= share.OriginalBytes;
    }
    totals.EncodeSeconds += sign * share.EncodeSeconds;
    totals.FilmEncodeSeconds += sign * share.FilmEncodeSeconds;
    totals.TotalFrames += sign * share.TotalFrames;
    totals.TotalSubPictures += sign * share.TotalSubPictures;
}

void TallyNewVideo(PreviewTotals& totals) {
    // Only these two are cleared; the seconds, subpicture and original-byte totals are added onto
    // whatever they already hold.
    totals.TotalFrames = 0;
    totals.FixedVideoBytes = {};
    // A single skipped block surrounds both loops, so a failure ends the tally for the remaining
    // VOB IDs.
    OnErrorSkip(kTallyVideo, [&] {
        VTS& discs = DiscVTS();
        for (std::int64_t t = 1; t <= discs.Count(); ++t) {
            Vob_Id& vobs = discs.Item(t).Vob_Id();
            for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
                // Dummy VOB IDs are skipped here; aborted title sets are left to VobVideoShareOf,
                // which returns an empty share.
                if (vobs.Item(v).Dummy) {
                    continue;
                }
                ApplyVobVideoShare(totals,
                                   VobVideoShareOf(static_cast<std::int16_t>(t),
                                                   static_cast<std::int16_t>(v)),
                                   +1);
            }
        }
    });
}

}  // namespace velundra::ui
