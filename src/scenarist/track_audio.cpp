#include <filesystem>
#include <optional>

#include "core/log_writers.h"
#include "core/timecode.h"
#include "formats/ac3_header.h"
#include "model/model.h"
#include "platform/file_search.h"
#include "scenarist/asset_files.h"
#include "scenarist/data_folder.h"
#include "scenarist/script_names.h"
#include "scenarist/script_run_values.h"
#include "scenarist/script_time.h"
#include "scenarist/track_parts.h"

namespace velundra {
namespace {

namespace fs = std::filesystem;

// The language every audio stream of the title set is given: that of the first menu audio
// stream the IFO declares. A title set whose IFO declares none can still have demuxed
// audio; it gets the language table's default, as a sub-picture of an unknown language does.
std::string StreamLanguage(VTS_Properties& titleSet) {
    if (titleSet.Audio().Count() > 0) {
        return titleSet.Audio().Item(1).Language;
    }
    const std::string language = DvdTables().priv_LangCodeToLangName("");
    WLOG("\tNo menu audio declared in the IFO: audio language " + language);
    return language;
}

void WriteStream(ScriptFile& script, const TrackContext& track, std::int16_t k,
                 const fs::path& file, const std::string& language) {
    const AudioSourceCheck check = CheckAudioSource(file.string(), true);
    script.Lines({{6, "Item=Audio Stream"}, {6, "{"}, {7, "Item=Audio Play"}, {7, "{"}});
    script.Key(8, "Data",
               track.WholeVob()
                   ? AudioAssetName(track.VtsIndex, k, track.VobIndex)
                   : AudioCellAssetName(track.VtsIndex, k, track.VobIndex, track.TrackIndex));
    script.Key(8, "Start Time To Video", FixedTime("00"));
    script.Key(8, "Resolution", TargetStandard);
    script.Key(8, "Start Time", FixedTime("00"));
    // A slide show's sound runs on the motion clock of an NTSC disc.
    script.Line(8, VideoStandard == "NTSC" && track.VobKind == "SlideShow" ? "Drop Type=Drop frame"
                                                                           : track.DropTypeLine);
    script.Key(8, "Duration", AudioEndTime(check.endTime));
    script.Close(7);
    script.Key(7, "Stream Number", k);
    script.Key(7, "Language", language);
    script.Line(7, "Synchronization=Yes");
    script.Close(6);
}

}  // namespace

// One stream per demuxed AC3 file of the track: a stream whose file the demuxer did not leave
// is left out, and the others keep their numbers.
void WriteAudioStreams(ScriptFile& script, const TrackContext& track) {
    script.Node(5, "Audio Streams", "List");
    VTS_Properties& titleSet = track.TitleSet();
    const std::int16_t streams = track.Vob().Audio_Stream_Quantity;
    std::optional<std::string> language;
    for (std::int16_t k = 1; k <= streams; ++k) {
        const fs::path stem =
            track.WholeVob()
                ? AudioStreamStem(track.OutputDir, k, track.VobIndex)
                : AudioCellStreamStem(track.OutputDir, k, track.VobIndex, track.TrackIndex);
        const fs::path wanted = WithExtension(stem, ".ac3");
        const std::optional<fs::path> file =
            platform::FindIgnoringCase(wanted.parent_path(), wanted.filename());
        if (!file) {
            continue;
        }
        if (!language) {
            language = StreamLanguage(titleSet);
        }
        WriteStream(script, track, k, *file, *language);
    }
    script.Close(5);
}

}  // namespace velundra
