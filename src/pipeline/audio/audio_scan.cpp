/*
 * Builds the audio side of a title set: AudioCheck fills FileList with the demuxed audio names,
 * and ScanAudioArray walks that list once for each VOB id or cell. Each call numbers the streams,
 * records them in the VOB id's model entry and queues their delay correction, rate conversion or
 * AC3 encoding. A file belongs to a VOB id through its three-digit prefix, and to a cell through
 * the three digits after its '_'. ScanState carries the numbering through one call. The VOB id's
 * AudioSet flag keeps later calls from adding model streams a second time.
 */
#include "pipeline/audio/audio_scan.h"

#include <algorithm>
#include <cctype>

#include "core/bits.h"
#include "core/file_lists.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "formats/ac3_header.h"
#include "job/demux_files.h"
#include "job/recovery_log.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/audio/audio_batches.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kAudioScanModule = "ReplacementFile";

// What the converter and the delay cutter leave beside the demuxed streams: never a stream
// of its own, though a resumed job finds them in the folder.
bool IsIntermediate(const std::string& name) {
    return platform::ContainsIgnoreCase(name, ".CONVERSION.") ||
           platform::ContainsIgnoreCase(name, "_FIXED.");
}

// The match ignores case and needs no dot, so "X.ac3" and "X.AC3" are both taken as AC3 streams.
bool EndsWithAc3(const std::string& name) {
    return platform::EndsWithIgnoreCase(name, "AC3");
}

// A cell scan reads and writes the DEMUXED_CELLID folder, and a VOB id scan (cell 0) reads and
// writes DEMUXED.
std::string DemuxFolder(std::int16_t cell) {
    return workdir::InTitleFolder(TitleFolder, cell > 0 ? workdir::TitleSub::DemuxedCellId
                                                        : workdir::TitleSub::Demuxed);
}

// The cell number of a cell file's name (the three characters after its first "_"), or -1.
int CellOfName(const std::string& name) {
    // The name needs three characters after the bar; for "001_002.wav" the bar is at 3, 3 + 4 ≤
    // 11, and the digits "002" give cell 2.
    const std::size_t bar = name.find('_');
    if (bar == std::string::npos || bar + 4 > name.size()) {
        return -1;
    }
    const std::string digits = name.substr(bar + 1, 3);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; })
               ? std::stoi(digits)
               : -1;
}

// k of a finished stream's name "k-X.ac3" (X the VOB id or VOB id and cell), else 0.
int FinishedStream(const std::string& name, const std::string& x) {
    // The length test allows only a single digit k: with x "001", "2-001.ac3" has 9 = 3 + 6
    // characters and gives 2, while "12-001.ac3" gives 0.
    if (name.size() != x.size() + 6 || std::isdigit(static_cast<unsigned char>(name[0])) == 0 ||
        name[1] != '-' || name.compare(2, x.size(), x) != 0 ||
        !platform::EqualsIgnoreCase(name.substr(2 + x.size()), ".AC3")) {
        return 0;
    }
    return name[0] - '0';
}

// Per-call scan state: count is the number of the last stream, lastCell is the cell that count
// belongs to, added records that a model stream was created, and softPending records that AlterAc3
// was queued.
struct ScanState {
    std::int16_t count{0};
    std::int16_t lastCell{0};
    bool added{false};
    bool softPending{false};
};

// Only the first call that finds streams for a VOB id adds model entries, because AudioSet is
// raised at the end of that call; the bitrate comes from the source's header check.
void AddModelStream(VOB_ID_Properties& vob, const std::string& path, ScanState& state) {
    if (vob.AudioSet) {
        return;
    }
    const AudioSourceCheck info = CheckAudioSource(path, false);
    vob.Audio().Add("", "")->Bitrate = info.bitRate;
    state.added = true;
}

// The decision for a WAV or MPEG stream: d the demux folder, x the VOB id (and cell).
void QueueWav(const std::string& folder, const std::string& name, const std::string& d,
              const std::string& x, std::int16_t count, std::int16_t vobNumber, double fps) {
    // There are three routes: AC3Encoder writes the numbered name "count-x.ac3"; with a standard
    // conversion or MPEG-1 menu audio, the source is resampled first and then SoftEncoded to
    // "x.ac3"; otherwise SoftEncoder reads the source directly.
    const Settings_Properties& options = Options();
    const std::string target = d + "/" + x + ".ac3";
    if (options.Audio_Besweet == 1) {
        AC3Encoder(folder + "/" + name, d + "/" + std::to_string(count) + "-" + x + ".ac3",
                   vobNumber);
    } else if ((ConvertsStandard(options.Conversion) && Run().ConvertAudio) ||
               FirstMenuAudioIs("Mpeg1")) {
        // The encoder reads what the converter writes, whatever the source's extension.
        const std::string wav = ConvertWav(d + "/" + name, d + "/Converted." + name, fps);
        SoftEncoder(wav, target, false, false, false);
    } else {
        SoftEncoder(d + "/" + name, target, false, false, false);
    }
    WLOG("WAV audio to process : " + folder + "/" + name);
}

}  // namespace

void AudioCheck() {
    OnErrorEnd(Proc{kAudioScanModule, "AudioCheck"}, [] {
        // Resets the list to two empty entries before the count. The Scan flag is raised only
        // while GetFileCount runs.
        FileList.assign(2, std::string());
        Run().Scan = true;
        GetFileCount(TitleFolder, "AUDIO");
        Run().Scan = false;
    });
}

