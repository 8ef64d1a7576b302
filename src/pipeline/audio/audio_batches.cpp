/*
 * Queues a title set's audio work as command lines in batch files under its FRAMESERVING folder.
 * The three tools are BeSweet for encoding, decoding and rate stretching, delaycut for delay, CRC
 * and length, and SoftEncode jobs called through Soft.bat. Nothing runs here: each public function
 * builds lines from the Options() settings, the Run() state and the current title set, and appends
 * them. AlterAc3 must set Run().MultiChannel and Run().AudioBitrate before GetBeSweetProfile reads
 * them, and before a later SoftEncoder or CreateSoftEncodeIni given useSource reads them. Errors
 * in each public function go to OnErrorEnd under this module's name.
 */
#include "pipeline/audio/audio_batches.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "core/batch_line.h"
#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "formats/ac3_header.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/compiler_warnings.h"
#include "platform/folders.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// Module name given to every Proc, so OnErrorEnd reports failures under it.
constexpr const char* kAudioBatchesModule = "AssetConversion";

fs::path ToolInAc3Folder(const char* program) {
    return platform::ProgramFolder() / "AC3" / program;
}

// A positive cell selects the per-cell demuxed folder; 0 selects the VOB id's demuxed folder.
std::string Demuxed(std::int16_t cell) {
    return workdir::InTitleFolder(TitleFolder, cell > 0 ? workdir::TitleSub::DemuxedCellId
                                                        : workdir::TitleSub::Demuxed);
}

// VB's rounding of a Double to a whole number: halves to the even neighbour.
std::int32_t RoundEven(double value) {
    // nearbyint follows the current rounding mode, which by default gives 17.5 → 18 and 2.5 → 2.
    return static_cast<std::int32_t>(std::nearbyint(value));
}

std::int32_t DelayNumber(const std::string& delay) {
    // strtol reads an optional sign and digits and stops at the first other character: "-24" →
    // -24, and text without leading digits → 0.
    return static_cast<std::int32_t>(std::strtol(delay.c_str(), nullptr, 10));
}

std::int32_t Magnitude(const std::string& delay) {
    return std::abs(DelayNumber(delay));
}

// The rate a millisecond value of frames is counted at.
double MsRate() {
    return VideoStandard == "NTSC" ? 29.97 : 25.0;
}

// Frame rates are doubles, so they are matched within 1e-6 rather than by ==.
bool Is(double f, double value) {
    return std::fabs(f - value) < 1e-6;
}

// Selects which of the three BeSweet command forms StretchOption builds.
enum class RateText { AC3Encoder, Profile, ConvertWav };

// The frame-rate options of the three BeSweet lines; empty for a rate they have none for.
std::string StretchOption(double f, RateText kind) {
    // Rates may arrive as frames per second (25) or thousandths (25000), so both forms are
    // matched. The first number of each pair is the source rate and the second the rate stretched
    // to; for example, 29.97 gives "29970 25000".
    const char* rates = nullptr;
    if (Is(f, 25) || Is(f, 25000)) {
        rates = "25000 29970";
    } else if (Is(f, 30) || Is(f, 29.97) || Is(f, 29970)) {
        rates = "29970 25000";
    } else if (Is(f, 23976) || Is(f, 23.976)) {
        rates = "23976 25000";
    }
    // Any other rate, such as 24, gets no stretch text, and callers then leave the stretch out.
    if (rates == nullptr) {
        return {};
    }
    VELUNDRA_GCC12_STRING_WARNINGS_OFF
    switch (kind) {
        case RateText::AC3Encoder:
            return std::string(" -ota ( -r ") + rates + " )";
        case RateText::Profile:
            return std::string(" -r ") + rates;
        case RateText::ConvertWav:
            return std::string(" -2ch ) -ota ( -r ") + rates +
                   " ) -profile( ~~~~~ Default Profile ~~~~~ )";
    }
    VELUNDRA_GCC12_STRING_WARNINGS_ON
    return {};
}

