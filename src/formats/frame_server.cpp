/*
 * Finds what a frame server reports about a script (width, rate, scale and frame count) and
 * reduces it to the figures callers use. AskFrameServer either runs a helper program found beside
 * the executable, whose one output line AskFrameServerHelper parses and range-checks, or reads the
 * script in-process with ReadOwnScript. Once the shared StopFlag is set, neither is tried.
 * OpenAviFile and GetFrames each ask once, inside OnErrorEnd and with their own open mode, and
 * turn the clip into a frame count or into frames and a snapped rate.
 */
#include "formats/frame_server.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "core/job_state.h"
#include "core/log_writers.h"
#include "core/shell_and_wait.h"
#include "formats/avs_stream_reader.h"
#include "platform/folders.h"
#include "platform/process_runner.h"
#include "platform/temp_file.h"
#include "platform/tracer.h"

namespace fs = std::filesystem;

namespace velundra {
namespace {

// Module name passed with each procedure name to OnErrorEnd.
constexpr char kFrameServerModule[] = "FileProcess";
// The AVIFile open modes the two readers use: share-deny-write, and write.
constexpr std::int32_t kShareDenyWrite = 32;
constexpr std::int32_t kWriteMode = 1;

}  // namespace

std::optional<FrameServerClip> AskFrameServerHelper(const std::string& helper,
                                                    const std::string& scriptPath,
                                                    std::int32_t openMode) {
    // The helper writes its answer to this temporary file. If no path could be made, nothing is
    // run.
    platform::TempFile output("velundra-avsinfo");
    if (output.Path().empty()) {
        return std::nullopt;
    }
    platform::StartOptions options;
    options.output = output.Path();
    const std::vector<std::string> args{helper, std::to_string(openMode),
                                        platform::ToolPath(scriptPath)};
    std::unique_ptr<platform::Process> process = platform::StartProgram(args, options);
    MsgWaitObj(-1, process.get(), 1);
    const bool ended = process->Ended();
    const platform::ExitStatus status = process->Status();
    // Exit state is read before the process object is released.
    process.reset();
    if (!ended || status.signalled || status.code != 0) {
        return std::nullopt;
    }
    std::ifstream in(output.Path());
    std::string line;
    std::getline(in, line);
    // A trailing carriage return is dropped so that an output line ending in CRLF still parses.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    std::istringstream fields(line);
    long long width = 0;
    long long rate = 0;
    long long scale = 0;
    long long length = 0;
    std::string extra;
    // The line must hold exactly four integers and nothing more. The range checks keep the casts
    // below from overflowing, and scale of at least 1 keeps GetFrames from dividing by zero. For
    // example, "720 30000 1001 1800" gives width 720, rate 30000, scale 1001 and length 1800.
    if (!(fields >> width >> rate >> scale >> length) || (fields >> extra) || width < 0 ||
        rate < 0 || scale < 1 || length < 0 || width > INT32_MAX || rate > UINT32_MAX ||
        scale > UINT32_MAX || length > INT32_MAX) {
        return std::nullopt;
    }
    return FrameServerClip{static_cast<std::int32_t>(width), static_cast<std::uint32_t>(rate),
                           static_cast<std::uint32_t>(scale), static_cast<std::int32_t>(length)};
}

std::optional<FrameServerClip> AskFrameServer(const std::string& scriptPath,
                                              std::int32_t openMode) {
    // A stopped job starts no further program, as ShellAndWait does not, and reads no
    // streams: the stage it cut short is done again when the job is resumed.
    if (StopFlag) {
        return std::nullopt;
    }
    // The helper is used only when a launcher is set and the helper file exists. The error_code
    // overload keeps a missing folder from throwing, so such cases fall through to ReadOwnScript.
    if (!platform::Launcher().empty()) {
        const fs::path helper = platform::ExecutableFolder() / kFrameServerHelper;
        std::error_code ec;
        if (fs::is_regular_file(helper, ec)) {
            return AskFrameServerHelper(helper.string(), scriptPath, openMode);
        }
    }
    return ReadOwnScript(scriptPath);
}

std::int32_t OpenAviFile(const std::string& scriptPath) {
    return OnErrorEnd(Proc{kFrameServerModule, "OpenAviFile"}, [&]() -> std::int32_t {
        const std::optional<FrameServerClip> clip = AskFrameServer(scriptPath, kShareDenyWrite);
        if (!clip) {
            return 0;
        }
        // A width of 720 returns the frame count and any other width returns 1, except that a clip
        // with rate 24 and length 240 returns 99999 whatever its width. A script with no answer
        // gives 0.
        std::int32_t result = clip->width == 720 ? clip->length : 1;
        if (clip->rate == 24 && clip->length == 240) {
            result = 99999;
        }
        return result;
    });
}

std::optional<FramesAndRate> GetFrames(const std::string& scriptPath, bool inverseTelecine) {
    return OnErrorEnd(Proc{kFrameServerModule, "GetFrames"}, [&]() -> std::optional<FramesAndRate> {
        const std::optional<FrameServerClip> clip = AskFrameServer(scriptPath, kWriteMode);
        if (!clip) {
            return std::nullopt;
        }
        // Rates are given as a fraction (30000 / 1001 for NTSC): the thousandfold rate is
        // taken to the nearest whole number, so that 29970.03 counts as 29.97.
        const double thousandfold =
            std::nearbyint(static_cast<double>(clip->rate) / clip->scale * 1000);
        // Rates not snapped below are returned as the raw numerator, not divided by scale: 50/1
        // gives 50 and 60000/1001 gives 60000.
        double rate = clip->rate;
        if (thousandfold == 23976 || thousandfold == 2397) {
            rate = 23.976;
        } else if (thousandfold == 29970 || thousandfold == 2997) {
            rate = 29.97;
        } else if (thousandfold == 25000 || thousandfold == 2500 || thousandfold == 25) {
            rate = 25.0;
        }
        // With inverse telecine the rate is always 23.976, while the frame count is still the one
        // the clip reports.
        return FramesAndRate{clip->length, inverseTelecine ? 23.976 : rate};
    });
}

}  // namespace velundra
