/*
 * Runs QuEnc over each title set's marked assets, with a command line built from job-wide switches
 * and per-VOB values. JobSwitchesNow fixes the bit rate, passes and other switches once per job.
 * Runner holds them with the program path and the current aspect, and its Run assembles one QuEnc
 * command and waits on it. EnableQuenc walks title sets, VOB ids and cells. It trims a "Video" VOB
 * id's script for each cell and encodes it as a part, joining the parts only when all of them
 * exist, and encodes the other kinds' cells singly before renaming each .m2v to .mpv.
 */
#include "pipeline/video/encoder_quenc.h"

#include <filesystem>
#include <string>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "pipeline/video/encode_assets.h"
#include "platform/process_runner.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Window mode given to ShellAndWait, so QuEnc runs minimised.
constexpr std::int32_t kMinimised = 2;

// The switches fixed for the whole job, in the order they follow the bit rate.
struct JobSwitches {
    std::string bitrate;
    std::string passes;
    std::string extreme;
    std::string trellis;
    std::string cgop;
    std::string dc;
    std::string gopSize;
};

JobSwitches JobSwitchesNow() {
    const Settings_Properties& options = Options();
    const Temp_Settings_Properties& run = Run();
    JobSwitches s;
    // Under bit rate control, the run's average and its one-pass flag decide. Otherwise the
    // options decide, with a CCE_Method of 0 or 1 meaning one pass.
    if (run.Control) {
        s.bitrate = std::to_string(run.Ave_Bitrate);
        s.passes = run.OnePass ? "-1" : "-2";
    } else {
        s.bitrate = std::to_string(options.CCE_Average_Bitrate);
        s.passes = options.CCE_Method < 2 ? "-1" : "-2";
    }
    s.extreme = options.Extreme == 1 ? "-extreme" : "-noextreme";
    s.trellis = options.Trellis == 1 ? "-trell" : "-notrell";
    s.cgop = options.Close_Gops == 0 ? "-nocgop" : "-cgop";
    s.dc = std::to_string(options.Intra);
    // The product of options.N and options.m, computed after casting to 32 bits; for example, 3
    // and 5 give "-gopsize 15".
    s.gopSize = std::to_string(static_cast<std::int32_t>(options.N) * options.m);
    return s;
}

// The aspect switch's value for a display mode; empty for a mode that gives none, when the
// previous title set's value stays.
std::string AspectOf(const std::string& displayMode) {
    // Only these four exact strings match; any other mode returns empty.
    if (displayMode == "4 : 3" || displayMode == "4 : 3 (Pan-scan)") {
        return "4:3";
    }
    if (displayMode == "16 : 9" || displayMode == "16 : 9 (Pan-scan)") {
        return "16:9";
    }
    return {};
}

std::int32_t MaxBitrate(VOB_ID_Properties& vob) {
    std::int32_t audio = 0;
    for (Audio_Properties& a : vob.Audio()) {
        audio += a.Bitrate;
    }
    // For example, one 448 audio track leaves a cap of 9352.
    return 9800 - audio;
}

// Holds what stays fixed between runs. EnableQuenc changes aspect per title set, and keeps the
// previous value when a title set gives none.
struct Runner {
    std::string program;
    JobSwitches job;
    std::string aspect;

    void Run(VOB_ID_Properties& vob, bool fullBitrate, const std::string& script,
             const std::string& output) const {
        const std::string field = vob.Field_Order == 0 ? "-tff" : "-bff";
        std::vector<std::string> args{program,
                                      "-i",
                                      platform::ToolPath(script),
                                      "-o",
                                      platform::ToolPath(output),
                                      field,
                                      "-maxbitrate",
                                      std::to_string(MaxBitrate(vob))};
        // The stored QuencProg words are split on spaces, so each becomes its own argument. The
        // leading space of " -interlaced" yields no empty word.
        for (const std::string& word : SplitWords(vob.QuencProg)) {
            args.push_back(word);
        }
        // Only full-bit-rate runs use the job's average; all other runs get 7500.
        args.insert(args.end(), {"-b", fullBitrate ? job.bitrate : "7500", job.passes, job.cgop});
        // No aspect switch is passed until some title set gives a known display mode.
        if (!aspect.empty()) {
            args.insert(args.end(), {"-aspectratio", aspect});
        }
        args.insert(args.end(), {field, "-dc", job.dc, "-gopsize", job.gopSize, job.extreme,
                                 job.trellis, "-mpeg2mux", "nomux", "-maxbframes", "2", "-vbr",
                                 "-mpeg2", "-hq", "-scene", "-auto", "-close"});
        ShellAndWait(args, kMinimised);
    }

