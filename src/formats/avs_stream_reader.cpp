/*
 * Learns which MPEG-2 streams a frame-server script plays and how many frames it keeps, reading
 * the script line by line with a small parser that accepts one call per line. MPEG2Source names a
 * DVD2AVI or DGIndex project, and the stream files listed there are opened with libavformat and
 * their video packets counted. ResolveScriptSource serves playback: it follows the first
 * MPEG2Source and any two-number Trim, and passes over every other line. ReadOwnScript is strict:
 * every line must be a known call, Trim, Decimate and forced film change the count and rate, and
 * anything it cannot follow gives kErrorClip.
 */
#include "formats/avs_stream_reader.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <system_error>
#include <vector>

#include "platform/file_search.h"
#include "platform/process_runner.h"
#include "platform/text.h"

namespace velundra {
namespace {

// One parsed call. Arguments keep their quotes and are trimmed of surrounding space.
struct Call {
    std::string name;                 // upper case
    std::vector<std::string> args;    // positional, as written
    std::vector<std::pair<std::string, std::string>> named;  // lower-case name, value
};

std::string Trim(std::string_view s) {
    std::size_t a = 0;
    std::size_t b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) {
        ++a;
    }
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) {
        --b;
    }
    return std::string(s.substr(a, b - a));
}

// The part of a line before a comment that is not inside quotes.
std::string WithoutComment(const std::string& line) {
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
        } else if (line[i] == '#' && !quoted) {
            return line.substr(0, i);
        }
    }
    return line;
}

// One call Name(args) filling the line; none for anything else.
std::optional<Call> ParseCall(const std::string& text) {
    // The line must hold a '(' and end in ')'. An assignment such as v = Trim(0, 9) gets the name
    // "V = TRIM", which fails the character test below.
    const std::size_t open = text.find('(');
    if (open == std::string::npos || text.back() != ')') {
        return std::nullopt;
    }
    Call call;
    call.name = platform::UpperCase(Trim(text.substr(0, open)));
    if (call.name.empty() || !std::all_of(call.name.begin(), call.name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
        })) {
        return std::nullopt;
    }
    // The text between the first '(' and the final ')'.
    const std::string inside = text.substr(open + 1, text.size() - open - 2);
    std::vector<std::string> parts;
    std::string current;
    bool quoted = false;
    int depth = 0;
    // Splits at commas outside quotes and nested parentheses: a, f(b, c), "d,e" gives three parts.
    for (char c : inside) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '(') {
            ++depth;
        } else if (!quoted && c == ')') {
            --depth;
        }
        if (c == ',' && !quoted && depth == 0) {
            parts.push_back(Trim(current));
            current.clear();
        } else {
            current += c;
        }
    }
    // An unbalanced quote or parenthesis makes the line no call.
    if (quoted || depth != 0) {
        return std::nullopt;
    }
    // An empty list gives no arguments, while f(a,) keeps an empty second part.
    if (!Trim(current).empty() || !parts.empty()) {
        parts.push_back(Trim(current));
    }
    for (const std::string& part : parts) {
        const std::size_t eq = part.find('=');
        // A part with '=' is named unless it starts with a quote, so a quoted path containing '='
        // stays positional.
        if (eq != std::string::npos && part.front() != '"') {
            call.named.emplace_back(platform::LowerAscii(Trim(part.substr(0, eq))),
                                    Trim(part.substr(eq + 1)));
        } else {
            call.args.push_back(part);
        }
    }
    return call;
}

// The whole text must be a decimal number: "12" gives 12, while "12x", "-" and "" give none.
std::optional<long> Number(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0') {
        return std::nullopt;
    }
    return value;
}

// Only a quoted argument yields a path. A bare one gives empty text, which the callers treat as no
// index.
std::string Unquoted(const std::string& text) {
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        return text.substr(1, text.size() - 2);
    }
    return {};
}

// opened tells a file that cannot be opened from an empty one. The content is converted with
// platform::FromAnsi, then split into lines.
std::vector<std::string> ReadLines(const std::string& path, bool& opened) {
    // A folder opens as a stream on Linux and then throws on the first read: a script or
    // index naming one is a file that cannot be read.
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        opened = false;
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    opened = static_cast<bool>(in);
    if (!opened) {
        return {};
    }
    return platform::SplitLines(platform::FromAnsi(
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())));
}

struct IndexFile {
    std::vector<std::string> streams;  // native paths
    bool forcedFilm{false};
};