// The end of the stream's video in frames: the end time of the cell, or of the VOB id's
// last cell.
std::int32_t CellEnd(const std::string& vvv, std::int16_t cell) {
    // The first three characters of vvv are read as the VOB id number; std::stoi throws if they
    // hold no digits.
    VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(std::stoi(vvv.substr(0, 3)));
    const CELL_ID& cells = vob.CELL_ID();
    // Cell 0 means the whole VOB id, so the cell with index Count(), the last one, is used.
    const CELL_ID_Properties& item = cell > 0 ? cells.Item(cell) : cells.Item(cells.Count());
    return GetDropFrame(Asset2Frames(item.Data_End_Time, 0), 0, "");
}

// Converted the same way as the first step of CellEnd, so the two counts can be subtracted.
std::int32_t AudioFrames(const AudioSourceCheck& info) {
    return Asset2Frames(info.endTime, 0);
}

// The file name's own "DELAY[-" (any case), or npos.
std::size_t SignAt(const std::string& path) {
    // With no '/', npos + 1 wraps to 0 and the whole string is searched; either way only the file
    // name is searched, never a folder.
    const std::size_t name = path.find_last_of('/') + 1;
    const std::string upper = platform::UpperAscii(path.substr(name));
    const std::size_t at = upper.find("DELAY[-");
    // "DELAY[" is six characters long, so the result points at the '-' itself. For
    // 001-80-DELAY[-24].AC3, at is 7 and the sign is at 13.
    return at == std::string::npos ? at : name + at + 6;
}

}  // namespace

bool FirstMenuAudioIs(std::string_view type) {
    velundra::Audio& audio = CurrentTitleSet().Audio();
    // An empty audio list gives false; otherwise only item 1 is checked.
    return audio.Count() > 0 && audio.Item(1).Audio_Type == type;
}

std::string AudioWorkFile(std::string_view name) {
    return workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Frameserving) + "/" +
           std::string(name);
}

void DeleteAudioBatchFiles() {
    for (std::string_view name : {kDelayCorrectorBat, kSoftBat, kBeSweetConversionBat,
                                  kSoftEncodeBat, kBeSweetEncoderBat}) {
        DeleteDemuxFile(workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Frameserving),
                        std::string(name));
    }
}

std::string DelayText(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    // Only the file name is searched, so a '[' in a folder name does not count. With no '[', close
    // stays npos and the call throws, as it also does with no ']' after the '['.
    const std::size_t open = name.find('[');
    const std::size_t close = open == std::string::npos ? open : name.find(']', open);
    if (close == std::string::npos) {
        throw std::runtime_error("No delay in the name " + path);
    }
    // For 001-80-DELAY[-24].AC3: open is 12 and close is 16, so substr(13, 3) gives "-24".
    return name.substr(open + 1, close - open - 1);
}

std::string WithoutDelaySign(const std::string& path) {
    std::string result = path;
    const std::size_t sign = SignAt(path);
    if (sign != std::string::npos) {
        // Exactly one character, the '-', is removed; a name without the tag is returned
        // unchanged.
        result.erase(sign, 1);
    }
    return result;
}

void AC3Encoder(const std::string& input, const std::string& output, std::int16_t vobNumber) {
    OnErrorEnd(Proc{kAudioBatchesModule, "AC3Encoder"}, [&] {
        std::string stretch;
        // The stretch is added only when the job changes standard and converts audio. An unknown
        // rate leaves no -ota part, so the audio is only resampled to 48000 and encoded.
        if (ConvertsStandard() && Run().ConvertAudio) {
            stretch = StretchOption(CurrentTitleSet().Vob_Id().Item(vobNumber).Fps,
                                    RateText::AC3Encoder);
        }
        AppendBatchLine(AudioWorkFile(kBeSweetEncoderBat),
                        BatchLine::Program(ToolInAc3Folder("BeSweet.exe"))
                            .Text(" -core( -input ")
                            .Path(input)
                            .Text(" -output ")
                            .Path(output)
                            .Text(" ) -ssrc( --rate 48000 )" + stretch + " -ac3enc( -b " +
                                  std::to_string(Options().Audio_Bitrate) + " )"));
    });
}