    // Splits on single spaces only. Runs of spaces give no empty words, and tabs stay inside
    // words.
    static std::vector<std::string> SplitWords(const std::string& text) {
        std::vector<std::string> words;
        std::string word;
        for (char ch : text) {
            if (ch == ' ') {
                if (!word.empty()) {
                    words.push_back(word);
                }
                word.clear();
            } else {
                word += ch;
            }
        }
        if (!word.empty()) {
            words.push_back(word);
        }
        return words;
    }
};

}  // namespace

void EnableQuenc() {
    OnErrorEnd(Proc{"ExecuteProgram", "EnableQuenc"}, [] {
        const std::string suffix = ConversionSuffix();
        // aspect starts empty and is filled from the first title set with a known display mode.
        Runner runner{Options().QuencPath, JobSwitchesNow(), {}};
        Run().Encoding = true;
        VTS& titleSets = DiscVTS();
        for (std::int64_t p = 1; p <= titleSets.Count(); ++p) {
            VTS_Properties& titleSet = titleSets.Item(p);
            // Title sets without video, or given up, are skipped and leave the aspect unchanged.
            if (titleSet.Video().Count() == 0 || titleSet.Abort) {
                continue;
            }
            if (std::string aspect = AspectOf(titleSet.Video().Item(1).Display_Mode);
                !aspect.empty()) {
                runner.aspect = aspect;
            }
            Vob_Id& vobs = titleSet.Vob_Id();
            for (std::int64_t v = 1; v <= vobs.Count(); ++v) {
                VOB_ID_Properties& vob = vobs.Item(v);
                if (vob.Dummy) {
                    continue;
                }
                CELL_ID& cells = vob.CELL_ID();
                if (vob.Vob_Type == "Video") {
                    if (!AssetReady(vob.CCE_Encoded, vob.QuencAVS, suffix)) {
                        continue;
                    }
                    const std::string script = AssetScript(vob.QuencAVS, suffix);
                    const std::string base = StripExtension(vob.QuencAVS) + suffix;
                    bool complete = true;
                    for (std::int32_t c = 1; c <= static_cast<std::int32_t>(cells.Count()); ++c) {
                        const std::string part =
                            base + ".pt." + CreateVOBName(static_cast<std::int16_t>(c)) + ".m2v";
                        // A part left by an earlier run must not stand in for a failed one.
                        if (FileExists(part)) {
                            std::filesystem::remove(part);
                        }
                        // Every part is encoded from the same script file, trimmed to that cell's
                        // frame range, so the trim has to come just before the run that uses it.
                        const FrameRange range = CellFrames(cells, c);
                        TrimAvsScript(script, range.first, range.last);
                        runner.Run(vob, true, script, part);
                        if (!FileExists(part)) {
                            // A missing part is reported and the loop goes on, so every failing
                            // cell is told, not only the first.
                            TellNoOutput(" for cell " + std::to_string(c), part);
                            complete = false;
                        }
                    }
                    // Joined without a part the stream would be short and pass for whole.
                    if (complete) {
                        JoinParts(titleSet.OutputDir,
                                  CreateVOBName(static_cast<std::int16_t>(v)) + suffix, ".m2v");
                    }
                    continue;
                }
                for (std::int32_t c = 1; c <= static_cast<std::int32_t>(cells.Count()); ++c) {
                    CELL_ID_Properties& cell = cells.Item(c);
                    if (!AssetReady(cell.CCE_Encoded, cell.QuencAVS, suffix)) {
                        continue;
                    }
                    const std::string base = StripExtension(cell.QuencAVS) + suffix;
                    // Only "Combo" cells get the job's bit rate; cells of every other kind get
                    // 7500.
                    runner.Run(vob, vob.Vob_Type == "Combo", AssetScript(cell.QuencAVS, suffix),
                               base + ".m2v");
                    // A false result from MoveOutput is reported as no output for the .m2v.
                    if (!MoveOutput(base + ".m2v", base + ".mpv")) {
                        TellNoOutput("", base + ".m2v");
                    }
                }
            }
        }
        Run().Encoding = false;
    });
}

}  // namespace velundra
