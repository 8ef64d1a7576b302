/*
 * Reads an index project (.d2v) as lines, counts each picture's flag digits and names the kind of
 * video. For film it rewrites the project's field-operation and frame-rate lines. Layout picks
 * line and token positions from the project's first line. AnalyseD2V loads the file, classifies it
 * with the film answer from the indexer log, and writes the lines back atomically.
 * GetFieldOrderOptions is separate: it settles the field order and the interlace and scan options
 * from the options or from the indexer log.
 */
#include "pipeline/video/index_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/timecode.h"
#include "formats/index_log.h"
#include "formats/tool_text.h"
#include "job/demux_files.h"
#include "job/working_folders.h"
#include "model/model.h"
#include "platform/atomic_file.h"
#include "platform/file_search.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// Where the two project layouts keep what is read here.
struct Layout {
    std::size_t fieldOperationLine;
    std::size_t frameRateLine;
    std::size_t firstPictureLine;
    std::size_t firstFlagToken;
    const char* filmFieldOperation;
};
// A project whose first line is "DVD2AVIProjectFile03" uses these zero-based positions; any other
// project uses kOtherLayout.
constexpr Layout kDvd2AviLayout{10, 11, 13, 5,
                                "Field_Operation=1 (0:None 1:ForcedFILM 2:SwapOrder 3:RawFrames)"};
constexpr Layout kOtherLayout{12, 13, 14, 6, "Field_Operation=1"};
constexpr const char* kFilmFrameRate = "Frame_Rate=23976";

// Splits on single spaces and skips the first firstToken tokens; empty tokens count toward that
// index. Only a token's last character is counted. The line stops at "ff" or at a token ending in
// '9'. For example, with firstToken 5, "a b c d e 2 0 ff" adds one to c2 and one to c0, then
// stops.
void CountLine(const std::string& line, std::size_t firstToken, D2vCounts& counts) {
    std::size_t index = 0;
    std::size_t start = 0;
    // Looping while start <= size reaches the last token. A trailing space gives a final empty
    // token, which is skipped.
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string::npos) {
            end = line.size();
        }
        const std::string_view token(line.data() + start, end - start);
        start = end + 1;
        if (index++ < firstToken || token.empty()) {
            continue;
        }
        if (token == "ff" || token.back() == '9') {
            return;
        }
        switch (token.back()) {
            case '0':
                ++counts.c0;
                break;
            case '1':
                ++counts.c1;
                break;
            case '2':
                ++counts.c2;
                break;
            case '3':
                ++counts.c3;
                break;
            default:
                break;
        }
    }
}

// The threshold below which the share of top-field-first pictures means progressive: it
// rises with the number of pictures counted, from 0.90 below ten to 0.99 from ninety on.
double Threshold(std::int64_t total) {
    // For example, 45 pictures give index 4 and a threshold of 0.94, while 250 pictures cap at
    // index 9 and a threshold of 0.99.
    constexpr double kByTens[] = {0.90, 0.91, 0.92, 0.93, 0.94, 0.95, 0.96, 0.97, 0.98, 0.99};
    return kByTens[std::min<std::int64_t>(total / 10, 9)];
}

// An empty project reads as one empty line, so that it is written back as one.
std::vector<std::string> ProjectLines(std::string_view text) {
    std::vector<std::string> lines;
    for (const std::string_view line : ToolTextLines(text)) {
        lines.emplace_back(line);
    }
    if (lines.empty()) {
        lines.emplace_back();
    }
    return lines;
}

}  // namespace

