/*
 * Implements ScriptFile. Each write ends in Line, which builds the tab prefix, passes non-ASCII
 * text through platform::ToAnsi, appends platform::kLineEnd and writes straight to the stream;
 * Key, Node, EmptyList and Lines are built from Line, Open and Close. Any failure throws VError
 * with an error number and the file's path. A per-file flag keeps the replacement log line to the
 * first line that needed it, and Finish must be called to learn whether the last buffered writes
 * reached the file.
 */
#include "scenarist/script_file.h"

#include <algorithm>
#include <cstdio>

#include "core/log.h"
#include "platform/text.h"
#include "platform/tracer.h"

namespace velundra {
namespace {

// The error numbers passed to VError with the messages below.
constexpr long kErrDeviceIO = 57;
constexpr long kErrPathFileAccess = 75;

// Text made only of bytes below 0x80 is written unchanged, without calling the converter.
bool PlainAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// "U+65E5 U+672C": the characters of a UTF-8 text that Windows-1252 cannot hold.
std::string Unwritable(std::string_view utf8) {
    std::string names;
    // Walks one character at a time: a lead byte and the continuation bytes (top bits 10) that
    // follow it.
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        while (i + length < utf8.size() &&
               (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        const std::string_view character = utf8.substr(i, length);
        std::size_t replaced = 0;
        // Each character is converted alone; a nonzero replaced count means it has no Windows-1252
        // form.
        platform::ToAnsi(character, replaced);
        if (replaced > 0) {
            char32_t code = static_cast<unsigned char>(character[0]);
            if (length > 1) {
                // Keeps the lead byte's payload bits, 0xFF >> 3 = 0x1F for two bytes and 0x0F for
                // three; each continuation byte adds six bits. For E6 97 A5: 0x6, then 0x6 << 6 |
                // 0x17, then << 6 | 0x25, giving U+65E5.
                code &= 0xFFu >> (length + 1);
                for (std::size_t k = 1; k < length; ++k) {
                    code = (code << 6) | (static_cast<unsigned char>(character[k]) & 0x3F);
                }
            }
            char text[16];
            // At least four hex digits, more for code points above U+FFFF.
            std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code));
            names += (names.empty() ? "" : " ") + std::string(text);
        }
        i += length;
    }
    return names;
}

}  // namespace

std::string MakeTab(std::int16_t depth) {
    // A depth of zero or a negative depth gives no indentation.
    return depth > 0 ? std::string(static_cast<std::size_t>(depth), '\t') : std::string();
}

ScriptFile::ScriptFile(std::filesystem::path path) : path_(std::move(path)) {
    // Binary mode writes the line end exactly as given; trunc empties a file that already exists.
    out_.open(path_, std::ios::binary | std::ios::trunc);
    if (!out_) {
        Fail(kErrPathFileAccess, "Path/File access error: cannot create ");
    }
}

void ScriptFile::Fail(long number, const std::string& what) const {
    throw VError(number, what + path_.string());
}

void ScriptFile::Line(std::int16_t depth, std::string_view text) {
    std::string line = MakeTab(depth);
    // Counted before the write, so the logged line number is 1-based and includes the current
    // line.
    ++lines_;
    if (PlainAscii(text)) {
        line.append(text);
    } else {
        std::size_t replaced = 0;
        line.append(platform::ToAnsi(text, replaced));
        // Only the first line with replacements is logged per file; later ones are still
        // converted, silently.
        if (replaced > 0 && !replacementLogged_) {
            replacementLogged_ = true;
            // The log is Windows-1252 too: the characters are named by their code points.
            MainLog.output("Characters without a Windows-1252 form written as '?' in " +
                               path_.filename().string() + ", first in line " +
                               std::to_string(lines_) + ": " + std::string(text) + " (" +
                               Unwritable(text) + ")",
                           9);
        }
    }
    line.append(platform::kLineEnd);
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Checked after every write, so a failure is raised at the line that caused it.
    if (!out_) {
        Fail(kErrDeviceIO, "Device I/O error: cannot write ");
    }
}

void ScriptFile::Key(std::int16_t depth, std::string_view key, std::string_view value) {
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append("=").append(value);
    Line(depth, text);
}

void ScriptFile::Node(std::int16_t depth, std::string_view key, std::string_view type) {
    Key(depth, key, type);
    // The "{" stands at the same depth as its key line.
    Open(depth);
}

void ScriptFile::EmptyList(std::int16_t depth, std::string_view key) {
    Node(depth, key, "List");
    Close(depth);
}

void ScriptFile::Lines(std::initializer_list<ScriptLine> lines) {
    for (const ScriptLine& l : lines) {
        Line(l.depth, l.text);
    }
}

void ScriptFile::Finish() {
    // Closing flushes the buffer; a failed flush leaves the stream failed, which raises the error.
    out_.close();
    if (!out_) {
        Fail(kErrDeviceIO, "Device I/O error: cannot write ");
    }
}

}  // namespace velundra
