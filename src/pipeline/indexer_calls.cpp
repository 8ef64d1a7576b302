/*
 * Runs the MPEG-2 indexers and reads their log and index files into the field order, film flag and
 * stream class that later stages use. RunDVD2AVI and RunDGDecode share RunIndexer, which writes
 * its output under the title folder's FRAMESERVING folder. ParseLog reads one key from a log, and
 * AnalyseD2V counts a digit per token in the index's picture lines, classifies the stream and
 * rewrites the file. GetFieldOrderOptions turns the log and the options into one VOB id's
 * settings. LogFieldOrder is shared state: ParseLog's "FIELD" mode writes it and
 * GetFieldOrderOptions reads it right after.
 */
#include "pipeline/indexer_calls.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "core/bits.h"
#include "core/file_helpers.h"
#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/settings.h"
#include "core/shell_and_wait.h"
#include "core/timecode.h"
#include "model/model.h"
#include "pipeline/pipeline_state.h"
#include "platform/file_search.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace fs = std::filesystem;

namespace velundra {

// Holds "TFF" or "BFF" only after ParseLog runs with key "FIELD"; other keys leave it as it was.
std::string LogFieldOrder;

namespace {

constexpr char kModule[] = "AssetProcess";

fs::path IndexerProgram(const char* name) {
    const fs::path folder = platform::ProgramFolder() / "new.dvd2avi";
    // A program not found in any letter case falls back to the plain joined path.
    return platform::FindIgnoringCase(folder, name).value_or(folder / name);
}

void RunIndexer(const char* program, bool colourSpace, const std::string& input,
                const std::string& outputName) {
    std::vector<std::string> args{IndexerProgram(program).string(), "-IA=1", "-FO=0"};
    if (colourSpace) {
        // Only the DVD2AVI builds get -Cs=2; DGIndex runs without it.
        args.emplace_back("-Cs=2");
    }
    const std::string output =
        (fs::path(TitleFolder) / "FRAMESERVING" / StripExtension(outputName)).string();
    args.insert(args.end(), {"-YR=1", "-TN=1", "-IF=[" + platform::ToolPath(input) + "]",
                             "-DRC=0", "-OF=[" + platform::ToolPath(output) + "]", "-exit"});
    // An empty ToolWindowStyle falls back to style 6; any other value must parse as a number, or
    // std::stoi throws into the caller's handler.
    ShellAndWait(args, ToolWindowStyle.empty() ? 6 : std::stoi(ToolWindowStyle));
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The file is read as bytes, converted from the ANSI code page, then split by hand.
    const std::string text = platform::FromAnsi(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    std::vector<std::string> lines;
    std::string current;
    for (char c : text) {
        // Every "\r" is dropped, so CRLF and LF files give the same lines.
        if (c == '\n') {
            lines.push_back(current);
            current.clear();
        } else if (c != '\r') {
            current += c;
        }
    }
    // A last line without a newline is kept, and an empty file still gives one empty line, so
    // lines[0] always exists for AnalyseD2V.
    if (!current.empty() || lines.empty()) {
        lines.push_back(current);
    }
    return lines;
}

// The text between the first "=" and the next one (or the end).
std::string ValueOf(const std::string& line) {
    const std::size_t first = line.find('=');
    if (first == std::string::npos) {
        return {};
    }
    const std::size_t second = line.find('=', first + 1);
    // "Frame_Rate=25000" gives "25000", "A=1=2" gives "1", and a line without "=" gives "".
    return line.substr(first + 1, second == std::string::npos ? std::string::npos
                                                              : second - first - 1);
}

// A number as the log and index files write it; throws on anything else.
double NumberOf(const std::string& text) {
    std::size_t used = 0;
    const double value = std::stod(text, &used);
    // Blanks and tabs may follow the number: "12.5 \t" gives 12.5, while "12x" throws, and so does
    // text with no number at all, from std::stod.
    while (used < text.size() && (text[used] == ' ' || text[used] == '\t')) {
        ++used;
    }
    if (used != text.size() && text[used] != ' ') {
        throw std::invalid_argument("Type mismatch");
    }
    return value;
}

double Threshold(std::int64_t total) {
    // Integer division steps the threshold every ten counted flags: totals 0 to 9 give 0.90, 45
    // gives 0.94, and 90 or more give 0.99.
    return total >= 90 ? 0.99 : 0.90 + 0.01 * static_cast<double>(total / 10);
}

}  // namespace

void RunDVD2AVI(const std::string& inputFile, const std::string& outputName, bool useDG) {
    OnErrorEnd(Proc{kModule, "RunDVD2AVI"}, [&] {
        RunIndexer(useDG ? "dvd2avidg.exe" : "dvd2avirb.exe", true, inputFile, outputName);
    });
}

void RunDGDecode(const std::string& inputFile, const std::string& outputName) {
    OnErrorEnd(Proc{kModule, "RunDGDecode"}, [&] {
        // ManualTransfer skips the DGIndex run entirely.
        if (!Run().ManualTransfer) {
            RunIndexer("DGIndex.exe", false, inputFile, outputName);
        }
    });
}

std::int32_t ParseLog(const std::string& logFile, const std::string& key) {
    return OnErrorEnd(Proc{kModule, "ParseLog"}, [&]() -> std::int32_t {
        WLOG("\tParsing Log");
        if (!FileExists(logFile)) {
            WLOG("LOGFILE not found - using DEFAULTS");
            if (key == "FIELD") {
                LogFieldOrder = "TFF";
            }
            // For a missing log, "D2VFRAMES" answers 1 so a frame count is never 0, "FIELD" sets
            // TFF, and "FILM" answers 0.
            return key == "D2VFRAMES" ? 1 : 0;
        }
        std::int64_t frames = 0;
        std::int64_t tff = 0;
        std::int64_t film = 0;
        for (const std::string& line : ReadLines(logFile)) {
            // Lines are told apart by their first three letters in any case (D2V, TFF, PER), and
            // each value is rounded to a whole number.
            const std::string head = platform::UpperCase(line.substr(0, 3));
            std::int64_t* target = head == "D2V" ? &frames : head == "TFF" ? &tff
                                                          : head == "PER" ? &film : nullptr;
            if (target != nullptr) {
                *target = static_cast<std::int64_t>(std::nearbyint(NumberOf(ValueOf(line))));
                if (target == &frames && frames == 0) {
                    // A zero frame count is raised to 1 as soon as it is read, so the TFF ratio
                    // below never divides by zero.
                    frames = 1;
                }
            }
        }
        if (key == "FIELD") {
            // TFF needs more than half the frames: 600 of 1000 gives 0.6 and so TFF, while exactly
            // 500, or a log without a TFF line, gives BFF.
            LogFieldOrder = tff == 0 || frames == 0 || static_cast<double>(tff) / frames <= 0.5
                                ? "BFF"
                                : "TFF";
            return 0;
        }
        if (key == "FILM") {
            // A PER value of 95 or more counts as film.
            return film >= 95 ? 1 : 0;
        }
        return static_cast<std::int32_t>(frames);
    });
}

std::string AnalyseD2V(const std::string& indexFile, const std::string& logFile) {
    return OnErrorEnd(Proc{kModule, "AnalyseD2V"}, [&]() -> std::string {
        std::vector<std::string> lines =
            FileExists(indexFile) ? ReadLines(indexFile) : std::vector<std::string>{""};
        const bool dvd2avi03 = lines[0] == "DVD2AVIProjectFile03";
        const std::size_t rateLine = dvd2avi03 ? 11 : 13;
        const std::size_t fieldLine = dvd2avi03 ? 10 : 12;
        const std::size_t firstPicture = dvd2avi03 ? 13 : 14;
        const std::size_t firstToken = dvd2avi03 ? 5 : 6;

        bool pal = true;  // an unreadable rate counts as PAL
        if (rateLine < lines.size()) {
            try {
                // DGIndex follows the number with the fraction: "25000 (25/1)".
                const double rate = std::stod(ValueOf(lines[rateLine]));
                // Only exactly 25000 counts as PAL; a rate that fails to parse leaves pal true.
                pal = rate == 25000;
                if (rate == 0) {
                    // A zero rate is replaced with the disc's rate in the lines that are written
                    // back.
                    lines[rateLine] = DiscFrameRate == 25 ? "Frame_Rate=25000" : "Frame_Rate=29970";
                }
            } catch (const std::exception&) {
            }
        }
        std::int64_t c[4] = {0, 0, 0, 0};
        // In each picture line, every token from firstToken on adds to c by its last digit, 0 to
        // 3; a token "ff" or one ending in '9' ends the line's scan, and other last digits are
        // ignored.
        for (std::size_t i = firstPicture; i < lines.size(); ++i) {
            std::vector<std::string> tokens;
            std::string current;
            for (char ch : lines[i]) {
                if (ch == ' ') {
                    tokens.push_back(current);
                    current.clear();
                } else {
                    current += ch;
                }
            }
            tokens.push_back(current);
            for (std::size_t t = firstToken; t < tokens.size(); ++t) {
                if (tokens[t] == "ff") {
                    break;
                }
                if (tokens[t].empty()) {
                    continue;
                }
                const char digit = tokens[t].back();
                if (digit == '9') {
                    break;
                }
                if (digit >= '0' && digit <= '3') {
                    ++c[digit - '0'];
                }
            }
        }
        const std::int64_t total = c[0] + c[1] + c[2] + c[3];
        // Each ratio is 0 unless both of its counts are above 0: c = {50, 48, 40, 39} gives rA
        // 0.96 and rB 0.975.
        const double rA = c[1] > 0 && c[0] > 0 ? static_cast<double>(c[1]) / c[0] : 0;
        const double rB = c[3] > 0 && c[2] > 0 ? static_cast<double>(c[3]) / c[2] : 0;
        double rC = c[2] > 0 && total > 0 ? static_cast<double>(c[2]) / total : 0;
        if (rC > 0.99) {
            rC = 0.99;
        }
        const double t = Threshold(total);
        std::string type;
        bool film = false;
        // The log's film flag is checked first, so it wins over the counts, even on a PAL stream.
        if (ParseLog(logFile, "FILM") == 1) {
            type = "ntsc_film";
            film = true;
        } else if (pal) {
            type = rC < t ? "pal_progressive" : "pal_interlaced";
        } else if (rA > 0.95 && rB > 0.95) {
            type = "ntsc_film";
            film = true;
        } else if (rC < t) {
            // Ties count as largest: c = {30, 10, 30, 5} (total 75, t 0.97, rC 0.4, rA 0.33) has
            // both c[0] and c[2] largest and gives ntsc_hybrid.
            const bool c2Largest = c[2] >= c[0] && c[2] >= c[1] && c[2] >= c[3];
            const bool c0Largest = c[0] >= c[1] && c[0] >= c[2] && c[0] >= c[3];
            type = c2Largest || c0Largest ? "ntsc_hybrid" : "ntsc_telecine";
        } else {
            type = "ntsc_interlaced";
        }
        if (film) {
            // Film streams get forced-film field operation and a 23.976 rate written into those
            // lines, where the file has them.
            if (fieldLine < lines.size()) {
                lines[fieldLine] =
                    dvd2avi03 ? "Field_Operation=1 (0:None 1:ForcedFILM 2:SwapOrder 3:RawFrames)"
                              : "Field_Operation=1";
            }
            if (rateLine < lines.size()) {
                lines[rateLine] = "Frame_Rate=23976";
            }
        }
        std::string text;
        for (const std::string& line : lines) {
            text += line;
            text += platform::kLineEnd;
        }
        // The lines are written back whatever the class, with kLineEnd after each one.
        platform::WriteAnsiFile(indexFile, text);
        return type;
    });
}

void GetFieldOrderOptions(std::int16_t position) {
    OnErrorEnd(Proc{kModule, "GetFieldOrderOptions"}, [&] {
        const std::string log =
            (fs::path(TitleFolder) / "FRAMESERVING" / (CreateVOBName(position) + ".log")).string();
        if (!FileExists(log)) {
            // With no log, every field and frame setting of the VOB id and of the options stays as
            // it was.
            return;
        }
        Settings_Properties& o = Options();
        VOB_ID_Properties& vob = DiscVTS().Item(CurrentTitleSetIndex).Vob_Id().Item(position);
        if (o.Field == "Auto") {
            // Called only for its effect on LogFieldOrder, which the next line reads.
            ParseLog(log, "FIELD");
            // Field_Order 0 means TFF and 1 means BFF, here and in the manual branches below.
            vob.Field_Order = LogFieldOrder == "TFF" ? 0 : 1;
            WLOG("\tAuto-FieldType = " + LogFieldOrder);
        } else if (o.Field == "TFF") {
            WLOG("\tManual-Field Type=TFF");
            vob.Field_Order = 0;
        } else {
            WLOG("\tManual-Field Type=BFF");
            vob.Field_Order = 1;
        }
        if (o.FrameType == "Auto") {
            // Auto takes ProgressiveFlag as it stands, while the manual choices overwrite it in
            // the shared options.
            vob.QuencProg = o.ProgressiveFlag == 0 ? " -interlaced" : " -nointerlaced";
        } else if (o.FrameType == "Interlaced") {
            o.ProgressiveFlag = 0;
            vob.QuencProg = " -interlaced";
        } else {
            o.ProgressiveFlag = 1;
            vob.QuencProg = " -nointerlaced";
        }
        if (o.Scanning == "Auto") {
            // This runs after the frame-type step, so Auto scanning follows the ProgressiveFlag
            // just set: progressive gives 0 and interlaced gives 1.
            o.ScanningFlag = o.ProgressiveFlag == 1 ? 0 : 1;
        } else {
            o.ScanningFlag = o.Scanning == "Alternate" ? 1 : 0;
        }
    });
}

}  // namespace velundra