std::string ClassifyD2v(std::vector<std::string>& lines, bool filmFromLog) {
    const Layout& layout =
        !lines.empty() && lines[0] == "DVD2AVIProjectFile03" ? kDvd2AviLayout : kOtherLayout;
    D2vCounts counts;
    // A frame rate that cannot be read leaves the stream taken as PAL.
    counts.pal = true;
    // The value is read between the first '=' and any later '='. Exactly 25000 means PAL and any
    // other number means NTSC. A rate of 0 is rewritten from DiscFrameRate, while pal stays false.
    if (layout.frameRateLine < lines.size()) {
        const std::string& line = lines[layout.frameRateLine];
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) {
            std::string_view value(line);
            value = value.substr(eq + 1);
            value = value.substr(0, value.find('='));
            if (const std::optional<double> rate = ToolNumber(value)) {
                counts.pal = *rate == 25000;
                if (*rate == 0) {
                    lines[layout.frameRateLine] =
                        DiscFrameRate == 25 ? "Frame_Rate=25000" : "Frame_Rate=29970";
                }
            }
        }
    }
    for (std::size_t i = layout.firstPictureLine; i < lines.size(); ++i) {
        CountLine(lines[i], layout.firstFlagToken, counts);
    }
    const std::int64_t total = counts.c0 + counts.c1 + counts.c2 + counts.c3;
    // A zero count on either side gives 0, so a flag digit that never appears cannot push a ratio
    // toward film.
    const auto ratio = [](std::int64_t a, std::int64_t b) {
        return a > 0 && b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0;
    };
    const double rA = ratio(counts.c1, counts.c0);
    const double rB = ratio(counts.c3, counts.c2);
    // The share of c2 is capped at 0.99, the highest threshold, so from ninety pictures on rC < t
    // is never true.
    const double rC = std::min(ratio(counts.c2, total), 0.99);
    const double t = Threshold(total);

    std::string kind;
    bool film = false;
    // Decisions come in this order: the log's film answer, then PAL, then film by both ratios,
    // then hybrid or telecine, then interlaced. For example, c0=10, c1=10, c2=80, c3=0 gives rB 0
    // (not film) and rC 0.8 < 0.99. Since c2 is largest, the result is "ntsc_hybrid".
    if (filmFromLog) {
        kind = "ntsc_film";
        film = true;
    } else if (counts.pal) {
        kind = rC < t ? "pal_progressive" : "pal_interlaced";
    } else if (rA > 0.95 && rB > 0.95) {
        kind = "ntsc_film";
        film = true;
    } else if (rC < t) {
        const bool twoMost =
            counts.c2 >= counts.c0 && counts.c2 >= counts.c1 && counts.c2 >= counts.c3;
        const bool zeroMost =
            counts.c0 >= counts.c1 && counts.c0 >= counts.c2 && counts.c0 >= counts.c3;
        // Telecine is chosen only when c1 or c3 is strictly larger than both c0 and c2.
        kind = twoMost || zeroMost ? "ntsc_hybrid" : "ntsc_telecine";
    } else {
        kind = "ntsc_interlaced";
    }
    // Only film gets rewritten, and only lines the project actually has.
    if (film) {
        if (layout.fieldOperationLine < lines.size()) {
            lines[layout.fieldOperationLine] = layout.filmFieldOperation;
        }
        if (layout.frameRateLine < lines.size()) {
            lines[layout.frameRateLine] = kFilmFrameRate;
        }
    }
    return kind;
}

// A missing project reads as one empty line. It has no frame-rate line, so it is PAL, and with
// total 0 it gives "pal_progressive" unless the log reports film. The log counts as film only when
// ParseLog returns exactly 1.
std::string AnalyseD2V(const std::string& d2vPath, const std::string& logPath) {
    return OnErrorEnd(Proc{"AssetProcess", "AnalyseD2V"}, [&] {
        const std::optional<std::filesystem::path> file = platform::FindIgnoringCase(d2vPath);
        std::string text;
        if (file) {
            std::ifstream in(*file, std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            WLOG("\t" + d2vPath + " not found - analysed as an empty index");
        }
        std::vector<std::string> lines = ProjectLines(text);
        const std::string kind = ClassifyD2v(lines, ParseLog(logPath, "FILM") == 1);
        if (file) {
            std::string out;
            for (const std::string& line : lines) {
                out += line;
                out += "\r\n";
            }
            // Each line, the last included, is joined with CR LF and the file is replaced
            // atomically. A project that did not exist is not created.
            platform::WriteFileAtomically(*file, out);
        }
        return kind;
    });
}

// Scanning's Auto case reads ProgressiveFlag, so the FrameType step must run before it. FrameType
// Auto leaves ProgressiveFlag as it stands, while the manual settings overwrite it for the rest of
// the run.
void GetFieldOrderOptions(std::int16_t position) {
    TraceScope scope(Proc{"AssetProcess", "GetFieldOrderOptions"});
    const std::string log = workdir::InTitleFolder(TitleFolder, workdir::TitleSub::Frameserving) +
                            "/" + CreateVOBName(position) + ".log";
    if (!FileExists(log)) {
        return;
    }
    Settings_Properties& options = Options();
    VOB_ID_Properties& vob = CurrentTitleSet().Vob_Id().Item(position);
    if (options.Field == "Auto") {
        ParseLog(log, "FIELD");
        // LogFieldOrder is read after the FIELD parse. Any value but "TFF", empty included, gives
        // 1.
        vob.Field_Order = LogFieldOrder == "TFF" ? 0 : 1;
        WLOG("\tAuto-FieldType = " + LogFieldOrder);
    } else if (options.Field == "TFF") {
        WLOG("\tManual-Field Type=TFF");
        vob.Field_Order = 0;
    } else {
        WLOG("\tManual-Field Type=BFF");
        vob.Field_Order = 1;
    }
    if (options.FrameType == "Auto") {
        vob.QuencProg = options.ProgressiveFlag == 0 ? " -interlaced" : " -nointerlaced";
    } else if (options.FrameType == "Interlaced") {
        options.ProgressiveFlag = 0;
        vob.QuencProg = " -interlaced";
    } else {
        options.ProgressiveFlag = 1;
        vob.QuencProg = " -nointerlaced";
    }
    if (options.Scanning == "Auto") {
        options.ScanningFlag = options.ProgressiveFlag == 1 ? 0 : 1;
    } else if (options.Scanning == "Alternate") {
        options.ScanningFlag = 1;
    } else {
        options.ScanningFlag = 0;
    }
}

}  // namespace velundra
