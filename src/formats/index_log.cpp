/*
 * Turns an indexer log into one keyed answer. ReadIndexLog scans the text line by line, picks a
 * counter by the line's first three letters and stores the rounded number after "=". ParseLog
 * reads the file, finding it whatever the case of its name, and hands the result, or none, to
 * Answer, which supplies the defaults. A "FIELD" question answers through the global LogFieldOrder
 * and returns 0, so callers read that global after the call. The whole of ParseLog runs inside
 * OnErrorEnd.
 */
#include "formats/index_log.h"

#include <cmath>
#include <fstream>
#include <iterator>

#include "core/file_helpers.h"
#include "core/log_writers.h"
#include "formats/tool_text.h"
#include "platform/file_search.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {

// Shared state written only by Answer for the "FIELD" key; every other key leaves it as it was.
std::string LogFieldOrder;

namespace {

// The value as a whole number, rounded half to even; none when it is not a number or
// does not fit.
std::optional<std::int32_t> WholeNumber(std::string_view text) {
    const std::optional<double> value = ToolNumber(text);
    // The range is tested before the cast because converting an out-of-range double to int32 is
    // undefined behaviour. The test uses the unrounded value, so 2147483647.5 is refused even
    // though it would round down to fit.
    if (!value || *value > 2147483647.0 || *value < -2147483648.0) {
        return std::nullopt;
    }
    // In the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<std::int32_t>(std::nearbyint(*value));
}

std::int32_t Answer(std::string_view key, const std::optional<IndexLog>& log) {
    if (key == "D2VFRAMES") {
        return log ? log->frames : 1;
    }
    if (key == "FIELD") {
        if (!log) {
            LogFieldOrder = "TFF";
        } else if (log->topFieldFirst == 0) {
            LogFieldOrder = "BFF";
        } else if (!log->framesRead) {
            // Frames flagged top field first but no frame count: the flags are all there is.
            LogFieldOrder = "TFF";
        } else {
            // frames is never 0 here, since ReadIndexLog turns a read 0 into 1. Example: 51 of 100
            // frames flagged gives 0.51, so "TFF"; exactly 50 gives 0.5, so "BFF".
            const double ratio =
                static_cast<double>(log->topFieldFirst) / static_cast<double>(log->frames);
            LogFieldOrder = ratio > 0.5 ? "TFF" : "BFF";
        }
        return 0;
    }
    if (key == "FILM") {
        // A percentage of 94 answers 0 and 95 answers 1.
        return log && log->filmPercent >= 95 ? 1 : 0;
    }
    // A key that is not recognised answers 0, with or without a log.
    return 0;
}

}  // namespace

std::optional<IndexLog> ReadIndexLog(std::string_view text, std::string* why) {
    IndexLog log;
    std::size_t lineNumber = 0;
    for (const std::string_view line : ToolTextLines(text)) {
        ++lineNumber;
        // The three prefixes cannot overlap, so the order of the tests does not matter. A line
        // that matches none of them, such as a header or a blank line, is skipped without any
        // check.
        std::int32_t* slot = platform::StartsWithIgnoreCase(line, "d2v")   ? &log.frames
                             : platform::StartsWithIgnoreCase(line, "tff") ? &log.topFieldFirst
                             : platform::StartsWithIgnoreCase(line, "per") ? &log.filmPercent
                                                                           : nullptr;
        if (slot == nullptr) {
            continue;
        }
        const std::size_t eq = line.find('=');
        // A recognised line without "=" gives an empty value, which WholeNumber refuses, so the
        // whole log counts as garbled.
        std::string_view value =
            eq == std::string_view::npos ? std::string_view{} : line.substr(eq + 1);
        // Only the text up to a second "=" is kept: "d2v=12=3" reads as 12.
        value = value.substr(0, value.find('='));
        const std::optional<std::int32_t> number = WholeNumber(value);
        if (!number) {
            if (why != nullptr) {
                *why = "line " + std::to_string(lineNumber) + ": no number in \"" +
                       std::string(line) + "\"";
            }
            return std::nullopt;
        }
        *slot = *number;
        // Each "D2V" line, including a later one, sets framesRead and replaces 0 with 1.
        if (slot == &log.frames) {
            log.framesRead = true;
            if (log.frames == 0) {
                log.frames = 1;
            }
        }
    }
    // An empty text, or one with no recognised line, gives all zeros with framesRead false, so
    // "D2VFRAMES" then answers 0 rather than the 1 given when the file is missing.
    return log;
}

std::int32_t ParseLog(const std::string& logFile, std::string_view key) {
    return OnErrorEnd(Proc{"AssetProcess", "ParseLog"}, [&] {
        WLOG("\tParsing Log");
        if (!FileExists(logFile)) {
            WLOG("LOGFILE not found - using DEFAULTS");
            return Answer(key, std::nullopt);
        }
        const std::optional<std::filesystem::path> found = platform::FindIgnoringCase(logFile);
        // When the search finds no match, the name is opened as given, and any failure shows up in
        // the stream state checked below.
        std::ifstream in(found ? *found : std::filesystem::path(logFile), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        // A stream that failed to open has failbit set without eofbit, so it is treated as
        // unreadable here.
        if (!in.good() && !in.eof()) {
            WLOG("LOGFILE unreadable - using DEFAULTS");
            return Answer(key, std::nullopt);
        }
        std::string why;
        const std::optional<IndexLog> log = ReadIndexLog(text, &why);
        // A garbled log is only reported in the main log; Answer still gets none, so the defaults
        // apply.
        if (!log) {
            WLOG("LOGFILE garbled (" + logFile + ", " + why + ") - using DEFAULTS");
        }
        return Answer(key, log);
    });
}

}  // namespace velundra
