#include "pipeline/audio/audio_run.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/log_writers.h"
#include "core/progress.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "core/target_standard.h"
#include "job/demux_files.h"
#include "model/model.h"
#include "pipeline/audio/audio_batches.h"
#include "pipeline/demux/demux_naming.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

constexpr const char* kAudioRunModule = "ExecuteProgram";

// Runs the batch file when it exists; false when there was none.
bool RunAudioBatch(std::string_view name, const std::string& logLine) {
    const std::string file = AudioWorkFile(name);
    if (!std::filesystem::exists(file)) {
        return false;
    }
    WLOG(logLine);
    Run().AudioEncoding = true;
    ShellAndWait(std::vector<std::string>{file}, 0);
    Run().AudioEncoding = false;
    return true;
}

void RenameBoth(bool afterDelayFix) {
    WLOG("Renaming Encoded Audio Files");
    AudioRename(DemuxedFolder(), afterDelayFix);
    AudioRename(DemuxedCellFolder(), afterDelayFix);
}

}  // namespace

void EnableAudioProcess() {
    OnErrorEnd(Proc{kAudioRunModule, "EnableAudioProcess"}, [] {
        if (CurrentTitleSet().Audio().Count() == 0) {
            WLOG("No audio to process");
        } else {
            WLF("Processing Audio");
            const bool conversionOrder =
                FirstMenuAudioIs("Mpeg1") || (ConvertsStandard() && Run().ConvertAudio);
            if (conversionOrder) {
                RunAudioBatch(kBeSweetConversionBat, "PreProcessing AC3/WAV files with BeSweet");
                MsgWaitObj(1000, nullptr, 0);
                RunAudioBatch(kBeSweetEncoderBat, "Converting WAV files to AC3 with BeSweet");
                RunAudioBatch(kSoftEncodeBat, "Processing Dolby Digital WAV files with SoftEncode");
                RenameBoth(false);
            } else {
                // The delay fix runs first: the renaming after SoftEncode puts "1-" before
                // every AC3 name, the delaycut sources' included, and delaycut would then
                // find none of them in a title set that has both kinds of audio. Only the
                // outputs of a run that took place are renamed, so that a title set without
                // WAV audio keeps its sources for a resumed job.
                if (RunAudioBatch(kDelayCorrectorBat, "Correcting Audio Delay and/or CRC errors")) {
                    RenameBoth(true);
                }
                if (RunAudioBatch(kSoftEncodeBat, "Converting WAV files to AC3 with SoftEncode")) {
                    RenameBoth(false);
                }
                RunAudioBatch(kBeSweetEncoderBat, "Converting WAV files to AC3 with BeSweet");
            }
            WLFC();
        }
        Run().AudioCount = 0;
        SetProgress(false);
    });
}

}  // namespace velundra