void CorrectAC3Delay(const std::string& vvv, const std::string& target, const std::string& source,
                     std::int16_t cell) {
    // The options are built up in order (start, CRC, end) and one delaycut line is queued if any
    // of them is needed.
    OnErrorEnd(Proc{kAudioBatchesModule, "CorrectAC3Delay"}, [&] {
        const Settings_Properties& options = Options();
        const std::string delay = DelayText(source);
        bool needed = false;
        std::string start;
        std::string crc;
        std::string end;
        if (options.Audio_Correct_AC3_Delay == 1) {
            // delaycut cuts for a positive start and pads for a negative one: the demuxer's
            // delay, the other way round.
            start = delay.find('-') != std::string::npos ? " -start " + delay.substr(1)
                                                         : " -start -" + delay;
            // A delay below the threshold is left alone. With a threshold of 30, "-24" gives no
            // -start.
            if (Magnitude(delay) < options.Audio_AC3_Encode_Threshold) {
                start.clear();
            } else {
                needed = true;
            }
        }
        if (options.Audio_CorrectCRC == 1) {
            crc = " -fixcrc silence";
            needed = true;
        }
        if (options.Audio_Pad == 1) {
            const AudioSourceCheck info = CheckAudioSource(source, false);
            end = AppendMS(CellEnd(vvv, cell), AudioFrames(info), delay);
            // AppendMS returns text whenever Audio_Pad is 1, so with padding on, a delaycut line
            // is always queued.
            needed = needed || !end.empty();
        }
        if (needed) {
            // delaycut names its output itself ("fixed" beside the source); the renaming
            // after the run gives it the target's name.
            AppendBatchLine(AudioWorkFile(kDelayCorrectorBat),
                            BatchLine::Program(ToolInAc3Folder("delaycut.exe"))
                                .Text(start + crc + end + " ")
                                .Path(source));
        } else if (fs::exists(source)) {
            RenameDemuxFile(source, target);
        }
    });
}

std::string AppendMS(std::int32_t cellFrames, std::int32_t audioFrames, const std::string& delay) {
    return OnErrorEnd(Proc{kAudioBatchesModule, "AppendMS"}, [&] {
        const Settings_Properties& options = Options();
        // The frame difference is weighted by 1.75. Example (NTSC): cell 1000, audio 990 → 17.5 →
        // 18 → floor(18 / 29.97 × 1000) = 600 → −600. With delay "-24", −600 − (−24) gives " -end
        // -576".
        std::int32_t v = RoundEven((cellFrames - audioFrames) * 1.75);
        if (v > 0) {
            v = -std::abs(static_cast<std::int32_t>(std::floor(v / MsRate() * 1000)));
        }
        if (options.Audio_Correct_AC3_Delay == 1) {
            v = RoundEven(static_cast<double>(v) - DelayNumber(delay));
        }
        // The value is computed even with padding off, but only Audio_Pad 1 turns it into an
        // option.
        return options.Audio_Pad == 1 ? " -end " + std::to_string(v) : std::string();
    });
}