// The index project of DVD2AVI or DGIndex: a format line, the number of stream files, their
// paths as the indexer saw them, and later a Field_Operation line (1 forces film).
std::optional<IndexFile> ReadIndex(const std::string& path) {
    bool opened = false;
    const std::vector<std::string> lines = ReadLines(path, opened);
    // Needs the format line, the count and at least one path.
    if (lines.size() < 3 || (!lines[0].starts_with("DGIndexProjectFile") &&
                             !lines[0].starts_with("DVD2AVIProjectFile"))) {
        return std::nullopt;
    }
    const std::optional<long> count = Number(Trim(lines[1]));
    // A count of n needs n + 2 lines: the format line, the count and n paths.
    if (!count || *count < 1 || static_cast<std::size_t>(*count) + 2 > lines.size()) {
        return std::nullopt;
    }
    IndexFile index;
    for (long i = 0; i < *count; ++i) {
        const std::string native = platform::NativePath(Trim(lines[static_cast<std::size_t>(2 + i)]));
        if (native.empty()) {
            return std::nullopt;
        }
        // The Windows tools name files without regard to case (a cell's index names its
        // stream NAME.M2V, the demuxer leaves name.m2v).
        index.streams.push_back(platform::ActualPath(native));
    }
    // Every line is searched, wherever the line falls.
    for (const std::string& line : lines) {
        if (Trim(line) == "Field_Operation=1") {
            index.forcedFilm = true;
        }
    }
    return index;
}

// Frames of the video stream of one file, with its width and frame rate.
struct StreamCount {
    std::int32_t width{0};
    AVRational rate{0, 1};
    std::int64_t frames{0};
};

// The count is the number of packets of the best video stream, read through the whole file. A
// stream without a positive rate gives no result.
std::optional<StreamCount> CountFrames(const std::string& file) {
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, file.c_str(), nullptr, nullptr) < 0) {
        return std::nullopt;
    }
    std::optional<StreamCount> result;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        const int video = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (video >= 0) {
            const AVStream* stream = context->streams[video];
            StreamCount count;
            count.width = stream->codecpar->width;
            // The average rate: a stream of film with the soft-pulldown flags has its field
            // rate as the real base rate.
            count.rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate
                                                        : stream->r_frame_rate;
            AVPacket* packet = av_packet_alloc();
            while (packet != nullptr && av_read_frame(context, packet) >= 0) {
                if (packet->stream_index == video) {
                    ++count.frames;
                }
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
            if (count.rate.num > 0 && count.rate.den > 0) {
                result = count;
            }
        }
    }
    avformat_close_input(&context);
    return result;
}

// Calls accepted as leaving the clip's frame count and rate as they are.
bool PassesUnchanged(const std::string& name) {
    static const char* const kNames[] = {
        "LOADPLUGIN",  "IMPORT",        "SETMEMORYMAX",   "CONVERTTOYUY2",  "CONVERTTOYV12",
        "CONVERTTORGB", "CONVERTTORGB24", "CONVERTTORGB32", "ADDAUDIO",     "TELECIDE",
        "FIELDDEINTERLACE", "KERNELDEINT", "LEAKKERNELDEINT", "TOMSMOCOMP", "ASSUMETFF",
        "ASSUMEBFF"};
    return std::any_of(std::begin(kNames), std::end(kNames),
                       [&](const char* known) { return name == known; });
}

// A frame count with a rate of rate / scale frames per second.
class Clip {
public:
    std::int64_t length{0};
    std::uint64_t rate{0};
    std::uint64_t scale{1};

    // last 0 runs to the end and a negative last is a length. On 100 frames, Trim(10, -5) keeps 5
    // frames (10 to 14), Trim(10, 0) keeps 90 and Trim(95, 200) keeps 5.
    void Trim(long first, long last) {
        first = std::max(first, 0L);
        if (last == 0) {
            last = static_cast<long>(length) - 1;
        } else if (last < 0) {
            last = first - last - 1;
        }
        last = std::min<long>(last, static_cast<long>(length) - 1);
        // A first frame past the end leaves 0 frames rather than a negative count.
        length = std::max<std::int64_t>(0, last - first + 1);
    }
    // Drops one frame in each cycle. 1000 frames at 30000/1001 with cycle 5 give 800 frames at
    // 120000/5005, which reduces to 24000/1001.
    void Decimate(long cycle) {
        length = length * (cycle - 1) / cycle;
        rate *= static_cast<std::uint64_t>(cycle - 1);
        scale *= static_cast<std::uint64_t>(cycle);
        Reduce();
    }
    void Reduce() {
        const std::uint64_t g = std::gcd(rate, scale);
        if (g > 1) {
            rate /= g;
            scale /= g;
        }
    }
};

// A named argument wins even when its value is not a number, and then the result is none.
std::optional<long> NamedOr(const Call& call, const char* name, std::optional<long> otherwise) {
    for (const auto& [key, value] : call.named) {
        if (key == name) {
            return Number(value);
        }
    }
    return otherwise;
}

bool IsScript(const std::string& path) {
    return platform::LowerAscii(path).ends_with(".avs");
}

}  // namespace

