/*
 * Classifies one indexed menu stream and writes the scripts the encoder reads. ProcessVideo takes
 * the disc standard's interlaced class when forced, otherwise AnalyseD2V's verdict, and from it
 * sets the shared ProgressiveFlag and the VOB id's PalOrFilm. It writes the plain script, plus a
 * conversion script when the conversion setting changes standard, and finishes the last one
 * written with CorrectAVS. Unforced calls then ask the frame server for frames and rate, and
 * rewrite the scripts with WriteAVS's fourth argument set when the answer is the error clip.
 */
#include "pipeline/video/video_asset.h"

#include <filesystem>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/target_standard.h"
#include "core/timecode.h"
#include "formats/index_log.h"
#include "model/model.h"
#include "pipeline/video/avs_scripts.h"
#include "pipeline/video/index_analysis.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace fs = std::filesystem;

namespace velundra {

// Set by each ProcessVideo call before it writes any script, and passed to every WriteAVS call it
// makes.
std::string VideoType;

namespace {

// Only an answer of exactly 240 frames at 24.0 counts as the error clip; an empty answer never
// does.
bool IsErrorClip(const std::optional<FramesAndRate>& answer) {
    return answer && answer->frames == 240 && answer->rate == 24.0;
}

}  // namespace

ProcessVideoResult ProcessVideo(const std::string& indexPath, const std::string& streamName,
                                std::int16_t cell, bool forced) {
    return OnErrorEnd(Proc{"AssetProcess", "ProcessVideo"}, [&]() -> ProcessVideoResult {
        Settings_Properties& o = Options();
        // streamName must be a decimal VOB id number: "3" gives position 3, and text std::stoi
        // cannot read throws.
        const std::int16_t position = static_cast<std::int16_t>(std::stoi(streamName));
        // A reference into the disc model, so a PalOrFilm set below stays on that VOB id after the
        // call.
        VOB_ID_Properties& vob = DiscVTS().Item(CurrentTitleSetIndex).Vob_Id().Item(position);
        bool ivtc = false;
        if (forced) {
            // Only the exact text "NTSC" picks the NTSC class; any other standard, empty included,
            // takes the PAL branch.
            if (VideoStandard == "NTSC") {
                VideoType = "ntsc_interlaced";
            } else {
                VideoType = "pal_interlaced";
                vob.PalOrFilm = true;
            }
            o.ProgressiveFlag = 0;
        } else {
            const std::string log =
                (fs::path(TitleFolder) / "FRAMESERVING" / (streamName + ".log")).string();
            VideoType = AnalyseD2V(indexPath, log);
            const std::string& t = VideoType;
            // Telecine and hybrid NTSC are made progressive with IVTC only when their own option
            // is 1; with it 0 they fall through to the last branch and stay interlaced.
            if ((t == "ntsc_telecine" && o.TelecineIVTC == 1) ||
                (t == "ntsc_hybrid" && o.HybridIVTC == 1)) {
                o.ProgressiveFlag = 1;
                vob.PalOrFilm = true;
                ivtc = true;
            } else if (t == "pal_progressive" || t == "ntsc_film") {
                o.ProgressiveFlag = 1;
                vob.PalOrFilm = true;
            } else if (t == "ntsc_interlaced" &&
                       platform::UpperCase(o.Avisynth_Interlaced).find("FIELDDEINTERLACE()") !=
                           std::string::npos) {
                // An NTSC interlaced stream counts as progressive only when the interlaced script
                // setting calls FieldDeinterlace() in any letter case; PalOrFilm is left as it
                // was.
                o.ProgressiveFlag = 1;
            } else if (t == "pal_interlaced" && !o.Avisynth_DeinterlaceScript.empty() &&
                       o.Deinterlace == 0) {
                o.ProgressiveFlag = 1;
                vob.PalOrFilm = true;
            } else {
                o.ProgressiveFlag = 0;
            }
        }
        GetFieldOrderOptions(position);

        std::string base = StripExtension(indexPath);
        std::string name = streamName;
        // A forced call always takes the cell suffix, even for cell 0; an unforced call with cell
        // 0 keeps the plain VOB id names.
        if (cell > 0 || forced) {
            base += "_" + CreateVOBName(cell);
            name += "_" + CreateVOBName(cell);
        }
        const std::string script = base + ".avs";
        const std::string conversionScript = base + ".Conversion.avs";
        const bool converting = ConvertsStandard(o.Conversion);
        if (forced) {
            if (!converting) {
                // The last WriteAVS argument is true only on forced calls, and only on the script
                // that CorrectAVS then finishes.
                WriteAVS(script, VideoType, name, false, false, true);
                CorrectAVS(script, 0, "");
            } else {
                WriteAVS(script, VideoType, name, false, false, false);
                WriteAVS(conversionScript, VideoType, name, false, true, true);
                CorrectAVS(conversionScript, 0, LogFieldOrder);
            }
            return std::int32_t{1};
        }
        LogWindow("Video Stream " + name + " is judged to be of type : " +
                      platform::UpperCase(VideoType) + (ivtc ? " Flagged for IVTC" : ""),
                  true);
        WriteAVS(script, VideoType, name, false, false, false);
        if (!converting) {
            CorrectAVS(script, o.ProgressiveFlag, "");
        } else {
            WriteAVS(conversionScript, VideoType, name, false, true, false);
            CorrectAVS(conversionScript, o.ProgressiveFlag, LogFieldOrder);
        }
        const std::string asked =
            (fs::path(TitleFolder) / "FRAMESERVING" / (name + ".avs")).string();
        // The error clip is told by its own rate, so it is looked for before an inverse
        // telecine replaces the rate with the film rate.
        std::optional<FramesAndRate> answer = GetFrames(asked, false);
        if (answer && ivtc && !IsErrorClip(answer)) {
            answer->rate = 23.976;
        }
        if (IsErrorClip(answer)) {
            WLOG("\t*****ERROR IN AVS FILE RETURN*****");
            WriteAVS(script, VideoType, name, true, false, false);
            if (converting) {
                WriteAVS(conversionScript, VideoType, name, true, true, false);
            }
            // There is only one retry: a second error clip is returned as it came.
            answer = GetFrames(asked, false);
            if (!converting) {
                CorrectAVS(script, o.ProgressiveFlag, "");
            } else {
                CorrectAVS(conversionScript, o.ProgressiveFlag, LogFieldOrder);
            }
        } else if (!answer) {
            WLOG("\tThe frame server could not open " + asked);
        }
        return answer;
    });
}

}  // namespace velundra