void ScanAudioArray(const std::string& folder, const std::string& vvv, std::int16_t cell) {
    OnErrorEnd(Proc{kAudioScanModule, "ScanAudioArray"}, [&] {
        // vvv must begin with three digits, because std::stoi throws on anything else and
        // OnErrorEnd then takes the error.
        const std::int16_t vobNumber = static_cast<std::int16_t>(std::stoi(vvv.substr(0, 3)));
        const std::string vob3 = vvv.substr(0, 3);
        const std::string d = DemuxFolder(cell);
        const std::string ccc = cell > 0 ? CreateVOBName(cell) : std::string();
        const std::string x = cell > 0 ? vob3 + "_" + ccc : vob3;
        const Settings_Properties& options = Options();
        const bool convert = ConvertsStandard(options.Conversion) && Run().ConvertAudio;
        VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(vobNumber);
        ScanState state;
        std::vector<std::pair<int, std::string>> finished;
        // The loop works on a copy, so the queued calls cannot change what it walks. Entry 0 is
        // never read as a name.
        const std::vector<std::string> names = FileList;
        for (std::size_t i = 1; i < names.size(); ++i) {
            const std::string& name = names[i];
            if (name.empty() || IsIntermediate(name)) {
                continue;
            }
            // A name without this VOB id's prefix can still be a stream that an earlier run
            // already finished, such as "1-001.ac3".
            if (name.compare(0, 3, vob3) != 0) {
                if (const int k = FinishedStream(name, x); k > 0) {
                    finished.emplace_back(k, name);
                }
                continue;
            }
            const std::string source = folder + "/" + name;
            if (EndsWithAc3(name)) {
                ++Run().AudioCount;
                const bool cellFile = name.find('_') != std::string::npos;
                // A VOB id scan skips cell files, and a cell scan takes only the files of its own
                // cell.
                if (cell == 0) {
                    if (cellFile) {
                        continue;
                    }
                    ++state.count;
                    AddModelStream(vob, source, state);
                    if (!StageAlreadyDone(kStageProcessAssets)) {
                        const std::string n = std::to_string(state.count);
                        // A conversion writes "n_x.ac3" and marks the set for SoftEncode; a delay
                        // correction writes the final "n-x.ac3" name.
                        if (convert) {
                            AlterAc3(vvv, d + "/" + n + "_" + x + ".ac3", source, 0);
                            state.softPending = true;
                        } else {
                            CorrectAC3Delay(vvv, d + "/" + n + "-" + x + ".ac3", source, 0);
                        }
                    }
                } else {
                    const int nameCell = cellFile ? CellOfName(name) : -1;
                    if (nameCell != cell) {
                        continue;
                    }
                    // Only this cell's files pass, and lastCell starts at 0, so the first file
                    // gets 1, the next 2, and so on; nameCell is never 0 here.
                    state.count = nameCell == state.lastCell ? state.count + 1 : 1;
                    state.lastCell = static_cast<std::int16_t>(nameCell);
                    AddModelStream(vob, source, state);
                    // The cell digits come from the file's own name and not from CreateVOBName.
                    const std::string cellPart = vob3 + "_" + name.substr(name.find('_') + 1, 3);
                    if (!StageAlreadyDone(kStageProcessAssets)) {
                        const std::string n = std::to_string(state.count);
                        if (convert) {
                            AlterAc3(vvv, d + "/" + n + "_" + cellPart + ".ac3", source, cell);
                            state.softPending = true;
                        } else {
                            CorrectAC3Delay(vvv, d + "/" + n + "-" + cellPart + ".ac3", source,
                                            cell);
                        }
                    }
                }
                // The quantity follows the running count, so after the loop it holds the highest
                // stream number.
                vob.Audio_Stream_Quantity = state.count;
                vob.Audio_Present = true;
                continue;
            }
            // WAV and MPEG streams share the numbering with the AC3 streams of the same VOB id.
            ++state.count;
            double fps = vob.Fps;
            if (cell == 0) {
                if (name.find('_') != std::string::npos) {
                    continue;
                }
            } else {
                vob.WAV = true;
                // The name begins with VVV_CCC: seven characters.
                if (name.compare(0, 7, x) != 0) {
                    continue;
                }
                fps = vob.CELL_ID().Item(cell).Fps;
            }
            // A resumed job whose preparation was done queues nothing again, but the stream
            // stays this VOB id's audio.
            if (!StageAlreadyDone(kStageProcessAssets)) {
                QueueWav(folder, name, d, x, state.count, vobNumber, fps);
            }
            vob.Audio_Stream_Quantity = state.count;
            vob.Audio_Present = true;
            ++Run().AudioCount;
            vob.Audio_Transcoded = true;
        }
        // A stream an earlier run of this job already gave its final name, its demuxed
        // source renamed away: it is still this VOB id's (or cell's) audio.
        std::sort(finished.begin(), finished.end());
        // The list is sorted, so k rises. With one demuxed stream counted and finished "1-X.ac3"
        // and "2-X.ac3", the 1 is skipped and the 2 lifts count to 2.
        for (const auto& [k, name] : finished) {
            if (k <= state.count) {
                continue;
            }
            state.count = static_cast<std::int16_t>(k);
            AddModelStream(vob, d + "/" + name, state);
            vob.Audio_Stream_Quantity = state.count;
            vob.Audio_Present = true;
        }
        // A single converted AC3 stream is enough to set the run's AudioChannels to "YES".
        if (state.softPending) {
            Run().AudioChannels = "YES";
        }
        if (state.added) {
            vob.AudioSet = true;
        }
    });
}

}  // namespace velundra