void AlterAc3(const std::string& vvv, const std::string& target, const std::string& source,
              std::int16_t cell) {
    OnErrorEnd(Proc{kAudioBatchesModule, "AlterAc3"}, [&] {
        const Settings_Properties& options = Options();
        const std::string delay = DelayText(source);
        // For a cell the WAV is named from the VOB id and CreateVOBName(cell), and lies in the
        // per-cell demuxed folder.
        const std::string wav =
            Demuxed(cell) + "/" +
            (cell > 0 ? vvv.substr(0, 3) + "_" + CreateVOBName(cell) : vvv.substr(0, 3)) +
            ".Conversion.wav";
        // Only 25 and 30 are passed, which give the "25000 29970" and "29970 25000" stretches.
        const double rate = VideoStandard == "NTSC" ? 30 : 25;
        std::int32_t magnitude = Magnitude(delay);
        if (magnitude < options.Audio_AC3_Encode_Threshold) {
            magnitude = 0;
        }
        // This must come before GetBeSweetProfile, which reads MultiChannel. Here MultiChannel is
        // only ever set to true, never back to false.
        const AudioSourceCheck info = CheckAudioSource(source, false);
        Run().AudioBitrate = static_cast<std::int16_t>(info.bitRate);
        if (info.channels == "3 : 2") {
            Run().MultiChannel = true;
        }
        const std::int32_t ms = AlterMS(CellEnd(vvv, cell), AudioFrames(info), delay);
        const std::string profile = GetBeSweetProfile(magnitude, ms, rate);
        BatchLine line = BatchLine::Program(ToolInAc3Folder("BeSweet.exe"))
                             .Text(" -core( -input ")
                             .Path(source)
                             .Text(" -output ");
        // With Audio_Besweet 1, BeSweet encodes straight to target. Otherwise it decodes to the
        // WAV and a SoftEncode job is queued without set-up; Soft.bat must come from an earlier
        // SoftEncoder call.
        if (options.Audio_Besweet == 1) {
            line.Path(target).Text(profile + " -ac3enc ( -b " +
                                   std::to_string(options.Audio_Bitrate) + " )");
            AppendBatchLine(AudioWorkFile(kBeSweetConversionBat), line);
        } else {
            line.Path(wav).Text(profile);
            AppendBatchLine(AudioWorkFile(kBeSweetConversionBat), line);
            SoftEncoder(wav, target, false, true, false);
        }
    });
}

std::int32_t AlterMS(std::int32_t cellFrames, std::int32_t audioFrames, const std::string& delay) {
    return OnErrorEnd(Proc{kAudioBatchesModule, "AlterMS"}, [&] {
        // Example (PAL): cell 1000, audio 990 → 15 → 15 / 25 × 1000 = 600. Delay "-24" gives 576;
        // a difference of 600 frames would give 36000, which is capped at 32000.
        double v = RoundEven((cellFrames - audioFrames) * 1.5);
        if (v > 0) {
            v = std::abs(std::floor(v / MsRate() * 1000));
        }
        std::int32_t ms = RoundEven(v + DelayNumber(delay));
        return ms > 32000 ? 32000 : ms;
    });
}

std::string GetBeSweetProfile(std::int32_t magnitude, std::int32_t ms, double f) {
    // The leading ") " below closes the -core( group opened by the caller's line.
    const std::string channels = Run().MultiChannel ? " -6chwav " : " -2ch ";
    const std::string delay = magnitude > 0 ? " -d " + std::to_string(magnitude) : "";
    const std::string end = ms > 0 ? " -e " + std::to_string(ms) : "";
    // Example: stereo, magnitude 0, ms 576, f 25 gives " -2ch ) -azid( -s dplii -d 2/0 -L 0db -f1
    // ) -ota( -r 25000 29970 -e 576 )".
    return channels + ") -azid( -s dplii -d 2/0 -L 0db -f1 ) -ota(" +
           StretchOption(f, RateText::Profile) + delay + end + " )";
}

std::string ConvertWav(const std::string& source, const std::string& target, double fps) {
    return OnErrorEnd(Proc{kAudioBatchesModule, "ConvertWav"}, [&] {
        // The sign is dropped here, so a SoftEncode job later given this WAV finds it already
        // under the name it expects.
        const std::string wav = WithoutDelaySign(StripExtension(target) + ".WAV");
        // The default closes the -core( group with a stereo decode and no stretch.
        std::string option = " -2ch )";
        if (ConvertsStandard() && Run().ConvertAudio) {
            option = StretchOption(fps, RateText::ConvertWav);
            if (option.empty()) {
                // No stretch is known for this rate: the audio is only decoded.
                WLOG("\tNo audio stretch for the frame rate " + std::to_string(fps) + " : " +
                     source);
                option = " -2ch )";
            }
        }
        AppendBatchLine(AudioWorkFile(kBeSweetConversionBat),
                        BatchLine::Program(ToolInAc3Folder("BeSweet.exe"))
                            .Text(" -core( -input ")
                            .Path(source)
                            .Text(" -output ")
                            .Path(wav)
                            .Text(option));
        return wav;
    });
}