// A file not ending in .avs is counted as a stream of its own.
std::optional<ScriptSource> ResolveScriptSource(const std::string& path) {
    ScriptSource source;
    std::optional<Clip> clip;
    // The rate is taken from the last stream. One stream that cannot be counted fails the whole
    // source.
    const auto addStreams = [&](const std::vector<std::string>& streams) {
        Clip counted;
        for (const std::string& stream : streams) {
            const std::optional<StreamCount> count = CountFrames(stream);
            if (!count) {
                return false;
            }
            counted.length += count->frames;
            source.rateNum = count->rate.num;
            source.rateDen = count->rate.den;
        }
        source.streams = streams;
        clip = counted;
        return true;
    };
    if (!IsScript(path)) {
        if (!addStreams({path})) {
            return std::nullopt;
        }
    } else {
        bool opened = false;
        const std::vector<std::string> lines = ReadLines(path, opened);
        if (!opened) {
            return std::nullopt;
        }
        for (const std::string& raw : lines) {
            const std::string text = Trim(WithoutComment(raw));
            const std::optional<Call> call = text.empty() ? std::nullopt : ParseCall(text);
            if (!call) {
                continue;
            }
            // Only the first MPEG2Source counts; once clip is set, later ones are skipped.
            if (call->name == "MPEG2SOURCE" && !clip && !call->args.empty()) {
                const std::string indexPath = platform::NativePath(Unquoted(call->args[0]));
                const std::optional<IndexFile> index =
                    indexPath.empty() ? std::nullopt : ReadIndex(platform::ActualPath(indexPath));
                if (!index || !addStreams(index->streams)) {
                    return std::nullopt;
                }
            } else if (call->name == "TRIM" && clip && call->args.size() == 2) {
                const std::optional<long> first = Number(call->args[0]);
                const std::optional<long> last = Number(call->args[1]);
                if (first && last) {
                    // first adds up over the Trims, so Trim(10, 0) followed by Trim(5, 0) starts
                    // at frame 15 of the streams. A negative first counts as 0, as in Clip::Trim.
                    source.first += std::max(*first, 0L);
                    clip->Trim(*first, *last);
                }
            }
        }
    }
    // No MPEG2Source, or a rate that is not positive, means no source.
    if (!clip || source.rateNum <= 0 || source.rateDen <= 0) {
        return std::nullopt;
    }
    source.frames = clip->length;
    return source;
}

std::optional<FrameServerClip> ReadOwnScript(const std::string& scriptPath) {
    bool opened = false;
    const std::vector<std::string> lines = ReadLines(scriptPath, opened);
    if (!opened) {
        return std::nullopt;
    }
    std::optional<Clip> clip;
    std::int32_t width = 0;
    for (const std::string& raw : lines) {
        const std::string text = Trim(WithoutComment(raw));
        if (text.empty()) {
            continue;
        }
        const std::optional<Call> call = ParseCall(text);
        if (!call) {
            // Any line that is not a single call is rejected.
            return kErrorClip;
        }
        if (call->name == "MPEG2SOURCE") {
            // A second MPEG2Source, or one without a path, is rejected.
            if (clip || call->args.empty()) {
                return kErrorClip;
            }
            const std::string indexPath = platform::NativePath(Unquoted(call->args[0]));
            const std::optional<IndexFile> index = indexPath.empty()
                                                       ? std::nullopt
                                                       : ReadIndex(platform::ActualPath(indexPath));
            if (!index) {
                return kErrorClip;
            }
            Clip source;
            for (const std::string& stream : index->streams) {
                const std::optional<StreamCount> count = CountFrames(stream);
                if (!count) {
                    return kErrorClip;
                }
                source.length += count->frames;
                // Rate and width are those of the last stream listed.
                source.rate = static_cast<std::uint64_t>(count->rate.num);
                source.scale = static_cast<std::uint64_t>(count->rate.den);
                width = count->width;
            }
            source.Reduce();
            // Forcing film drops the repeated fields of 3:2 material; a stream coded at the
            // film rate already holds only its film frames.
            if (index->forcedFilm && !(source.rate == 24000 && source.scale == 1001)) {
                source.length = source.length * 4 / 5;
                source.rate = 24000;
                source.scale = 1001;
            }
            clip = source;
        } else if (!clip) {
            if (!PassesUnchanged(call->name)) {
                return kErrorClip;
            }
        } else if (call->name == "TRIM") {
            if (call->args.size() != 2) {
                return kErrorClip;
            }
            const std::optional<long> first = Number(call->args[0]);
            const std::optional<long> last = Number(call->args[1]);
            if (!first || !last) {
                return kErrorClip;
            }
            clip->Trim(*first, *last);
        } else if (call->name == "DECIMATE") {
            // The cycle comes from cycle=, then from the first argument, and is 5 when there are
            // no arguments.
            const std::optional<long> cycle =
                NamedOr(*call, "cycle", call->args.empty() ? std::optional<long>(5)
                                                           : Number(call->args[0]));
            // A cycle of 1 would zero the rate and the frame count.
            if (!cycle || *cycle < 2 || *cycle > 25) {
                return kErrorClip;
            }
            clip->Decimate(*cycle);
        } else if (!PassesUnchanged(call->name)) {
            return kErrorClip;
        }
    }
    // The rate, scale and length must fit the 32-bit fields of FrameServerClip.
    if (!clip || clip->rate > UINT32_MAX || clip->scale > UINT32_MAX || clip->length > INT32_MAX) {
        return kErrorClip;
    }
    return FrameServerClip{width, static_cast<std::uint32_t>(clip->rate),
                           static_cast<std::uint32_t>(clip->scale),
                           static_cast<std::int32_t>(clip->length)};
}

}  // namespace velundra
