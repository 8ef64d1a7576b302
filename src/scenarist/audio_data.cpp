#include <filesystem>
#include <optional>
#include <system_error>

#include "core/log.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "core/timecode.h"
#include "formats/ac3_header.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"
#include "scenarist/asset_files.h"
#include "scenarist/data_folder.h"
#include "scenarist/script_names.h"
#include "scenarist/script_run_values.h"
#include "scenarist/script_time.h"
#include "scenarist/section_writers.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

constexpr std::int16_t kField = 5;

// The channel layout, bit rate and LFE flag that every audio asset of a title set declares:
// those of the first stream file read in it.
struct TitleSetAudio {
    std::string channels;
    std::int32_t bitRate{0};
    bool lfe{false};
};

// The file under its own name when it exists, whatever the case of the names on the way:
// the demux tools and the Windows side see names without regard to case.
std::optional<fs::path> ExistingFile(const fs::path& file) {
    return platform::FindIgnoringCase(file.parent_path(), file.filename());
}

// The repair tool in the program's folder.
std::optional<fs::path> Ac3Fix() {
    return ExistingFile(platform::ProgramFolder() / "AC3" / "ac3fix.exe");
}

bool NonEmptyFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error) && fs::file_size(file, error) > 0 && !error;
}

// Runs ac3fix on the file and puts its repaired copy in the file's place, keeping the
// damaged one as .broken. The original is set aside only once a repaired copy exists: when
// the tool is missing or leaves nothing, the stream stays as it was (and keeps its asset).
bool RepairAc3(const fs::path& file) {
    const fs::path stem = fs::path(file).replace_extension();
    const fs::path fixed = WithExtension(stem, ".fix");
    const fs::path broken = WithExtension(stem, ".broken");
    const std::optional<fs::path> tool = Ac3Fix();
    if (!tool) {
        MainLog.output("ac3fix.exe not found in " + (platform::ProgramFolder() / "AC3").string() +
                           " - " + file.string() + " is left as it is",
                       kSeverityAll);
        return false;
    }
    // A copy left by an earlier run must not pass for this run's.
    fs::remove(fixed);
    ShellAndWait(std::vector<std::string>{tool->string(), platform::ToolPath(file.string()),
                                          platform::ToolPath(fixed.string())},
                 0);
    if (!NonEmptyFile(fixed)) {
        MainLog.output("ac3fix left no repaired file " + fixed.string() + " - " + file.string() +
                           " is left as it is",
                       kSeverityAll);
        return false;
    }
    // rename replaces a .broken that an earlier run over the same folders left.
    fs::rename(file, broken);
    fs::rename(fixed, file);
    return true;
}

// The header of a stream file, repaired first when it cannot be trusted.
AudioSourceCheck CheckStream(const fs::path& file) {
    AudioSourceCheck check = CheckAudioSource(file.string(), false);
    if (IsCorruptAc3(check)) {
        MainLog.output("Corrupt ac3 stream found - fixing " + file.string(), kSeverityAll);
        if (RepairAc3(file)) {
            check = CheckAudioSource(file.string(), false);
        }
    }
    return check;
}

void WriteAsset(ScriptFile& script, bool cellAsset, const std::string& name, const fs::path& file,
                const AudioSourceCheck& check, const TitleSetAudio& audio) {
    const std::string dropType =
        TargetStandard == "NTSC" ? "Drop Type=Drop frame" : "Drop Type=Non-Drop frame";
    OpenAsset(script, "AC3 Audio");
    PlaceHolderLine(script, kField);
    script.Line(kField, "Comment=");
    script.Key(kField, "Name", name);
    script.Key(kField, "Resolution", TargetStandard);
    if (cellAsset) {
        script.Key(kField, "Data Start Time", FixedTime("00"));
        script.Line(kField, dropType);
    } else {
        script.Line(kField, dropType);
        script.Key(kField, "Data Start Time", FixedTime("00"));
    }
    script.Key(kField, "Data End Time", AudioEndTime(check.endTime));
    script.Key(kField, "File", platform::ToolPath(file.string()));
    script.Line(kField, "Audio Type=AC3");
    script.Key(kField, "Bit rate", std::int64_t{audio.bitRate} * 1000);
    script.Key(kField, "Channel", audio.channels);
    script.Line(kField, audio.lfe ? "LFE On=Yes" : "LFE On=No");
    script.Close(4);
}

void WriteStream(ScriptFile& script, bool cellAsset, const std::string& name, const fs::path& stem,
                 TitleSetAudio& audio) {
    const std::optional<fs::path> file = ExistingFile(WithExtension(stem, ".ac3"));
    if (!file) {
        return;
    }
    const AudioSourceCheck check = CheckStream(*file);
    if (audio.channels.empty()) {
        audio = {check.channels, check.bitRate, check.lfe};
    }
    WriteAsset(script, cellAsset, name, *file, check, audio);
}

void WriteVob(ScriptFile& script, std::int16_t v, VTS_Properties& titleSet, std::int16_t o,
              TitleSetAudio& audio) {
    VOB_ID_Properties& vob = titleSet.Vob_Id().Item(o);
    WLOG("\tVTS=" + std::to_string(v) + ", Vob=" + std::to_string(o));
    const std::string& folder = titleSet.OutputDir;
    const std::int16_t streams = vob.Audio_Stream_Quantity;
    if (vob.Vob_Type == "Video") {
        for (std::int16_t a = 1; a <= streams; ++a) {
            WriteStream(script, false, AudioAssetName(v, a, o), AudioStreamStem(folder, a, o),
                        audio);
        }
        return;
    }
    for (std::int16_t a = 1; a <= streams; ++a) {
        const std::int16_t cells = Count16(vob.CELL_ID().Count());
        for (std::int16_t c = 1; c <= cells; ++c) {
            if (IfoCell(titleSet, o, c).DummyCell) {
                continue;
            }
            WriteStream(script, true, AudioCellAssetName(v, a, o, c),
                        AudioCellStreamStem(folder, a, o, c), audio);
        }
    }
}

}  // namespace

// Appends the audio-asset folder to the data folder's list that GenerateVideoData opened.
void GenerateAudioData(ScriptFile& script) {
    OnErrorEnd(Proc{"Scenarist_Build", "GenerateAudioData"}, [&] {
        WLOG("Generating AudioData");
        OpenAssetFolder(script, "Audio Assets");
        std::int16_t audioOf = 0;  // each title set starts afresh
        TitleSetAudio audio;
        WalkBatchVobs([&](std::int16_t v, VTS_Properties& titleSet, std::int16_t o) {
            if (v != audioOf) {
                audioOf = v;
                audio = {};
            }
            if (titleSet.Vob_Id().Item(o).Audio_Present) {
                WriteVob(script, v, titleSet, o, audio);
            }
        });
        CloseAssetFolder(script);
    });
}

}  // namespace velundra