void SoftEncoder(const std::string& input, const std::string& output, bool useSource,
                 bool skipSetup, bool skipJob) {
    OnErrorEnd(Proc{kAudioBatchesModule, "SoftEncoder"}, [&] {
        const std::string soft = AudioWorkFile(kSoftBat);
        // Set-up happens once per title set: it is skipped while Soft.bat exists. The ini is
        // written even when no program is set.
        if (!skipSetup && !fs::exists(soft)) {
            CreateSoftEncodeIni(useSource);
            const std::string& program = Options().Audio_SoftEncode_Path;
            if (program.empty()) {
                // A nameless program line would stop the whole audio run; the jobs' Call of
                // a missing Soft.bat only fails in the log.
                WLOG("\tSoftEncode is not set: no Soft.bat is written");
            } else {
                // Each Call line below passes the input first and the output second; Parameter(1)
                // and Parameter(2) take those places.
                BatchLine line = BatchLine::Program(program)
                                     .Text(" -A -P ")
                                     .Path(AudioWorkFile(kSoftEncodeIni))
                                     .Text(" -o ")
                                     .Parameter(2)
                                     .Text(" -L ")
                                     .Parameter(1)
                                     .Text(" -R ")
                                     .Parameter(1);
                if (useSource && Run().MultiChannel) {
                    // For surround, the same input is also given to the -C, -l, -r and -e
                    // switches.
                    line.Text(" -C").Parameter(1).Text(" -l").Parameter(1).Text(" -r");
                    line.Parameter(1).Text(" -e").Parameter(1);
                }
                line.Text(" -N ");
                WriteBatchFile(soft, {line});
            }
        }
        if (skipJob) {
            return;
        }
        std::string from = input;
        // When the first menu audio is Mpeg1, the job reads the decoded .WAV beside the input
        // instead.
        if (FirstMenuAudioIs("Mpeg1")) {
            from = StripExtension(from) + ".WAV";
        }
        // SoftEncode reads a "-" as a switch: the delay's sign goes, and only that.
        const std::string signless = WithoutDelaySign(from);
        // The file is renamed only if it exists now; a WAV still to be written keeps its planned
        // name, so the job must name it signless too.
        if (signless != from && fs::exists(from)) {
            fs::rename(from, signless);
        }
        AppendBatchLine(AudioWorkFile(kSoftEncodeBat),
                        BatchLine::Call(soft).Text(" ").Path(signless).Text(" ").Path(output));
    });
}

void CreateSoftEncodeIni(bool useSource) {
    OnErrorEnd(Proc{kAudioBatchesModule, "CreateSoftEncodeIni"}, [&] {
        const Settings_Properties& options = Options();
        const Temp_Settings_Properties& run = Run();
        std::int32_t rate = options.Audio_Bitrate;
        // With useSource, the higher of the source and set bitrates is used, for example 448 over
        // 192. Otherwise a 0 setting falls back to 224.
        if (useSource) {
            rate = run.AudioBitrate > options.Audio_Bitrate ? run.AudioBitrate
                                                            : options.Audio_Bitrate;
        } else if (rate == 0) {
            rate = 224;
        }
        const bool surround = useSource && run.MultiChannel;
        // The nullptr entry marks the second line, which becomes DataRate with the chosen rate.
        const char* lines[] = {
            "[Parameters]",
            nullptr,
            "SampleRate=0",
            surround ? "UseLFE=On" : "UseLFE=Off",
            surround ? "CodeMode=7" : "CodeMode=2",
            "BSMode=0",
            "DlgNorm=27",
            "DolbySurround=1",
            "CopyRight=On",
            "Original=On",
            "CompressionType=1",
            "Deemphasis=Off",
            "DCFilter=On",
            "BandWidthFilter=On",
            "RFCmpInUse=On",
        };
        std::string text;
        for (const char* line : lines) {
            text += line != nullptr ? std::string(line) : "DataRate=" + std::to_string(rate);
            // Every line, the last one included, ends with the platform line end.
            text += platform::kLineEnd;
        }
        platform::WriteAnsiFile(AudioWorkFile(kSoftEncodeIni), text);
    });
}

}  // namespace velundra
