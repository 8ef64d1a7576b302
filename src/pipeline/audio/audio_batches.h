#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velundra {

// The audio work of a title set, queued as batch lines in its FRAMESERVING folder and run
// later by EnableAudioProcess (audio_run.h): BeSweet (BeSweetEncoder.bat,
// BeSweet.Conversion.bat) and delaycut (DelayCorrector.bat) from the program folder's AC3
// folder, SoftEncode jobs (SoftEncode.bat) through Soft.bat and its SoftEncodeDVD.ini.
// Paths are the title folder's; each line names them as the tools see them, in quotes.

inline constexpr std::string_view kBeSweetEncoderBat = "BeSweetEncoder.bat";
inline constexpr std::string_view kDelayCorrectorBat = "DelayCorrector.bat";
inline constexpr std::string_view kBeSweetConversionBat = "BeSweet.Conversion.bat";
inline constexpr std::string_view kSoftEncodeBat = "SoftEncode.bat";
inline constexpr std::string_view kSoftBat = "Soft.bat";
inline constexpr std::string_view kSoftEncodeIni = "SoftEncodeDVD.ini";

// Whether the first menu audio stream of the title set in hand is of this type ("Mpeg1").
bool FirstMenuAudioIs(std::string_view type);

// TitleFolder/FRAMESERVING/name.
std::string AudioWorkFile(std::string_view name);

// Deletes the five audio batch files of an earlier preparation of the title set. All five:
// lines left in SoftEncode.bat or BeSweetEncoder.bat by an interrupted run would otherwise
// run again beside the new ones.
void DeleteAudioBatchFiles();

// The delay text of a demuxed stream: what stands between the first "[" and the next "]" of
// its file name ("-24" for 001-80-DELAY[-24].AC3). Throws std::runtime_error for a name
// without it.
std::string DelayText(const std::string& path);
// The path with the sign of its file name's DELAY[...] tag dropped (DELAY[-24] becomes
// DELAY[24]), the form SoftEncode is given; nothing else of the path changes.
std::string WithoutDelaySign(const std::string& path);

// WAV (or MPEG audio) to AC3 with BeSweet, stretched to the other standard's rate when the
// job converts its audio. One BeSweetEncoder.bat line.
void AC3Encoder(const std::string& input, const std::string& output, std::int16_t vobNumber);

// An AC3 stream's delay, CRC and length put right by delaycut (one DelayCorrector.bat line;
// delaycut writes its "fixed" file beside the source), or, when nothing needs correcting,
// the source renamed to target at once. cell 0 is the whole VOB id.
void CorrectAC3Delay(const std::string& vvv, const std::string& target, const std::string& source,
                     std::int16_t cell);
// delaycut's end option (" -end " and milliseconds, negative to pad) or empty.
std::string AppendMS(std::int32_t cellFrames, std::int32_t audioFrames, const std::string& delay);

// An AC3 stream brought to the other standard's rate through BeSweet: encoded by BeSweet
// itself, or decoded to a WAV that a queued SoftEncode job encodes to target.
void AlterAc3(const std::string& vvv, const std::string& target, const std::string& source,
              std::int16_t cell);
// BeSweet's end extension in milliseconds, at most 32000.
std::int32_t AlterMS(std::int32_t cellFrames, std::int32_t audioFrames, const std::string& delay);
// BeSweet's options of a conversion at frame rate f (25 or 30).
std::string GetBeSweetProfile(std::int32_t magnitude, std::int32_t ms, double f);

// WAV or MPEG audio decoded (and stretched, when the job converts its audio) by BeSweet to
// a WAV beside it; one BeSweet.Conversion.bat line. Returns the WAV it will write, which is
// what the encoder is to read.
std::string ConvertWav(const std::string& source, const std::string& target, double fps);

// A SoftEncode job from input (a WAV) to output, and SoftEncode's set-up (Soft.bat and
// SoftEncodeDVD.ini) when it is missing; useSource takes the set-up's rate and channels from
// the last converted AC3 stream.
void SoftEncoder(const std::string& input, const std::string& output, bool useSource,
                 bool skipSetup, bool skipJob);
void CreateSoftEncodeIni(bool useSource);

}  // namespace velundra
